#pragma once

#include "FormatSettings.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// What the correction of a record reads from its two boxes: the date in the
// locale's short form (or one of the numeric forms the log files carry),
// the value as the main window reads a number. `refusal` says in Czech why
// the texts were not taken; empty when they were.
struct TCorrection {
    QDate date;
    QString valueText; // as BmiValueText() writes the value read
    QString refusal;
};
TCorrection ReadCorrection(const QString& dateText, const QString& valueText, const TFormatSettings& fs,
                           const QDate& today);

// The correction of one record of a log file: its date and its BMI value.
class TOprava : public QDialog {
    Q_OBJECT
public:
    explicit TOprava(QWidget* parent = nullptr);
    ~TOprava() override;

    QLabel* Label1;      // "Datum měření:"
    QLineEdit* Edit1;
    QLabel* Label2;      // "Hodnota BMI:"
    QLineEdit* Edit2;
    QLabel* Label3;      // the forms the boxes take
    QPushButton* BitBtn1; // "Opravit"
    QPushButton* BitBtn2; // "Storno"

    // Shows the dialog on a record's date and value; true when the user
    // confirmed texts that read (Date() and ValueText() then hold them).
    bool Execute(const QDate& date, const QString& valueText);
    QDate Date() const { return m_correction.date; }
    QString ValueText() const { return m_correction.valueText; }

    void BitBtn1Click();

private:
    TCorrection m_correction;
};

// Made on first use by the history window, then kept; null until then.
extern TOprava* Oprava;
