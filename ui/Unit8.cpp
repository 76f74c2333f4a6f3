/*
 * A window showing one log file's BMI history as a chart, summary sentences and a record table,
 * with a goal field, PDF export and printing. Each activation reloads the registered names and
 * picks a file. If NoteLastSavedLogFile has counted a save since the window last looked, it takes
 * the last saved file; otherwise it keeps the user's choice. ShowSelectedFile reads the file
 * through m_log and rebuilds m_history and m_report, unless the file is unchanged and it is still
 * the same day. It then reads the goal and calls ShowPeriod, which cuts the history to the chosen
 * period and fills the labels, the chart, its accessible description and the table. The export and
 * print handlers build their documents from m_report, and their buttons are enabled only while the
 * chart shows points.
 */
#include "Unit8.h"

#include "Accessibility.h"
#include "Colors.h"
#include "Controls.h"
#include "ExportDialog.h"
#include "HistoryChart.h"
#include "HistoryDocument.h"
#include "HistoryRecords.h"
#include "HistoryText.h"
#include "LogFile.h"
#include "QtDate.h"
#include "Messages.h"
#include "Printing.h"
#include "Settings.h"
#include "Pictures.h"
#include "UserLocale.h"
#include "Windowing.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

// The one window, created on first use; the destructor sets this back to null when that instance
// goes.
TVyvoj* Vyvoj = nullptr;

namespace {

// Set by NoteLastSavedLogFile. The counter lets FormActivate see that a save happened even when
// the same file was saved again and the name did not change.
QString g_lastSaved;
int g_saves = 0;

// Shown in place of the chart when the list of registered files is empty or nothing is selected.
const QString kNoFiles = QStringLiteral(
    "Zatím není vytvořen žádný záznamový soubor. Vypočtěte BMI v hlavním okně a klepněte na „Ulož hodnotu“: "
    "program nabídne vytvoření souboru a do něj pak hodnotu uložíte. Tady se potom ukáže její vývoj.");

// For a file that has values, none of which fall inside the chosen period.
QString NoRecordsInPeriod(const QString& fileName)
{
    return QStringLiteral("V souboru %1 není za zvolené období žádná uložená hodnota. Zvolte delší období, "
                          "nebo „Vše“.")
        .arg(fileName);
}

// For a file with no values at all, whatever the period.
QString NoRecords(const QString& fileName)
{
    return QStringLiteral("V souboru %1 zatím není žádná uložená hodnota. Vypočtěte BMI v hlavním okně, klepněte na "
                          "„Ulož hodnotu“ a vyberte tento soubor; každá uložená hodnota tu přibude jako bod grafu.")
        .arg(fileName);
}

// For a period that has values, none of which LastPlausiblePoint accepts; %2 receives
// kHighestPlausibleBmi.
QString NothingPlausibleInPeriod(const QString& fileName)
{
    return QStringLiteral("V souboru %1 není za zvolené období žádná hodnota, jakou člověk může mít (BMI nad 0 a "
                          "nejvýš %2), proto není co kreslit.")
        .arg(fileName)
        .arg(kHighestPlausibleBmi);
}

// The registry entry a saved name stands for: the same name, or one that
// differs only in case (the settings file does not tell them apart).
int IndexOfName(const QComboBox* box, const QString& name)
{
    // An empty name matches nothing, so callers go on to their fallback.
    if (name.isEmpty())
        return -1;
    // An exact match wins, so when both "Novak.log" and "novak.log" are listed, the saved spelling
    // is chosen; only then is the name matched ignoring case.
    if (const int exact = box->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive); exact >= 0)
        return exact;
    return box->findText(name, Qt::MatchFixedString);
}

// The choice, when saving or printing a report with many records, to add
// every record after the monthly overview.
QCheckBox* AllRecordsCheckBox(QWidget* parent)
{
    auto* box = new QCheckBox(QStringLiteral("Přiložit všechny záznamy"), parent);
    box->setObjectName(QStringLiteral("AllRecords"));
    box->setToolTip(QStringLiteral("Za měsíční přehled přidá tabulku se všemi záznamy po jednom."));
    return box;
}

QLabel* SummaryLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text, so characters in file or person names that look like markup are shown as they
    // are.
    label->setTextFormat(Qt::PlainText);
    // Sentences grow with the desktop's font; they wrap rather than widen
    // the window or get cut.
    label->setWordWrap(true);
    return label;
}

// The periods in the order the choice lists them.
constexpr THistoryPeriod kPeriods[] = {THistoryPeriod::ThreeMonths, THistoryPeriod::Year, THistoryPeriod::FiveYears,
                                       THistoryPeriod::All};

QFont Scaled(const QFont& base, qreal factor, bool bold)
{
    QFont font = base;
    // A font sized in points has a positive pointSizeF, and a pixel-sized font reports -1, so the
    // pixel size is scaled instead, rounded and kept at 1 or more; for example, 13 px × 1.2 = 15.6
    // becomes 16 px.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    font.setBold(bold);
    return font;
}

} // namespace

void NoteLastSavedLogFile(const QString& fileName)
{
    // The counter goes up on every call, even for the same name, and FormActivate compares it with
    // m_savesSeen.
    g_lastSaved = fileName;
    ++g_saves;
}

// Empty until the first save is noted.
QString LastSavedLogFile() { return g_lastSaved; }

TVyvoj::TVyvoj(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Vyvoj"));
    setWindowTitle(QStringLiteral("Vývoj BMI"));
    setWindowIcon(ApplicationIcon());
    SetBackgroundColor(this, SystemButtonFaceColor());

    Label1 = new QLabel(QStringLiteral("Soubor:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(16);
    // The width comes from 16 characters rather than the longest entry, so a long file name does
    // not widen the window.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    NameAfterLabel(Label1, ComboBox1);
    Label8 = new QLabel(QStringLiteral("Období:"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (const THistoryPeriod period : kPeriods)
        ComboBox2->addItem(PeriodName(period));
    // The last entry, "All" (index 3), is selected at the start.
    ComboBox2->setCurrentIndex(int(std::size(kPeriods)) - 1);
    NameAfterLabel(Label8, ComboBox2);
    Label9 = new QLabel(QStringLiteral("Cíl BMI:"), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("bez cíle"));
    Edit1->setMaxLength(10);
    NameAfterLabel(Label9, Edit1);
    Label2 = SummaryLabel(this, "Label2");
    // Label2 holds the person's name on one line and takes the stretch of the top row given below.
    Label2->setWordWrap(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Both tabs are created without a parent; addTab gives them to the tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Graf"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Záznamy"));

    Chart1 = new TBmiChart(TabSheet1);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setAccessibleName(QStringLiteral("Graf vývoje BMI"));
    Label3 = SummaryLabel(TabSheet1, "Label3");
    Label4 = SummaryLabel(TabSheet1, "Label4");
    Label5 = SummaryLabel(TabSheet1, "Label5");
    Label10 = SummaryLabel(TabSheet1, "Label10");
    Label6 = SummaryLabel(TabSheet1, "Label6");
    Label7 = SummaryLabel(TabSheet1, "Label7");
    Records1 = new THistoryRecords(TabSheet2);
    // Dark red where it reads on the window's colour.
    KeepTextReadable(Label7, QColor(150, 40, 0));

    Button1 = new QPushButton(QStringLiteral("Uložit PDF…"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Tisk…"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("Zavřít"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton* button : {Button1, Button2, Button3}) {
        button->setAutoDefault(false);
        PressOnReturn(button);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(ComboBox1);
    top->addSpacing(12);
    top->addWidget(Label8);
    top->addWidget(ComboBox2);
    top->addSpacing(12);
    top->addWidget(Label9);
    top->addWidget(Edit1);
    top->addSpacing(18);
    top->addWidget(Label2, 1);

    auto* chartPage = new QVBoxLayout(TabSheet1);
    chartPage->addWidget(Chart1, 1);
    auto* summary = new QVBoxLayout;
    summary->setSpacing(2);
    for (QLabel* label : {Label3, Label4, Label5, Label10, Label6, Label7})
        summary->addWidget(label);
    chartPage->addLayout(summary);
    auto* recordsPage = new QVBoxLayout(TabSheet2);
    recordsPage->setContentsMargins(0, 0, 0, 0);
    recordsPage->addWidget(Records1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {Button1, Button2, Button3})
        buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // Fonts are applied before sizing so that sizeHint reflects them; the window is never smaller
    // than 780×600.
    ApplyFonts();
    resize(sizeHint().expandedTo(QSize(780, 600)));

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, Guarded([this] { ComboBox1Change(); }));
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, Guarded([this] { ComboBox2Change(); }));
    // editingFinished comes on Return and on losing focus; Edit1Exit ignores text equal to the
    // current goal, so a repeat of the signal changes nothing.
    connect(Edit1, &QLineEdit::editingFinished, this, Guarded([this] { Edit1Exit(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded([this] { Button3Click(); }));
    // A record chosen in the table is marked in the chart, and a point
    // clicked in the chart chooses its row.
    connect(Records1, &THistoryRecords::PointSelected, Chart1, &TBmiChart::SetSelectedPoint);
    connect(Chart1, &TBmiChart::PointClicked, Records1, &THistoryRecords::SelectPoint);
    // When the table reports that the file changed, the whole view is rebuilt from the file.
    connect(Records1, &THistoryRecords::FileChanged, this, Guarded([this] { ShowSelectedFile(); }));
    OnActivation(this, [this] { FormActivate(); });

    // A screen reader says the window's title and then what has the focus:
    // the chart, whose description is the file, the person and the summary.
    ReadAsFrame(this);
    Chart1->setFocus();
}

TVyvoj::~TVyvoj()
{
    // The main window owns this window and deletes it with itself; the
    // next one is then made afresh on first use.
    if (Vyvoj == this)
        Vyvoj = nullptr;
}

void TVyvoj::PlaceBeside(const QWidget* window)
{
    // Falls back to the primary screen for a window not yet placed on one; with no screen at all,
    // the position stays unchanged.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect beside = window->frameGeometry();
    // Placed 12 px to the right of the other window's frame, tops aligned; a frame ending at x =
    // 800 with its top at 100 gives (812, 100).
    QRect wanted(QPoint(beside.right() + 12, beside.top()), size());
    if (!available.contains(wanted)) {
        wanted.moveCenter(available.center());
        // When the spot beside does not fit, the window is centred on the screen, but its top is
        // never allowed above the available area.
        wanted.moveTop(std::max(available.top(), wanted.top()));
    }
    move(wanted.topLeft());
}

void TVyvoj::FormActivate()
{
    // Read again on every activation, so files created or deleted meanwhile show up.
    const QStringList names = TSettings().LogFileNames();
    QString wanted = ComboBox1->currentText();
    // A save made since the window last looked turns it to that file, where
    // the new value is; otherwise it stays on the file the user picked.
    if (m_savesSeen != g_saves || wanted.isEmpty()) {
        if (!g_lastSaved.isEmpty())
            wanted = g_lastSaved;
        m_savesSeen = g_saves;
    }
    {
        // Signals are blocked so that clearing, filling and selecting do not each call
        // ComboBox1Change; the single ShowSelectedFile call below follows.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(names);
        int index = IndexOfName(ComboBox1, wanted);
        // A name that is no longer registered falls back to the last saved file, then to the first
        // entry, and finally to -1 when the list is empty.
        if (index < 0)
            index = IndexOfName(ComboBox1, g_lastSaved);
        ComboBox1->setCurrentIndex(index >= 0 ? index : (names.isEmpty() ? -1 : 0));
        ComboBox1->setEnabled(!names.isEmpty());
    }
    ShowSelectedFile();
}

void TVyvoj::ComboBox1Change() { ShowSelectedFile(); }

void TVyvoj::ComboBox2Change() { ShowPeriod(); }

THistoryPeriod TVyvoj::Period() const
{
    const int index = ComboBox2->currentIndex();
    // Any index outside the table, such as -1 with nothing selected, counts as "All".
    return index >= 0 && index < int(std::size(kPeriods)) ? kPeriods[index] : THistoryPeriod::All;
}

// The window's text is the desktop's (the Parts' windows keep their pixel
// fonts; this one is the program's own and follows the user's size), the
// person's name and the last value a little larger and bold.
void TVyvoj::ApplyFonts()
{
    const QFont base = QApplication::font(this);
    setFont(base);
    Label2->setFont(Scaled(base, 1.2, true));
    Label3->setFont(Scaled(base, 1.0, true));
    // Room for "bez cíle" and a typed goal, not for a sentence.
    Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance(QStringLiteral("bez cíle")) + 24);
}

bool TVyvoj::event(QEvent* event)
{
    // Applied again when the desktop font changes, so the scaled labels and the width of the goal
    // field follow.
    if (event->type() == QEvent::ApplicationFontChange)
        ApplyFonts();
    return QWidget::event(event);
}

void TVyvoj::ShowNothing(const QString& sentence)
{
    Chart1->SetMessage(sentence);
    for (QLabel* label : {Label3, Label4, Label5, Label10, Label6, Label7})
        label->clear();
    // Only ShowPeriod re-enables PDF export and printing, and only when a plausible point is
    // drawn.
    Button1->setEnabled(false);
    Button2->setEnabled(false);
}

void TVyvoj::ShowRecords()
{
    // Called on every path, so the table always matches what the chart area shows, even when that
    // is nothing.
    Records1->Show(m_report.fileName, m_log.Mark(), m_log.Contents(), m_report.history);
    Chart1->SetSelectedPoint(Records1->SelectedPoint());
}

void TVyvoj::ShowSelectedFile()
{
    // With no current index the name is empty, whatever text the combo holds.
    const QString name = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    const TDay today = ToDay(QDate::currentDate());
    // Stays true for an empty name or a failed read, so those cases always rebuild the view.
    bool changed = true;
    QString failure;
    if (name.isEmpty()) {
        m_log.Clear();
    } else {
        try {
            changed = m_log.Refresh(name, FormatSettings());
        } catch (const std::exception& e) {
            failure = ReadFailureText(name, e);
        }
    }
    // Back to a file unchanged since, on the same day: the window shows it
    // already, and only the goal may have changed meanwhile.
    if (!changed && m_report.fileName == name && m_history.today == today) {
        const std::optional<double> goal = m_report.goal;
        ReadGoal();
        // Redrawn only when the stored goal differs from the one already shown.
        if (m_report.goal != goal)
            ShowPeriod();
        return;
    }
    // Reset first so that nothing from the previous file is left for export, printing or the goal
    // field.
    m_history = TBmiHistory();
    m_report = THistoryReport();
    Edit1->clear();
    // Left disabled when the file is missing or unreadable; ReadGoal enables it again for a
    // readable file.
    Edit1->setEnabled(false);
    if (name.isEmpty() || !failure.isEmpty()) {
        Label2->clear();
        ShowNothing(name.isEmpty() ? kNoFiles : failure);
        ShowRecords();
        return;
    }
    const TLogContents& contents = m_log.Contents();
    m_history = BuildHistory(Measurements(contents), today);
    m_report.fileName = name;
    m_report.personName = contents.PersonName();
    // Kept so that every period's summary can report the unreadable lines.
    m_report.unreadableLines = static_cast<int>(contents.unreadable.size());
    Label2->setText(m_report.personName);
    ReadGoal();
    ShowPeriod();
}

// The goal kept for the file, or, when none is kept, the one proposed from
// its last value.
void TVyvoj::ReadGoal()
{
    const TStoredGoal stored = TSettings().Goal(m_report.fileName);
    // A stored entry counts when it says "no goal" or holds a goal within range; an out-of-range
    // stored goal is ignored and a proposal is shown instead.
    const bool chosen = stored.stored && (!stored.goal || IsGoalInRange(*stored.goal));
    m_report.goal = chosen ? stored.goal : DefaultGoal(m_history);
    Edit1->setEnabled(true);
    Edit1->setText(GoalText());
    Edit1->setToolTip(chosen ? QStringLiteral("Cíl BMI s jedním desetinným místem; prázdné pole znamená bez cíle.")
                             : QStringLiteral("Navržený cíl: nejbližší hranice správné hmotnosti. Zapsáním jiné hodnoty "
                                              "ho změníte, vyprázdněním pole zrušíte."));
}

// Empty text stands for "no goal", which is what an emptied field means to Edit1Exit.
QString TVyvoj::GoalText() const { return m_report.goal ? OneDecimalText(*m_report.goal, FormatSettings()) : QString(); }

void TVyvoj::Edit1Exit()
{
    // No file, or text unchanged apart from surrounding spaces, means nothing is saved, so merely
    // leaving the field does nothing.
    if (m_report.fileName.isEmpty() || Edit1->text().trimmed() == GoalText())
        return;
    const TFormatSettings& fs = FormatSettings();
    const QString typed = Edit1->text().trimmed();
    std::optional<double> goal;
    if (!typed.isEmpty()) {
        const std::optional<double> number = ParseNumber(typed.toStdString(), fs);
        // The range is checked on the rounded value: 24.94 is checked as 24.9.
        if (!number || !IsGoalInRange(RoundedToTenth(*number))) {
            // The previous goal is put back before the error box, so the field never keeps a
            // rejected value.
            Edit1->setText(GoalText());
            ShowErrorBox(QStringLiteral("Cíl BMI „%1“ nelze použít: zadejte číslo od %2 do %3 s jedním desetinným "
                                        "místem (například %4), nebo pole vyprázdněte, chcete-li být bez cíle.")
                             .arg(typed, OneDecimalText(kLowestGoal, fs), OneDecimalText(kHighestGoal, fs),
                                  OneDecimalText(24.9, fs)));
            return;
        }
        goal = RoundedToTenth(*number);
    }
    TSettings settings;
    try {
        // An empty goal is stored as an explicit "no goal", which ReadGoal then keeps instead of
        // proposing one.
        settings.SetGoal(m_report.fileName, goal);
    } catch (const std::exception&) {
        Edit1->setText(GoalText());
        ShowErrorBox(QStringLiteral("Cíl BMI se nepodařilo uložit do souboru nastavení %1.")
                         .arg(QDir::toNativeSeparators(settings.FileName())));
        return;
    }
    // Read back so the field shows the stored goal in its one-decimal form.
    ReadGoal();
    ShowPeriod();
}

void TVyvoj::ShowPeriod()
{
    // Without a file the message from ShowSelectedFile stays in place.
    if (m_report.fileName.isEmpty())
        return;
    m_report.period = Period();
    m_report.history = HistorySince(m_history, PeriodStart(Period(), ToDay(QDate::currentDate())));
    if (m_report.history.points.empty()) {
        // An empty file and an empty period get different advice.
        ShowNothing(m_history.points.empty() ? NoRecords(m_report.fileName) : NoRecordsInPeriod(m_report.fileName));
        // The count of unreadable lines is still shown when no value falls in the period.
        Label7->setText(UnreadableLinesText(m_report.unreadableLines));
        ShowRecords();
        return;
    }
    const THistorySummary summary
        = SummarizeHistory(m_report.history, m_report.unreadableLines, m_report.goal, FormatSettings());
    // The period has values, but none is plausible: the count and the unreadable lines are still
    // shown, without a chart.
    if (!LastPlausiblePoint(m_report.history)) {
        ShowNothing(NothingPlausibleInPeriod(m_report.fileName));
        Label6->setText(summary.count);
        Label7->setText(summary.unreadable);
        ShowRecords();
        return;
    }
    Label3->setText(summary.lastValue);
    Label4->setText(summary.changes);
    Label5->setText(summary.trend);
    Label10->setText(summary.goal);
    Label6->setText(summary.count);
    Label7->setText(summary.unreadable);
    Chart1->SetGoal(m_report.goal);
    Chart1->SetHistory(m_report.history);
    // What the chart shows, for those who cannot see it.
    QStringList description;
    // Empty summary lines are left out, so the description has no empty sentences.
    for (const QString& line : {summary.lastValue, summary.changes, summary.trend, summary.goal, summary.count})
        if (!line.isEmpty())
            description << line;
    // The file and its person first: the chart is where the window opens.
    description.prepend(m_report.personName.isEmpty()
                            ? QStringLiteral("Soubor %1").arg(m_report.fileName)
                            : QStringLiteral("Soubor %1, %2").arg(m_report.fileName, m_report.personName));
    Chart1->setAccessibleDescription(description.join(QStringLiteral(". ")));
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    ShowRecords();
}

void TVyvoj::Button1Click()
{
    // Nothing is exported while the chart area shows a message instead of a chart.
    if (!Chart1->ShowsChart())
        return;
    QString base = ComboBox1->currentText();
    // The ".log" suffix is matched ignoring case: "Novak.LOG" suggests "Novak-bmi.pdf" in the
    // current directory.
    if (base.endsWith(QLatin1String(".log"), Qt::CaseInsensitive))
        base.chop(4);
    const QString suggested = QDir::current().filePath(base + QStringLiteral("-bmi.pdf"));
    // Many records are summed up by month; every record can go along too.
    QCheckBox* allRecords = THistoryDocument(m_report, FormatSettings(), QDate::currentDate()).ListsEveryRecord()
                                ? nullptr
                                : AllRecordsCheckBox(nullptr);
    TExportRequest request{QStringLiteral("Uložit PDF"), QStringLiteral("SavePdfDialog"),
                           QStringLiteral("Dokument PDF (*.pdf)"), QStringLiteral("pdf"), suggested,
                           QStringLiteral("PDF se nepodařilo uložit do souboru %1: %2"),
                           QStringLiteral("PDF bylo uloženo do souboru %1.")};
    // The checkbox is offered only when the document would not already list every record;
    // otherwise it is null and the written document leaves the extra table out.
    request.extra = allRecords;
    // The document is built when the path is chosen, so the checkbox's state at that moment
    // decides its content.
    RunExport(this, request, [&](const QString& path) {
        THistoryDocument document(m_report, FormatSettings(), QDate::currentDate(), allRecords && allRecords->isChecked());
        WriteHistoryPdf(document, path);
    });
}

void TVyvoj::Button2Click()
{
    if (!Chart1->ShowsChart())
        return;
    const QDate today = QDate::currentDate();
    THistoryDocument document(m_report, FormatSettings(), today);
    TPrintRequest request;
    request.parent = this;
    request.documentName = document.Title();
    request.pageLayout = HistoryPageLayout();
    request.pageCount = document.PageCount();
    // The print dialog takes the choice over as a tab of its options and
    // deletes it with itself; the pages are laid out once it is made.
    QPointer<QWidget> recordsTab;
    QPointer<QCheckBox> allRecords;
    if (!document.ListsEveryRecord()) {
        recordsTab = new QWidget;
        recordsTab->setWindowTitle(QStringLiteral("Záznamy"));
        allRecords = AllRecordsCheckBox(recordsTab);
        (new QVBoxLayout(recordsTab))->addWidget(allRecords);
        request.optionTabs << recordsTab;
        // The count is taken for the longer document with every record, because the tab's choice
        // is known only when the pages are painted.
        request.pageCount = THistoryDocument(m_report, FormatSettings(), today, true).PageCount();
    }
    // Each paint call builds the document again from the checkbox's current state; a null pointer
    // means without the extra table.
    request.paint = [&](QPagedPaintDevice& device, int first, int last) {
        THistoryDocument chosen(m_report, FormatSettings(), today, allRecords && allRecords->isChecked());
        return chosen.Paint(device, first, last);
    };
    QString error;
    const TPrintResult result = PrintThroughModule(request, error);
    // If the print dialog has already deleted the tab, the QPointer is null and this delete does
    // nothing; otherwise it frees the tab.
    delete recordsTab;
    // Only a failure is reported; other results end silently.
    if (result == prFailed)
        ShowErrorBox(error);
}

void TVyvoj::Button3Click() { close(); }

void TVyvoj::keyPressEvent(QKeyEvent* event)
{
    // Escape without modifiers closes the window; every other key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button3Click();
        return;
    }
    QWidget::keyPressEvent(event);
}
