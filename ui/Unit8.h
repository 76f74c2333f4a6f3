#pragma once

#include "BmiHistory.h"
#include "HistoryDocument.h"
#include "LogFollower.h"
#include "LogFormat.h"
#include "LogRewrite.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TBmiChart;
class THistoryRecords;

// The BMI history of one log file as a chart, with a short summary, a PDF
// and a print-out for a doctor. Modeless and resizable, in the desktop's
// own font; it reads its file again on every activation, so a value saved
// meanwhile shows up.
class TVyvoj : public QWidget {
    Q_OBJECT
public:
    explicit TVyvoj(QWidget* parent = nullptr);
    ~TVyvoj() override;

    QLabel* Label1;            // "Soubor:"
    QComboBox* ComboBox1;      // the registered log files, in file order
    QLabel* Label8;            // "Období:"
    QComboBox* ComboBox2;      // how far back: "3 měsíce", "Rok", "5 let", "Vše"
    QLabel* Label9;            // "Cíl BMI:"
    QLineEdit* Edit1;          // the person's goal, one decimal; empty for none
    QLabel* Label2;            // the person named in the file's header
    QTabWidget* PageControl1;  // "Graf" and "Záznamy"
    QWidget* TabSheet1;        // "Graf": the chart and its summary
    QWidget* TabSheet2;        // "Záznamy": the records one by one
    THistoryRecords* Records1; // on TabSheet2
    TBmiChart* Chart1;
    QLabel* Label3;            // last value
    QLabel* Label4;            // changes
    QLabel* Label5;            // trend
    QLabel* Label10;           // goal and forecast
    QLabel* Label6;            // number of records
    QLabel* Label7;            // unreadable lines
    QPushButton* Button1;      // "Uložit PDF…"
    QPushButton* Button2;      // "Tisk…"
    QPushButton* Button3;      // "Zavřít"

    void FormActivate();
    void ComboBox1Change();
    void ComboBox2Change();
    void Edit1Exit();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // The period chosen in ComboBox2.
    THistoryPeriod Period() const;
    // What the window shows: the file, its person and the chosen period's
    // history. Empty when no file could be read.
    const THistoryReport& Report() const { return m_report; }
    // The file as last read: its records and unreadable lines.
    const TLogContents& Contents() const { return m_log.Contents(); }

    // Where the window first opens: beside the main window when the screen
    // has room for it there.
    void PlaceBeside(const QWidget* window);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ShowSelectedFile();
    void ShowPeriod();
    void ShowNothing(const QString& sentence);
    void ShowRecords();
    void ReadGoal();
    QString GoalText() const;
    void ApplyFonts();

    int m_savesSeen = -1;
    // The file as last read, read again on each activation only as far as
    // it changed.
    TLogFollower m_log;
    TBmiHistory m_history; // the whole file's
    THistoryReport m_report;
};

// Made on first use, then kept; null until then.
extern TVyvoj* Vyvoj;

// The save-result dialog reports every successful save here, so that the
// window opens on (and turns to) the file saved to last in this run.
void NoteLastSavedLogFile(const QString& fileName);
QString LastSavedLogFile();
