#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// Appends the displayed value to a log file the user picks.
class TUserWindow : public QDialog {
    Q_OBJECT
public:
    explicit TUserWindow(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void FormActivate();
    void Button1Click();
    void BitBtn1Click();

protected:
    bool event(QEvent* event) override;
};

extern TUserWindow* UserWindow;
