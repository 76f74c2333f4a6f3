/*
 * A dialog that takes a base file name plus a person's first and last name, then creates a ".log"
 * file and registers it in the settings. Clicking the create button runs BitBtn1Click under
 * RunGuarded and then always closes the dialog as Accepted. BitBtn1Click checks the inputs in
 * order: an empty name, then the file name, then each person name. It shows only the first
 * refusal. It then creates and registers the file and emits FileCreated unless the name is already
 * registered.
 */
#include "Unit6.h"

#include "Accessibility.h"
#include "Colors.h"
#include "Controls.h"
#include "FileRegistry.h"
#include "Messages.h"
#include "Settings.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

// The program-wide instance; null until one is assigned to it.
TCreateUser* CreateUser = nullptr;

TCreateUser::TCreateUser(QWidget* parent)
    : TBuiltOnFirstShow(parent, Qt::Dialog | kFixedFrame), m_startDate(QDate::currentDate())
{
    SetUpWindow(this, "CreateUser", QStringLiteral("Vytvořit soubor"), 290, 188, SystemButtonFaceColor());
}

void TCreateUser::Build()
{

    Label1 = NewLabel(this, "Label1", QStringLiteral("Jméno souboru:"), 10, 15);
    Edit1 = Place(new QLineEdit(this), "Edit1", 95, 10, 121, 21);
    // Caps the base name at ten characters; the ".log" suffix shown beside the field is added only
    // when saving.
    Edit1->setMaxLength(10);
    Label2 = NewLabel(this, "Label2", QStringLiteral(".log"), 220, 15);
    GroupBox1 = Place(new QGroupBox(QStringLiteral("Údaje o uživateli"), this), "GroupBox1", 15, 45, 256, 96);
    LabeledEdit1 = NewLabeledEdit(GroupBox1, "LabeledEdit1", QStringLiteral("Jméno:"), 95, 20, &LabeledEdit1Label);
    LabeledEdit2 = NewLabeledEdit(GroupBox1, "LabeledEdit2", QStringLiteral("Příjmení:"), 95, 45, &LabeledEdit2Label);
    Label3 = NewLabel(GroupBox1, "Label3", QStringLiteral("Datum narození:"), 15, 75);
    FitLabel(Label3, 93);
    // The picker starts at m_startDate, which the constructor takes from the current date when the
    // dialog object is made.
    DateTimePicker1 = Place(new QDateEdit(m_startDate, GroupBox1), "DateTimePicker1", 95, 70, 106, 21);
    DateTimePicker1->setCalendarPopup(false);
    DateTimePicker1->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    NameAfterLabel(Label1, Edit1);
    NameAfterLabel(Label3, DateTimePicker1);

    BitBtn1 = NewButton(this, "BitBtn1", QStringLiteral("Vytvořit soubor"), 10, 150, 136, 25);
    SetIconWhenShown(BitBtn1, [this] { return style()->standardIcon(QStyle::SP_DialogYesButton); });
    BitBtn1->setDefault(true);
    BitBtn2 = NewButton(this, "BitBtn2", QStringLiteral("Storno"), 165, 150, 106, 25);
    SetIconWhenShown(BitBtn2, [this] { return style()->standardIcon(QStyle::SP_DialogCancelButton); });

    // The dialog closes after every click on "Vytvořit soubor", whatever the
    // click ended in.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // exec() therefore returns Accepted even when nothing was created, so callers must rely on
        // FileCreated to learn that a file exists.
        RunGuarded([this] { BitBtn1Click(); });
        done(QDialog::Accepted);
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TCreateUser::BitBtn1Click()
{
    const QString baseName = Edit1->text();
    if (baseName.isEmpty()) {
        ShowErrorBox(QStringLiteral("Musíte zadat název vytvářeného souboru!"));
        return;
    }
    // Each further check runs only while no refusal has been found, so only the first problem is
    // shown; for example, a refused file name hides any fault in the person names.
    QString refusal = NewFileNameRefusal(baseName);
    if (refusal.isEmpty())
        refusal = PersonNameRefusal(LabeledEdit1->text());
    if (refusal.isEmpty())
        refusal = PersonNameRefusal(LabeledEdit2->text());
    if (!refusal.isEmpty()) {
        ShowErrorBox(refusal);
        return;
    }
    // For example, the base name "novak" gives "novak.log".
    const QString fileName = baseName + QStringLiteral(".log");
    TSettings settings;
    // Only NameTaken gets an error box here; any other outcome goes on to emit FileCreated.
    if (CreateAndRegisterLogFile(settings, fileName, LabeledEdit1->text(), LabeledEdit2->text())
        == TCreateOutcome::NameTaken) {
        // The message names the base name as typed, without the ".log" suffix.
        ShowErrorBox(QStringLiteral("Soubor s názvem ") + baseName + QStringLiteral(" již je zaregistrován!"));
        return;
    }
    emit FileCreated(fileName);
}
