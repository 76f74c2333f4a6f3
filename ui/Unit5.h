#pragma once

#include "Controls.h"
#include "Windowing.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// Appends the displayed value to a log file the user picks.
class TUserWindow : public TBuiltOnFirstShow<QDialog> {
    Q_OBJECT
public:
    explicit TUserWindow(QWidget* parent = nullptr);

    // Shows the dialog modally to save the value on the main window's
    // display; each activation shows that value as a log record stores it.
    int ExecSaving(long double displayedValue);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void FormActivate();
    void Button1Click();
    void BitBtn1Click();

signals:
    // A record went into the log file of that name.
    void RecordSaved(const QString& fileName);

protected:
    void Build() override;

private:
    long double m_displayedValue = 0;
};

extern TUserWindow* UserWindow;
