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

    // Shows the dialog modally to save the value on the main window's
    // display; each activation shows that value as a log record stores it.
    int ExecSaving(long double displayedValue);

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

signals:
    // A record went into the log file of that name.
    void RecordSaved(const QString& fileName);

private:
    long double m_displayedValue = 0;
};

extern TUserWindow* UserWindow;
