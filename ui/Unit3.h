#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About window.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1; // the product name
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5; // credits
    QLabel* Label6;
    QPushButton* Button1;

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TForm3* Form3;

// The application icon, used by every window.
QIcon ApplicationIcon();
