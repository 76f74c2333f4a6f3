/*
 * Shows a log file's BMI records in a table and lets the user correct, delete, import and undo
 * records, and export the shown points as CSV. Show loads a file's contents and history into
 * TRecordsModel and restores the chosen row. Each change first rereads the file and checks it
 * against the mark of what is shown. It then builds the new bytes and writes them through Rewrite,
 * which keeps undo steps per file and emits FileChanged. A choice kept in m_choice before a
 * rewrite lets the next Show select the same record or a neighbouring one. Rows chosen by the user
 * are reported as PointSelected; rows set from code are not, because m_choosing is set while code
 * sets them.
 */
#include "HistoryRecords.h"

#include "Accessibility.h"
#include "Bmi.h"
#include "Colors.h"
#include "Controls.h"
#include "ExportDialog.h"
#include "ExportFile.h"
#include "HistoryCsv.h"
#include "HistoryText.h"
#include "ImportFile.h"
#include "LogFile.h"
#include "Messages.h"
#include "QtDate.h"
#include "Unit10.h"
#include "Unit9.h"
#include "UserLocale.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>

#include <algorithm>
#include <cstdlib>

namespace {

// So many changes can be undone; each keeps two copies of the file.
constexpr std::size_t kUndoSteps = 50;

// Column indexes of the table; colCount is the number of columns, and also the width of the span
// over an unreadable row.
enum TColumn { colDate, colValue, colBand, colCount };

// 1 takes the first word, 2 to 4 take the second, and every other count, 0 and 5 and up included,
// takes the third; so 22 gives the third form.
QString PluralOf(int count, const char* one, const char* few, const char* many)
{
    const char* word = count == 1 ? one : (count >= 2 && count <= 4) ? few : many;
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

QString RecordsText(int count) { return PluralOf(count, "záznam", "záznamy", "záznamů"); }

} // namespace

// The rows of the table: the history's points newest first, then the
// unreadable lines in file order. Texts are made when a row is painted, so
// that a long history costs nothing on a page that is not looked at.
class TRecordsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Both copies are made between beginResetModel and endResetModel, so views drop every index
    // they hold. The caller must then set spans, column widths and the selection again, as Show
    // does.
    void Reset(const TLogContents& contents, const TBmiHistory& history)
    {
        beginResetModel();
        m_contents = contents;
        m_history = history;
        endResetModel();
    }

    const TBmiHistory& History() const { return m_history; }
    int Points() const { return static_cast<int>(m_history.points.size()); }
    int Unreadable() const { return static_cast<int>(m_contents.unreadable.size()); }
    // The point a row shows, -1 for an unreadable line; and back.
    int PointOfRow(int row) const { return row >= 0 && row < Points() ? Points() - 1 - row : -1; }
    int RowOfPoint(int point) const { return point >= 0 && point < Points() ? Points() - 1 - point : -1; }
    // Returns a pointer into m_contents that stays valid until the next Reset; a point's source is
    // its index among the file's records.
    const TLogRecord* RecordOfRow(int row) const
    {
        const int point = PointOfRow(row);
        if (point < 0)
            return nullptr;
        return &m_contents.records[m_history.points[static_cast<std::size_t>(point)].source];
    }
    // A linear search among readable rows by their line number in the file; -1 when no shown
    // record has that line.
    int RowOfLine(qsizetype line) const
    {
        for (int row = 0; row < Points(); ++row)
            if (RecordOfRow(row)->line == line)
                return row;
        return -1;
    }
    // The row of a record of that day and value nearest to the line; -1
    // when there is none.
    int RowOfRecord(const QDate& date, const QString& valueText, qsizetype line) const
    {
        // On equal distance the first row found, the newer point, wins, since only a strictly
        // smaller distance replaces it.
        int found = -1;
        qsizetype distance = 0;
        for (int row = 0; row < Points(); ++row) {
            const TLogRecord* record = RecordOfRow(row);
            if (record->date != date || record->valueText != valueText)
                continue;
            const qsizetype d = std::abs(record->line - line);
            if (found < 0 || d < distance) {
                found = row;
                distance = d;
            }
        }
        return found;
    }
    bool IsUnreadableRow(int row) const { return row >= Points() && row < rowCount(); }
    void SetUnreadableFont(const QFont& font) { m_unreadableFont = font; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : Points() + Unreadable();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : colCount; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case colDate:
            return QStringLiteral("Datum");
        case colValue:
            return QStringLiteral("BMI");
        case colBand:
            return QStringLiteral("Pásmo");
        }
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int row = index.row();
        if (IsUnreadableRow(row)) {
            const TUnreadableLine& line = m_contents.unreadable[static_cast<std::size_t>(row - Points())];
            // One cell across the row (see SpanUnreadableRows).
            if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.column() == colDate)
                return QStringLiteral("Nečitelný řádek %1: %2").arg(line.line + 1).arg(line.text);
            if (role == Qt::FontRole)
                return m_unreadableFont;
            return {};
        }
        const int point = PointOfRow(row);
        if (point < 0)
            return {};
        const THistoryPoint& shown = m_history.points[static_cast<std::size_t>(point)];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case colDate:
                // Dates and band names are made on each paint with the current FormatSettings();
                // the value is the text as written in the file, not formatted again.
                return QShortDate(shown.date, FormatSettings());
            case colValue:
                return m_contents.records[shown.source].valueText;
            case colBand:
                return BandName(shown.category);
            }
        }
        if (role == Qt::TextAlignmentRole && index.column() == colValue)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

private:
    TLogContents m_contents;
    TBmiHistory m_history;
    QFont m_unreadableFont;
};

// Builds the table, the count label and five buttons. Activating a record row opens the
// correction, and every button handler runs through Guarded.
THistoryRecords::THistoryRecords(QWidget* parent) : QWidget(parent), m_model(new TRecordsModel(this))
{
    setObjectName(QStringLiteral("Records1"));

    ListView1 = new QTableView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Záznamy"));
    ListView1->setModel(m_model);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAlternatingRowColors(true);
    ListView1->setWordWrap(false);
    ListView1->setTabKeyNavigation(false);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FitToFont();
    ListView1->horizontalHeader()->setStretchLastSection(true);
    ListView1->horizontalHeader()->setHighlightSections(false);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("Opravit záznam…"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Smazat záznam"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("Zpět"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("Vrátí poslední opravu, smazání nebo import (Ctrl+Z)"));
    Button4 = new QPushButton(QStringLiteral("Export CSV…"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setToolTip(QStringLiteral("Uloží záznamy zvoleného období pro tabulkový procesor"));
    Button5 = new QPushButton(QStringLiteral("Import…"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setToolTip(QStringLiteral("Přidá do souboru záznamy ze souboru CSV (např. z programu openScale)"));
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5}) {
        button->setAutoDefault(false);
        PressOnReturn(button);
    }

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button1, Button2, Button3})
        buttons->addWidget(button);
    buttons->addStretch(1);
    for (QPushButton* button : {Button4, Button5})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListView1, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateButtons();
        // m_choosing is true while Show or SelectPoint set the row, so a selection made by code is
        // not reported back.
        if (!m_choosing)
            emit PointSelected(SelectedPoint());
    });
    connect(ListView1, &QAbstractItemView::activated, this, Guarded([this] {
        // Only a record row opens the correction, since unreadable rows have no record.
        if (SelectedRecord())
            Button1Click();
    }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, Guarded([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, Guarded([this] { Button5Click(); }));
    UpdateButtons();
}

THistoryRecords::~THistoryRecords() = default;

// Rows as high as a line of the table's font needs, not the style's taller
// default, so that a long history shows more of itself; the date and value
// columns as wide as their longest texts.
void THistoryRecords::FitToFont()
{
    const QFontMetrics metrics = fontMetrics();
    ListView1->verticalHeader()->setMinimumSectionSize(1);
    ListView1->verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
    const int padding = 4 * metrics.averageCharWidth();
    // 28 December 2000 serves as a sample date with two-digit day and month. The column takes the
    // wider of the sample and the header, plus four average characters of padding.
    const QString longestDate = QShortDate(QDate(2000, 12, 28), FormatSettings());
    ListView1->setColumnWidth(colDate, std::max(metrics.horizontalAdvance(longestDate), metrics.horizontalAdvance(
                                                                                            QStringLiteral("Datum")))
                                           + padding);
    // The BMI column fits a six-character sample with two decimals, plus the same padding.
    ListView1->setColumnWidth(colValue, metrics.horizontalAdvance(QStringLiteral("000,00")) + padding);
    QFont italic = font();
    italic.setItalic(true);
    m_model->SetUnreadableFont(italic);
}

// A line that is no record has its text across the row.
void THistoryRecords::SpanUnreadableRows()
{
    // Old spans are cleared first, because after a reset the unreadable rows can sit at other row
    // numbers.
    ListView1->clearSpans();
    for (int row = m_model->Points(); row < m_model->rowCount(); ++row)
        ListView1->setSpan(row, colDate, 1, colCount);
}

void THistoryRecords::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        FitToFont();
    QWidget::changeEvent(event);
}

void THistoryRecords::Show(const QString& fileName, const TLogReadMark& mark, const TLogContents& contents,
                           const TBmiHistory& history)
{
    // The chosen record stays chosen while it is there.
    if (!m_choice && fileName == m_fileName)
        if (const TLogRecord* record = SelectedRecord())
            m_choice = TChoice{record->line, false, record->date, record->valueText};
    if (fileName != m_fileName)
        m_choice.reset();
    m_fileName = fileName;
    m_mark = mark;
    m_contents = contents;
    {
        // m_choosing stays true through the reset and the new selection, and QScopedValueRollback
        // puts back its old value on leaving the block.
        const QScopedValueRollback choosing(m_choosing, true);
        m_model->Reset(contents, history);
        // A new model's columns start at the default width.
        FitToFont();
        SpanUnreadableRows();
        int row = -1;
        if (m_choice)
            row = m_choice->byLine ? m_model->RowOfLine(m_choice->line)
                                   : m_model->RowOfRecord(m_choice->date, m_choice->valueText, m_choice->line);
        SelectRow(row);
    }
    // A choice is used only once; the next Show starts from the selection again.
    m_choice.reset();

    // Without a file the label is empty. Otherwise it gives the number of points shown and, when
    // there are any, the unreadable lines listed below them.
    if (fileName.isEmpty()) {
        Label1->clear();
    } else {
        QString text = QStringLiteral("Záznamů v období: %1").arg(m_model->Points());
        if (m_model->Unreadable() > 0)
            text += QStringLiteral(", dole %1").arg(UnreadableLinesText(m_model->Unreadable()));
        Label1->setText(text);
    }
    UpdateButtons();
}

// The current index counts only while its row is selected; otherwise, and for an unreadable row,
// the result is -1.
int THistoryRecords::SelectedPoint() const
{
    const QModelIndex current = ListView1->selectionModel()->currentIndex();
    if (!current.isValid() || !ListView1->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    return m_model->PointOfRow(current.row());
}

void THistoryRecords::SelectPoint(int index)
{
    const QScopedValueRollback choosing(m_choosing, true);
    // A point without a row, such as -1 or an index out of range, clears the selection.
    SelectRow(m_model->RowOfPoint(index));
    UpdateButtons();
}

// Selects the whole row, makes it current and scrolls it into view; a negative row clears the
// selection instead.
void THistoryRecords::SelectRow(int row)
{
    QItemSelectionModel* selection = ListView1->selectionModel();
    if (row < 0) {
        selection->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, colDate);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView1->scrollTo(index);
}

const TLogRecord* THistoryRecords::SelectedRecord() const
{
    const QModelIndex current = ListView1->selectionModel()->currentIndex();
    if (!current.isValid() || !ListView1->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return nullptr;
    return m_model->RecordOfRow(current.row());
}

// Correcting and deleting need a selected record. Undo needs a step kept under this file name,
// export needs at least one point, and import only a file.
void THistoryRecords::UpdateButtons()
{
    const bool file = !m_fileName.isEmpty();
    const bool record = file && SelectedRecord() != nullptr;
    Button1->setEnabled(record);
    Button2->setEnabled(record);
    const auto steps = m_undo.constFind(m_fileName);
    Button3->setEnabled(file && steps != m_undo.constEnd() && !steps->empty());
    Button4->setEnabled(file && m_model->Points() > 0);
    Button5->setEnabled(file);
}

// The undo and delete key sequences act only when their buttons are enabled, so they follow the
// same conditions. Other keys go to QWidget.
void THistoryRecords::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo) && Button3->isEnabled()) {
        RunGuarded([this] { Button3Click(); });
        return;
    }
    if (event->matches(QKeySequence::Delete) && Button2->isEnabled()) {
        RunGuarded([this] { Button2Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void THistoryRecords::TellFileChanged(const QString& fileName, const QString& what)
{
    // The file's undo steps are dropped, because the file no longer holds the bytes they were
    // recorded against. Then the user is told what was not done, and FileChanged is emitted.
    m_undo.remove(fileName);
    // The window may find nothing new to show when it reads the file again.
    UpdateButtons();
    ShowInformationBox(QStringLiteral("Soubor %1 se od načtení změnil (nejspíš do něj mezitím uložil hodnotu jiný "
                                      "spuštěný program nebo ho někdo upravil). %2 Soubor je teď načten znovu; "
                                      "prohlédněte si ho a akci případně zopakujte.")
                           .arg(fileName, what));
    emit FileChanged();
}

namespace {

QString NothingChanged() { return QStringLiteral("Změna proto nebyla provedena, nic se nepřepsalo."); }
QString NothingUndone() { return QStringLiteral("Vrátit poslední změnu proto už nelze, nic se nepřepsalo."); }

} // namespace

// Reads the whole file and compares its mark with the mark from when it was shown. A read error is
// reported, and a mismatch goes through TellFileChanged. Both return nothing, so the caller writes
// nothing.
std::optional<TLogSnapshot> THistoryRecords::ReadShown(const QString& fileName, const TLogReadMark& shown,
                                                       const QString& what)
{
    TLogSnapshot snapshot;
    try {
        snapshot = ReadLogSnapshot(fileName);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("Soubor %1 se nepodařilo přečíst: %2 Zůstal tak, jak byl.")
                         .arg(fileName, ExceptionBoxText(QString::fromUtf8(e.what()))));
        return std::nullopt;
    }
    if (MarkOf(snapshot.bytes) != shown) {
        TellFileChanged(fileName, what);
        return std::nullopt;
    }
    return snapshot;
}

bool THistoryRecords::Rewrite(const QString& fileName, const TLogSnapshot& shown, const QByteArray& newBytes,
                              bool undo)
{
    try {
        // RewriteLogFile is given the snapshot the change was based on. ELogFileChanged from it is
        // handled like a mismatch in ReadShown, with the message chosen by whether this is an
        // undo.
        RewriteLogFile(fileName, shown, newBytes);
    } catch (const ELogFileChanged&) {
        TellFileChanged(fileName, undo ? NothingUndone()
                             : NothingChanged());
        return false;
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("Soubor %1 se nepodařilo přepsat: %2 Zůstal tak, jak byl.")
                         .arg(fileName, ExceptionBoxText(QString::fromUtf8(e.what()))));
        return false;
    }
    // On success an edit adds its before and after bytes and drops the oldest step beyond
    // kUndoSteps, so the 51st edit drops the first. An undo removes the step it applied instead,
    // so an undo itself cannot be undone.
    std::vector<TUndoStep>& steps = m_undo[fileName];
    if (undo) {
        if (!steps.empty())
            steps.pop_back();
    } else {
        steps.push_back({shown.bytes, newBytes});
        if (steps.size() > kUndoSteps)
            steps.erase(steps.begin());
    }
    emit FileChanged();
    return true;
}

void THistoryRecords::Button1Click()
{
    const TLogRecord* record = SelectedRecord();
    if (!record)
        return;
    // What the user sees now is what the change is made to, whatever the
    // window reads while the dialog is open.
    const TLogRecord chosen = *record;
    const QString fileName = m_fileName;
    const TLogReadMark shownMark = m_mark;
    if (!Oprava)
        Oprava = new TOprava(window());
    // The correction starts from the record's date and its value formatted again, not from the
    // value's text as written in the file.
    if (!Oprava->Execute(chosen.date, QString::fromStdString(BmiValueText(chosen.value, FormatSettings()))))
        return;
    // The file is read only after the correction was confirmed, and checked against the mark taken
    // before it opened.
    const std::optional<TLogSnapshot> read = ReadShown(fileName, shownMark, NothingChanged());
    if (!read)
        return;
    const TLogSnapshot& shown = *read;
    QByteArray newBytes;
    try {
        newBytes = ReplaceRecordLine(shown.bytes, chosen.line, TNewRecord{Oprava->Date(), Oprava->ValueText()},
                                     FormatSettings());
    } catch (const std::exception& e) {
        ShowErrorBox(ExceptionBoxText(QString::fromUtf8(e.what())));
        return;
    }
    // A correction that leaves the bytes unchanged writes nothing and keeps no undo step.
    if (newBytes == shown.bytes)
        return;
    // The record is chosen again by the line number it had.
    m_choice = TChoice{chosen.line, true, {}, {}};
    Rewrite(fileName, shown, newBytes, false);
}

void THistoryRecords::Button2Click()
{
    const TLogRecord* record = SelectedRecord();
    if (!record)
        return;
    const TLogRecord chosen = *record;
    const QString fileName = m_fileName;
    const TLogReadMark shownMark = m_mark;
    const int row = ListView1->selectionModel()->currentIndex().row();
    // The row below, or above at the end of the list, is chosen next.
    const TLogRecord* next = m_model->RecordOfRow(row + 1);
    if (!next)
        next = m_model->RecordOfRow(row - 1);
    const qsizetype nextLine = !next ? -1 : next->line > chosen.line ? next->line - 1 : next->line;
    if (!ConfirmBox(QStringLiteral("Opravdu smazat záznam ze dne %1 s hodnotou BMI %2? Smazání lze vrátit tlačítkem "
                                   "„Zpět“.")
                        .arg(QShortDate(chosen.date, FormatSettings()), chosen.valueText)))
        return;
    const std::optional<TLogSnapshot> shown = ReadShown(fileName, shownMark, NothingChanged());
    if (!shown)
        return;
    // With no neighbour, for the only record, m_choice is left as it was.
    if (nextLine >= 0)
        m_choice = TChoice{nextLine, true, {}, {}};
    Rewrite(fileName, *shown, DeleteLine(shown->bytes, chosen.line), false);
}

void THistoryRecords::Button3Click()
{
    const auto steps = m_undo.constFind(m_fileName);
    if (steps == m_undo.constEnd() || steps->empty())
        return;
    const TUndoStep step = steps->back();
    // What was written then must be what the file still holds; a record
    // saved since would go with the undo.
    const std::optional<TLogSnapshot> shown = ReadShown(m_fileName, m_mark, NothingUndone());
    if (!shown)
        return;
    // The stored after bytes must equal the file as it is now, checked in addition to the mark.
    if (shown->bytes != step.after) {
        TellFileChanged(m_fileName, NothingUndone());
        return;
    }
    Rewrite(m_fileName, *shown, step.before, true);
}

// Exports the shown points oldest first, each with its date, its value formatted again and its
// band name. Only the CSV bytes are made here; RunExport asks for the path.
void THistoryRecords::Button4Click()
{
    if (m_model->Points() == 0)
        return;
    const TFormatSettings& fs = FormatSettings();
    std::vector<TCsvExportRow> rows;
    rows.reserve(static_cast<std::size_t>(m_model->Points()));
    for (int point = 0; point < m_model->Points(); ++point) {
        const THistoryPoint& shown = m_model->History().points[static_cast<std::size_t>(point)];
        rows.push_back({shown.date, BmiValueText(shown.value, fs), BandName(shown.category).toStdString()});
    }
    const QByteArray bytes = QByteArray::fromStdString(HistoryCsvText(rows));

    // A .log ending is dropped in any case: data.LOG becomes data-bmi.csv, suggested in the
    // current directory.
    QString base = m_fileName;
    if (base.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
        base.chop(4);
    TExportRequest request;
    request.dialogTitle = QStringLiteral("Export CSV");
    request.dialogName = QStringLiteral("ExportCsvDialog");
    request.nameFilter = QStringLiteral("Soubor CSV (*.csv)");
    request.suffix = QStringLiteral("csv");
    request.suggested = QDir::current().filePath(base + QStringLiteral("-bmi.csv"));
    request.failure = QStringLiteral("Záznamy se nepodařilo uložit do souboru %1: %2");
    // The file is filled in by the export; the count now.
    request.success
        = QStringLiteral("Do souboru %1 bylo uloženo: %2.").arg(QStringLiteral("%1"), RecordsText(m_model->Points()));
    RunExport(window(), request, [&bytes](const QString& path) { WriteExportFile(path, bytes); });
}

void THistoryRecords::Button5Click()
{
    if (m_fileName.isEmpty())
        return;
    const QString fileName = m_fileName;
    const TLogReadMark shownMark = m_mark;
    // The measurements are taken from what is shown before any dialog opens, and Import->Execute
    // receives them with the parsed file; records it marks as duplicates are left out below.
    const std::vector<TMeasurement> existing = Measurements(m_contents);
    QFileDialog dialog(window(), QStringLiteral("Import záznamů do souboru %1").arg(fileName));
    dialog.setObjectName(QStringLiteral("ImportCsvDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Soubory CSV (*.csv *.CSV *.txt)"), QStringLiteral("Všechny soubory (*)")});
    dialog.setDirectory(QDir::current());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();

    QByteArray bytes;
    try {
        bytes = ReadImportFile(path);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("Soubor %1 nelze přečíst: %2")
                         .arg(QDir::toNativeSeparators(path), ExceptionBoxText(QString::fromUtf8(e.what()))));
        return;
    }
    const TFormatSettings& fs = FormatSettings();
    const TCsvImportFile file = ReadImportCsv(bytes.toStdString(), fs);
    // A file with no date column or no usable rows stops here, before the import dialog opens.
    if (file.layout.dateColumn < 0 || file.rows.empty()) {
        ShowErrorBox(QStringLiteral("V souboru %1 nejsou žádné řádky s datem a hodnotou, které by šlo přidat. "
                                    "Import čte soubory CSV, v nichž má každý řádek datum (např. 2024-03-01 nebo "
                                    "1.3.2024) a hodnotu BMI nebo hmotnost v kg.")
                         .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!Import)
        Import = new TImport(window());
    if (!Import->Execute(QFileInfo(path).fileName(), fileName, file, existing, ToDay(QDate::currentDate())))
        return;
    const TImportPlan& plan = Import->Plan();
    std::vector<TNewRecord> records;
    for (const TImportRecord& record : plan.records)
        if (!record.duplicate)
            records.push_back({ToQDate(record.date), QString::fromStdString(record.valueText)});
    // When every row is a duplicate, nothing is read or written.
    if (records.empty())
        return;
    // As with corrections, the file is read again after the dialogs and must still match the mark
    // taken before them.
    const std::optional<TLogSnapshot> read = ReadShown(fileName, shownMark, NothingChanged());
    if (!read)
        return;
    const TLogSnapshot& shown = *read;
    QByteArray newBytes;
    try {
        newBytes = InsertRecordLines(shown.bytes, records, fs);
    } catch (const std::exception& e) {
        ShowErrorBox(ExceptionBoxText(QString::fromUtf8(e.what())));
        return;
    }
    // Success is reported only when Rewrite succeeded; on failure Rewrite has already told the
    // user.
    if (Rewrite(fileName, shown, newBytes, false))
        ShowInformationBox(QStringLiteral("Do souboru %1 bylo přidáno: %2. Import lze vrátit tlačítkem „Zpět“.")
                               .arg(fileName, RecordsText(static_cast<int>(records.size()))));
}
