/*
 * Reads and checks the corrected date and BMI value of one log record, and runs the dialog that
 * asks for them. ReadCorrection checks four things in order: the date reads, it is not after
 * today, the value reads, and it lies in the human range. The first check that fails sets a Czech
 * refusal and returns, so later fields stay default. Execute fills the boxes, clears the stored
 * correction and runs the dialog modally; BitBtn1Click stores a correction and accepts only when
 * ReadCorrection refuses nothing, otherwise it shows the refusal and keeps the dialog open.
 */
#include "Unit9.h"

#include "Accessibility.h"
#include "Bmi.h"
#include "Colors.h"
#include "Controls.h"
#include "HistoryCsv.h"
#include "Messages.h"
#include "Pictures.h"
#include "QtDate.h"
#include "UserLocale.h"
#include "Windowing.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

// Stays null until the dialog is first made; the destructor resets it.
TOprava* Oprava = nullptr;

namespace {

// Formats through BmiValueText, so the stored value and the numbers quoted in messages share one
// form.
QString Number(double value, const TFormatSettings& fs) { return QString::fromStdString(BmiValueText(value, fs)); }

// "5.3.2025" and "22,9" as the user's locale writes them.
QString ExampleDate(const QDate& today, const TFormatSettings& fs)
{
    // When the locale's short format gives no text, the fixed day.month.year form stands in.
    const QString text = QShortDate(today, fs);
    return text.isEmpty() ? today.toString(QStringLiteral("d.M.yyyy")) : text;
}

} // namespace

TCorrection ReadCorrection(const QString& dateText, const QString& valueText, const TFormatSettings& fs,
                           const QDate& today)
{
    TCorrection correction;
    const QString example = ExampleDate(today, fs);
    // The text is trimmed before parsing; both the locale's short form and the numeric forms are
    // accepted.
    const std::optional<TDay> day = ReadShortOrNumericDate(dateText.trimmed().toStdString(), fs);
    if (!day) {
        // Empty text gets a prompt with an example; any other text is quoted back in the refusal.
        correction.refusal = dateText.trimmed().isEmpty()
                                 ? QStringLiteral("Zadejte datum měření, např. %1.").arg(example)
                                 : QStringLiteral("Datum „%1“ nelze přečíst. Zadejte ho ve tvaru %2.")
                                       .arg(dateText.trimmed(), example);
        return correction;
    }
    correction.date = ToQDate(*day);
    // Only a strictly later date is refused; today itself passes. The date stays set in the
    // refused correction.
    if (correction.date > today) {
        correction.refusal = QStringLiteral("Datum %1 je v budoucnosti. Záznam nese den, kdy bylo měření provedeno.")
                                 .arg(ExampleDate(correction.date, fs));
        return correction;
    }
    // The value is read as the main window reads what is typed into it.
    const std::optional<double> value = ParseNumber(valueText.toStdString(), fs);
    if (!value) {
        correction.refusal = valueText.trimmed().isEmpty()
                                 ? QStringLiteral("Zadejte hodnotu BMI, např. %1.").arg(Number(22.9, fs))
                                 : QStringLiteral("Hodnotu BMI „%1“ nelze přečíst. Zadejte číslo, např. %2.")
                                       .arg(valueText.trimmed(), Number(22.9, fs));
        return correction;
    }
    // The bounds quoted in the refusal are kLowestHumanBmi and kHighestPlausibleBmi.
    if (!IsHumanBmi(*value)) {
        correction.refusal = QStringLiteral("BMI %1 nemá žádný člověk: hodnoty lidí leží mezi %2 a %3. "
                                            "Nejde o překlep?")
                                 .arg(Number(*value, fs), Number(kLowestHumanBmi, fs), Number(kHighestPlausibleBmi, fs));
        return correction;
    }
    // The text is rebuilt from the parsed number, not copied from the box, so surrounding spaces
    // and other spellings the parser accepts end up in one form.
    correction.valueText = Number(*value, fs);
    return correction;
}

TOprava::TOprava(QWidget* parent) : QDialog(parent, Qt::Dialog | kFixedFrame)
{
    setObjectName(QStringLiteral("Oprava"));
    setWindowTitle(QStringLiteral("Opravit záznam"));
    setWindowIcon(ApplicationIcon());
    setFont(QApplication::font(this));

    Label1 = new QLabel(QStringLiteral("Datum měření:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(40);
    Label2 = new QLabel(QStringLiteral("Hodnota BMI:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(40);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    NameAfterLabel(Label1, Edit1);
    NameAfterLabel(Label2, Edit2);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setWordWrap(true);

    BitBtn1 = new QPushButton(QStringLiteral("Opravit"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Storno"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    SetIconWhenShown(BitBtn1, [this] { return style()->standardIcon(QStyle::SP_DialogApplyButton); });
    SetIconWhenShown(BitBtn2, [this] { return style()->standardIcon(QStyle::SP_DialogCancelButton); });

    auto* boxes = new QGridLayout;
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(Edit1, 0, 1);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(Edit2, 1, 1);
    boxes->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(Label3);
    layout->addLayout(buttons);
    // Together with the fixed frame, this makes the dialog's size follow its contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Gives the wrapped hint about 48 average characters of width, which sets the dialog's width.
    Label3->setMinimumWidth(fontMetrics().averageCharWidth() * 48);

    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    // Cancelling leaves m_correction as Execute cleared it, so Date() and ValueText() come back
    // empty.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TOprava::~TOprava()
{
    // The global is cleared only when it points at this dialog.
    if (Oprava == this)
        Oprava = nullptr;
}

bool TOprava::Execute(const QDate& date, const QString& valueText)
{
    const TFormatSettings& fs = FormatSettings();
    const QDate today = QDate::currentDate();
    // The date is shown in the same form that ReadCorrection parses back.
    Edit1->setText(ExampleDate(date, fs));
    Edit2->setText(valueText);
    Label3->setText(QStringLiteral("Datum ve tvaru %1, hodnotu BMI jako v hlavním okně (%2).")
                        .arg(ExampleDate(today, fs), Number(22.9, fs)));
    // The value box starts focused with its text selected, so typing replaces it.
    Edit2->setFocus();
    Edit2->selectAll();
    // Clearing it here keeps a correction confirmed in an earlier run from surviving a cancel.
    m_correction = TCorrection();
    return exec() == QDialog::Accepted;
}

void TOprava::BitBtn1Click()
{
    const TCorrection correction = ReadCorrection(Edit1->text(), Edit2->text(), FormatSettings(), QDate::currentDate());
    if (!correction.refusal.isEmpty()) {
        // A refusal that carries a valid date not after today can only come from the value, so
        // Edit2 takes the focus; otherwise Edit1 does.
        ShowErrorBox(correction.refusal);
        (correction.date.isValid() && correction.date <= QDate::currentDate() ? Edit2 : Edit1)->setFocus();
        return;
    }
    m_correction = correction;
    accept();
}
