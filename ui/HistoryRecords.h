#pragma once

#include "BmiHistory.h"
#include "LogFollower.h"
#include "LogFormat.h"
#include "LogRewrite.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;
class TRecordsModel;

// The history window's "Záznamy" page: the records of the chosen period one
// by one, newest first, then the lines of the file that are no records;
// correcting and deleting a record, undoing such changes, and taking the
// records to and from a spreadsheet. Every change is a rewrite of the whole
// log file that keeps every byte it is not about, and is refused, never
// forced, when the file changed since the window read it.
class THistoryRecords : public QWidget {
    Q_OBJECT
public:
    explicit THistoryRecords(QWidget* parent = nullptr);
    ~THistoryRecords() override;

    QTableView* ListView1;  // date, BMI as the file holds it, band
    QLabel* Label1;         // how many records and lines the table lists
    QPushButton* Button1;   // "Opravit záznam…"
    QPushButton* Button2;   // "Smazat záznam"
    QPushButton* Button3;   // "Zpět"
    QPushButton* Button4;   // "Export CSV…"
    QPushButton* Button5;   // "Import…"

    // What to list: the file as read (the mark of its bytes, and what they
    // hold) and the history of the chosen period, whose points name their
    // records. An empty name: no file. The row chosen before stays chosen
    // when its record is still listed. A change reads the file again and
    // goes ahead only when it still matches the mark.
    void Show(const QString& fileName, const TLogReadMark& mark, const TLogContents& contents,
              const TBmiHistory& history);

    // The point of the chosen row (its index in the history shown), -1 when
    // none or an unreadable line is chosen; choosing a point chooses its row.
    int SelectedPoint() const;
    void SelectPoint(int index);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();

signals:
    // The user chose a row; the point of its record, or -1.
    void PointSelected(int index);
    // The file was changed here, or found changed by someone else: it is to
    // be read again and shown anew.
    void FileChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TUndoStep {
        QByteArray before; // the file before the change
        QByteArray after;  // what the change wrote
    };

    // The record of the chosen row, or nullptr.
    const TLogRecord* SelectedRecord() const;
    void FitToFont();
    void SpanUnreadableRows();
    void SelectRow(int row);
    void UpdateButtons();
    // Puts `newBytes` in place of `shown`, the file as the window showed it
    // when the user began the change, which the file must still hold.
    // `undo` says whether this is an undo (which takes its step off) or a
    // change (which becomes one). False when nothing was written.
    bool Rewrite(const QString& fileName, const TLogSnapshot& shown, const QByteArray& newBytes, bool undo);
    void TellFileChanged(const QString& fileName, const QString& what);
    // The file read whole for a change, provided it still holds the bytes
    // the window showed (`shown`); otherwise the user is told and nothing
    // comes back.
    std::optional<TLogSnapshot> ReadShown(const QString& fileName, const TLogReadMark& shown, const QString& what);

    TRecordsModel* m_model;
    QString m_fileName;
    TLogReadMark m_mark; // of the bytes m_contents came from
    TLogContents m_contents;
    // The record to choose once the file is shown again: the one on that
    // line (after a change made here), or the same record wherever it has
    // gone (lines put in before it, or taken out).
    struct TChoice {
        qsizetype line = -1;
        bool byLine = false;
        QDate date;
        QString valueText;
    };
    std::optional<TChoice> m_choice;
    // A row chosen by the program, not the user: the chart needs no word.
    bool m_choosing = false;
    // Each file's changes made here, the latest last.
    QHash<QString, std::vector<TUndoStep>> m_undo;
};
