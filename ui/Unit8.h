#pragma once

#include "HistoryDocument.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class TBmiChart;

// The BMI history of one log file as a chart, with a short summary, a PDF
// and a print-out for a doctor. Modeless and resizable; it reads its file
// again on every activation, so a value saved meanwhile shows up.
class TVyvoj : public QWidget {
    Q_OBJECT
public:
    explicit TVyvoj(QWidget* parent = nullptr);
    ~TVyvoj() override;

    QLabel* Label1;         // "Soubor:"
    QComboBox* ComboBox1;   // the registered log files, in file order
    QLabel* Label2;         // the person named in the file's header
    TBmiChart* Chart1;
    QLabel* Label3;         // last value
    QLabel* Label4;         // changes
    QLabel* Label5;         // trend
    QLabel* Label6;         // number of records
    QLabel* Label7;         // unreadable lines
    QPushButton* Button1;   // "Uložit PDF…"
    QPushButton* Button2;   // "Tisk…"
    QPushButton* Button3;   // "Zavřít"

    void FormActivate();
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // Where the window first opens: beside the main window when the screen
    // has room for it there.
    void PlaceBeside(const QWidget* window);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowSelectedFile();
    void ShowNothing(const QString& sentence);

    int m_savesSeen = -1;
    THistoryReport m_report; // what the window shows
};

// Made on first use, then kept; null until then.
extern TVyvoj* Vyvoj;

// The save-result dialog reports every successful save here, so that the
// window opens on (and turns to) the file saved to last in this run.
void NoteLastSavedLogFile(const QString& fileName);
QString LastSavedLogFile();
