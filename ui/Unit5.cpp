/*
 * A modal dialog that shows a value formatted the way a log record stores it, and appends that
 * text to a log file picked from the registered names. ExecSaving stores the value and runs the
 * dialog. Each activation formats the stored value into Label2 and reloads the combo box's list
 * from the settings, keeping whatever text the field held. The file-management button opens the
 * settings dialog on its files page and then repeats the activation work. Saving appends Label2's
 * text, emits RecordSaved and closes with Accepted; a failed append keeps the dialog open.
 */
#include "Unit5.h"

#include "Accessibility.h"
#include "Bmi.h"
#include "Colors.h"
#include "Controls.h"
#include "Glyphs.h"
#include "LogFile.h"
#include "Messages.h"
#include "Settings.h"
#include "Unit4.h"
#include "UserLocale.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// The program-wide instance; null until one is assigned to it.
TUserWindow* UserWindow = nullptr;

namespace {
// Put into the edit field when the widgets are built; BitBtn1Click compares the field's text with
// it to tell that no file was chosen.
const QString kPickFile = QStringLiteral("Zde vyberte soubor");
}

TUserWindow::TUserWindow(QWidget* parent)
    : TBuiltOnFirstShow(parent, Qt::Dialog | kFixedFrame)
{
    SetUpWindow(this, "UserWindow", QStringLiteral("Uložit výsledek"), 288, 128, SystemButtonFaceColor());
    OnActivation(this, [this] { FormActivate(); });
}

void TUserWindow::Build()
{

    Label1 = NewLabel(this, "Label1", QStringLiteral("Hodnota k uložení:"), 0, 10);
    // This sample text stands only until the first activation replaces it with the formatted
    // value.
    Label2 = Place(new QLabel(QStringLiteral("000,0"), this), "Label2", 95, 0, 81, 37);
    Label2->setFont(PixelFont(32));
    CaptionValue(Label1, Label2);
    GroupBox1 = Place(new QGroupBox(QStringLiteral("Uložit výsledek do souboru:"), this), "GroupBox1", 10, 40, 271, 51);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed text is never added to the list, so the list holds only the registered names while the
    // field can still hold any text.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setGeometry(5, 19, 145, 21);
    ComboBox1->setEditText(kPickFile);
    Button1 = NewButton(GroupBox1, "Button1", QStringLiteral("Správa souborů"), 165, 21, 91, 16);
    BitBtn1 = NewButton(this, "BitBtn1", QStringLiteral("Ulož"), 120, 100, 75, 25);
    SetIconWhenShown(BitBtn1, SaveGlyph);
    BitBtn1->setDefault(true);
    BitBtn2 = NewButton(this, "BitBtn2", QStringLiteral("Storno"), 205, 100, 75, 25);
    SetIconWhenShown(BitBtn2, CancelGlyph);

    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(BitBtn1, &QPushButton::clicked, this, Guarded([this] { BitBtn1Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

int TUserWindow::ExecSaving(long double displayedValue)
{
    // Stored before exec() so that the activation during the modal loop formats this value.
    m_displayedValue = displayedValue;
    return exec();
}

void TUserWindow::FormActivate()
{
    const double value = static_cast<double>(m_displayedValue);
    Label2->setText(QString::fromStdString(BmiValueText(value, FormatSettings())));
    FitTextToFixedLabel(Label2, 32);
    // A screen reader opening a dialog reads the labels that label nothing,
    // or else its description: the value with its caption.
    setAccessibleDescription(Label1->text() + QLatin1Char(' ') + Label2->text());

    try {
        // The text is taken before clear() and put back afterwards, because clearing an editable
        // combo also empties its field; a typed name or the prompt survives the reload.
        const QString text = ComboBox1->currentText();
        const QStringList names = TSettings().LogFileNames();
        ComboBox1->clear();
        ComboBox1->addItems(names);
        ComboBox1->setEditText(text);
    } catch (...) {
        // A failure while reading the names happens before clear(), so the previous list stays as
        // it was.
        ShowMessage(QStringLiteral("Chyba!!!"));
    }
}

void TUserWindow::Button1Click()
{
    // When this call returns, the activation work below runs again, which reloads the list.
    Nastaveni->ExecOnPage(TNastaveni::pgFiles);
    // Files created or deleted there show up at once.
    FormActivate();
}

void TUserWindow::BitBtn1Click()
{
    const QString name = ComboBox1->currentText();
    // The prompt still in the field means the user never chose or typed a file name.
    if (name == kPickFile) {
        ShowErrorBox(QStringLiteral("Nebyl vybrán soubor!"));
        return;
    }
    try {
        // The record gets Label2's text, the value exactly as displayed after BmiValueText
        // formatted it, not the raw number.
        AppendRecord(name, Label2->text(), FormatSettings());
    } catch (...) {
        ShowErrorBox(QStringLiteral("Chyba, do souboru ") + name + QStringLiteral(" se nepodařilo zapsat!"));
        return;
    }
    // Reached only after a successful append; on failure the earlier return leaves the dialog open
    // for another choice.
    emit RecordSaved(name);
    ShowInformationBox(QStringLiteral("Soubor ") + name + QStringLiteral(" byl úspěšně aktualizován."));
    accept();
}
