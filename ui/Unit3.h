/*
 * Declares the About window, whose controls are public pointers that stay null until Build makes
 * them.
 */
#pragma once

#include "Controls.h"
#include "Windowing.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The About window.
class TForm3 : public TBuiltOnFirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // The program icon, given its 32×32 picture when the window is first shown.
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr; // the product name
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr; // credits
    QLabel* Label6 = nullptr;
    QPushButton* Button1 = nullptr;

    void Button1Click();

protected:
    void Build() override;
    void showEvent(QShowEvent* event) override;
};

extern TForm3* Form3;
