#pragma once

#include "HistoryCsv.h"

#include <QDialog>
#include <QString>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// Why a height typed for an import is not taken, in Czech; empty when it is
// a height in cm that a person can have.
QString ImportHeightRefusal(const QString& heightText, const TFormatSettings& fs);

// The preview of an import from a CSV file into a log file: what the file's
// numbers are (BMI values or weights, with the height the BMI is then
// computed from), how many records it brings and of which days, which of
// them the log holds already and which rows cannot be read.
class TImport : public QDialog {
    Q_OBJECT
public:
    explicit TImport(QWidget* parent = nullptr);
    ~TImport() override;

    QLabel* Label1;             // where from, where to, what the file looks like
    QGroupBox* GroupBox1;       // "Čísla v souboru jsou"
    QRadioButton* RadioButton1; // "hodnoty BMI"
    QRadioButton* RadioButton2; // "hmotnost v kg"
    QLabel* Label2;             // "Výška (cm):"
    QLineEdit* Edit1;
    QLabel* Label3;             // how many, of which days, what is skipped
    QTreeWidget* ListView1;     // the file's rows and what becomes of each
    QPushButton* BitBtn1;       // "Importovat"
    QPushButton* BitBtn2;       // "Storno"

    // Shows the preview; true when the user confirmed an import that adds
    // records (Plan() then says which).
    bool Execute(const QString& csvName, const QString& logName, const TCsvImportFile& file,
                 const std::vector<TMeasurement>& existing, TDay today);
    const TImportPlan& Plan() const { return m_plan; }

    void RadioButtonClick();
    void Edit1Change();
    void BitBtn1Click();

private:
    TImportValueKind Kind() const;
    void Refresh();

    TCsvImportFile m_file;
    std::vector<TMeasurement> m_existing;
    TDay m_today;
    TImportPlan m_plan;
    bool m_planned = false; // m_plan is that of the boxes as they are
};

// Made on first use by the history window, then kept; null until then.
extern TImport* Import;
