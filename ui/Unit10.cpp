/*
 * Previews the import of a CSV file's rows into a log file before anything is written. Execute
 * stores the parsed file, the existing measurements and today's day, sets the value-kind radio
 * buttons from the file's layout, and runs the dialog modally. Refresh rebuilds m_plan through
 * PlanImport whenever the kind or the height changes. It then writes a summary into Label3 and one
 * tree row per file line into ListView1. m_planned tells BitBtn1Click whether m_plan matches what
 * is on screen, and the button accepts only a made plan with new records.
 */
#include "Unit10.h"

#include "Accessibility.h"
#include "Bmi.h"
#include "Colors.h"
#include "Controls.h"
#include "HistoryText.h"
#include "Messages.h"
#include "Pictures.h"
#include "QtDate.h"
#include "UserLocale.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

TImport* Import = nullptr;

namespace {

// Picks the Czech plural form from the count alone: 1 takes `one`, 2 to 4 take `few`, and anything
// else takes `many`. For example, 3 gives "3 záznamy", while 0, 5 and 22 all take "záznamů".
QString PluralOf(int count, const char* one, const char* few, const char* many)
{
    const char* word = count == 1 ? one : (count >= 2 && count <= 4) ? few : many;
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

// Numbers in messages are formatted as BmiValueText formats them, under the user's format
// settings.
QString Number(double value, const TFormatSettings& fs) { return QString::fromStdString(BmiValueText(value, fs)); }

// Gives the Czech reason shown for a refused row; only NotHuman quotes the row's value.
QString Problem(const TRefusedRow& row, const TFormatSettings& fs)
{
    switch (row.problem) {
    case TRowProblem::NoDate:
        return QStringLiteral("datum nelze přečíst");
    case TRowProblem::NoValue:
        return QStringLiteral("chybí hodnota");
    case TRowProblem::BadValue:
        return QStringLiteral("hodnotu nelze přečíst");
    case TRowProblem::FutureDate:
        return QStringLiteral("datum je v budoucnosti");
    case TRowProblem::ZeroWeight:
        return QStringLiteral("nulová hmotnost");
    case TRowProblem::NotHuman:
        return QStringLiteral("BMI %1 nemá žádný člověk").arg(Number(row.value, fs));
    }
    // Reached only for a problem value outside the cases above.
    return QString();
}

// Describes the file's form for Label1. An openScale export is named as such; otherwise the
// delimiter is told, with any delimiter other than semicolon or tab called a comma, and whether a
// header row was found.
QString FormOf(const TCsvLayout& layout)
{
    if (layout.openScale)
        return QStringLiteral("export programu openScale");
    const QString delimiter = layout.delimiter == ';'    ? QStringLiteral("středníkem")
                              : layout.delimiter == '\t' ? QStringLiteral("tabulátorem")
                                                         : QStringLiteral("čárkou");
    return QStringLiteral("sloupce oddělené %1, %2").arg(delimiter, layout.header ? QStringLiteral("s řádkem záhlaví")
                                                                               : QStringLiteral("bez záhlaví"));
}

// Column indices of ListView1, in the order of its header labels.
enum TColumn { colLine, colDate, colValue, colNote };

} // namespace

// Empty when the height text gives a human height, otherwise the message to show. Empty input gets
// a prompt rather than an error, text that does not parse is quoted trimmed, and a parsed height
// outside IsHumanHeight is reported as its number. Refresh shows the message in Label3, and
// BitBtn1Click shows it in an error box.
QString ImportHeightRefusal(const QString& heightText, const TFormatSettings& fs)
{
    const QString example = QStringLiteral("Zadejte ji v centimetrech, např. 180.");
    if (heightText.trimmed().isEmpty())
        return QStringLiteral("Zadejte svou výšku v centimetrech (např. 180): z ní a z hmotností se spočte BMI, "
                              "stejně jako v hlavním okně.");
    const std::optional<double> height = ParseNumber(heightText.toStdString(), fs);
    if (!height)
        return QStringLiteral("Výšku „%1“ nelze přečíst. ").arg(heightText.trimmed()) + example;
    if (!IsHumanHeight(*height))
        return QStringLiteral("Výška %1 cm není výška člověka. ").arg(Number(*height, fs)) + example;
    return QString();
}

TImport::TImport(QWidget* parent) : QDialog(parent, Qt::Dialog), m_today()
{
    setObjectName(QStringLiteral("Import"));
    setWindowTitle(QStringLiteral("Import záznamů"));
    setWindowIcon(ApplicationIcon());
    setFont(QApplication::font(this));
    setSizeGripEnabled(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Čísla v souboru jsou"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1 = new QRadioButton(QStringLiteral("hodnoty &BMI"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("&hmotnost v kg"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Label2 = new QLabel(QStringLiteral("&Výška (cm):"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(20);
    // About twelve average characters wide, which is enough for a height; input is capped at 20
    // characters.
    Edit1->setMaximumWidth(fontMetrics().averageCharWidth() * 12);
    Label2->setBuddy(Edit1);
    NameAfterLabel(Label2, Edit1);
    auto* kinds = new QHBoxLayout(GroupBox1);
    kinds->addWidget(RadioButton1);
    kinds->addSpacing(12);
    kinds->addWidget(RadioButton2);
    kinds->addWidget(Label2);
    kinds->addWidget(Edit1);
    kinds->addStretch(1);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Řádky souboru"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::NoSelection);
    ListView1->setHeaderLabels({QStringLiteral("Řádek"), QStringLiteral("Datum"), QStringLiteral("BMI"),
                                QStringLiteral("Co se s ním stane")});
    ListView1->header()->setStretchLastSection(true);
    ListView1->setMinimumHeight(160);

    BitBtn1 = new QPushButton(QStringLiteral("Importovat"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    SetIconWhenShown(BitBtn1, [this] { return style()->standardIcon(QStyle::SP_DialogOkButton); });
    SetIconWhenShown(BitBtn2, [this] { return style()->standardIcon(QStyle::SP_DialogCancelButton); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(GroupBox1);
    layout->addWidget(Label3);
    layout->addWidget(ListView1, 1);
    layout->addLayout(buttons);
    // The first size follows the font: 80 average characters wide and 28 lines high.
    resize(QSize(fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 28));

    // Only RadioButton1 is connected. The two buttons share a parent and so exclude each other,
    // which means checking RadioButton2 unchecks RadioButton1 and emits this same signal.
    connect(RadioButton1, &QRadioButton::toggled, this, Guarded([this] { RadioButtonClick(); }));
    connect(Edit1, &QLineEdit::textChanged, this, Guarded([this] { Edit1Change(); }));
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TImport::~TImport()
{
    // Clears the global pointer only if it points at this dialog, so it is never left dangling.
    if (Import == this)
        Import = nullptr;
}

bool TImport::Execute(const QString& csvName, const QString& logName, const TCsvImportFile& file,
                      const std::vector<TMeasurement>& existing, TDay today)
{
    // Kept for Refresh, which replans from these on every change of kind or height.
    m_file = file;
    m_existing = existing;
    m_today = today;
    Label1->setText(QStringLiteral("Ze souboru %1 (%2) do souboru %3.").arg(csvName, FormOf(file.layout), logName));
    const TCsvLayout& layout = m_file.layout;
    {
        // The blockers keep setEnabled and setChecked from running Refresh before the members are
        // set; Refresh runs once, explicitly, below.
        const QSignalBlocker one(RadioButton1);
        const QSignalBlocker two(RadioButton2);
        // Column() is negative when the layout has no column for that kind, and the matching
        // choice is then disabled.
        RadioButton1->setEnabled(layout.Column(TImportValueKind::Bmi) >= 0);
        RadioButton2->setEnabled(layout.Column(TImportValueKind::Weight) >= 0);
        (layout.kind == TImportValueKind::Bmi ? RadioButton1 : RadioButton2)->setChecked(true);
    }
    Refresh();
    // Weights wait for the height.
    if (Kind() == TImportValueKind::Weight && !m_planned)
        Edit1->setFocus();
    else
        BitBtn1->setFocus();
    // The dialog runs modally here; the copies below are released whatever the result.
    const bool accepted = exec() == QDialog::Accepted;
    // The file's rows are not needed once the dialog is closed.
    m_file = TCsvImportFile();
    m_existing.clear();
    ListView1->clear();
    return accepted;
}

TImportValueKind TImport::Kind() const
{
    // BMI unless RadioButton2 is checked.
    return RadioButton2->isChecked() ? TImportValueKind::Weight : TImportValueKind::Bmi;
}

void TImport::RadioButtonClick() { Refresh(); }

void TImport::Edit1Change()
{
    // The height affects the plan only when weights are imported.
    if (Kind() == TImportValueKind::Weight)
        Refresh();
}

void TImport::Refresh()
{
    const TFormatSettings& fs = FormatSettings();
    const bool weights = Kind() == TImportValueKind::Weight;
    Label2->setEnabled(weights);
    Edit1->setEnabled(weights);
    ListView1->clear();
    // The plan is reset first, so a refused height leaves m_planned false and BitBtn1Click cannot
    // accept a plan made from an earlier height.
    m_plan = TImportPlan();
    m_planned = false;
    if (weights) {
        if (const QString refusal = ImportHeightRefusal(Edit1->text(), fs); !refusal.isEmpty()) {
            Label3->setText(refusal);
            // Importovat stays enabled so that a click explains the refusal in an error box and
            // returns focus to the height box.
            BitBtn1->setEnabled(true);
            return;
        }
    }
    m_plan = PlanImport(m_file, Kind(), Edit1->text().toStdString(), m_existing, m_today, fs);
    m_planned = true;

    QStringList lines;
    // First() and Last() are dereferenced only here, where there is at least one new record.
    if (m_plan.NewRecords() > 0)
        lines << QStringLiteral("Přibude: %1, ze dnů %2 až %3.")
                     .arg(PluralOf(m_plan.NewRecords(), "záznam", "záznamy", "záznamů"),
                          QShortDate(*m_plan.First(), fs), QShortDate(*m_plan.Last(), fs));
    else
        lines << QStringLiteral("Nepřibude žádný záznam.");
    if (m_plan.duplicates > 0)
        lines << QStringLiteral("Už v souboru jsou (přeskočí se): %1.")
                     .arg(PluralOf(m_plan.duplicates, "záznam", "záznamy", "záznamů"));
    if (!m_plan.refused.empty())
        lines << QStringLiteral("Nelze použít (přeskočí se): %1.")
                     .arg(PluralOf(static_cast<int>(m_plan.refused.size()), "řádek", "řádky", "řádků"));
    Label3->setText(lines.join(QLatin1Char('\n')));
    // Nothing to add means nothing to accept, for either kind.
    BitBtn1->setEnabled(m_plan.NewRecords() > 0);

    // The rows in file order, each with what becomes of it.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(m_plan.records.size() + m_plan.refused.size()));
    const QColor muted = palette().color(QPalette::Disabled, QPalette::Text);
    std::size_t r = 0;
    std::size_t s = 0;
    while (r < m_plan.records.size() || s < m_plan.refused.size()) {
        auto* item = new QTreeWidgetItem;
        if (s >= m_plan.refused.size() || (r < m_plan.records.size() && m_plan.records[r].line < m_plan.refused[s].line)) {
            const TImportRecord& record = m_plan.records[r++];
            item->setText(colLine, QString::number(record.line));
            item->setText(colDate, QShortDate(record.date, fs));
            item->setText(colValue, QString::fromStdString(record.valueText));
            item->setText(colNote, record.duplicate ? QStringLiteral("už v souboru je") : QStringLiteral("přibude"));
            // Rows already in the log are greyed with the palette's disabled text colour.
            if (record.duplicate)
                for (int column = 0; column < 4; ++column)
                    item->setForeground(column, muted);
        } else {
            const TRefusedRow& refused = m_plan.refused[s++];
            item->setText(colLine, QString::number(refused.line));
            const QString text = QString::fromUtf8(refused.text);
            item->setText(colNote, QStringLiteral("přeskočí se: %1 (%2)").arg(Problem(refused, fs), text));
            // The full original text of the line is also in the tooltip, for when the note column
            // cuts it off.
            item->setToolTip(colNote, text);
            QFont italic = item->font(colNote);
            italic.setItalic(true);
            for (int column = 0; column < 4; ++column)
                item->setFont(column, italic);
        }
        item->setTextAlignment(colLine, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(colValue, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    ListView1->addTopLevelItems(items);
    // The note column stretches to the remaining width, so only the first three columns are fitted
    // to their contents.
    for (int column = 0; column < 3; ++column)
        ListView1->resizeColumnToContents(column);
}

void TImport::BitBtn1Click()
{
    // The height is checked again here, because the button stays enabled while the height is
    // refused.
    if (Kind() == TImportValueKind::Weight) {
        if (const QString refusal = ImportHeightRefusal(Edit1->text(), FormatSettings()); !refusal.isEmpty()) {
            ShowErrorBox(refusal);
            Edit1->setFocus();
            return;
        }
    }
    // This guards the case where the height passes now but no plan has been made, as well as a
    // plan with nothing new.
    if (!m_planned || m_plan.NewRecords() == 0)
        return;
    accept();
}
