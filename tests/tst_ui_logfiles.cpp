/*
 * Drives the program's log-file windows end to end: the save dialog that appends a BMI record to a
 * registered file, the new-file dialog, the settings dialog with its file list, sorting and
 * colours, and the file viewer. init gives each test a fresh TTestEnvironment with the windows
 * built and the main window shown; cleanup destroys it. A modal dialog is handled by arming
 * WhenModal with the dialog's object name before the click that opens it; after the click the test
 * checks the returned flag to confirm the callback ran. Message boxes are recorded rather than
 * shown: Answer sets the reply to a confirmation, and TakeMessages returns the recorded boxes and
 * clears them. The registry lives in the settings file as Windows-1250 text, under [Soubory], as
 * file name = first name, space, surname.
 */
#include "TestSupport.h"

#include "Colors.h"
#include "Encoding.h"
#include "SettingsPath.h"
#include "EnhancedEdit.h"
#include "LEDDisplay.h"
#include "LogFile.h"
#include "Shape.h"
#include "Unit1.h"
#include "FileRegistry.h"
#include "Settings.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

const QByteArray kHeader = NovakHeader();

// Builds the exact line a save appends, dated today in d.M.yyyy form. The value is passed as the
// dialog shows it, e.g. "24,7" for Compute("180", "80"): 80 / 1.8² ≈ 24.69, shown as 24,7.
QByteArray Record(const char* value)
{
    return "Datum mereni: " + QDate::currentDate().toString(QStringLiteral("d.M.yyyy")).toLatin1()
           + " Namerena hodnota BMI: " + value + "\r\n";
}

// Types text of any script, one key press per character (QTest::keyClicks
// takes ASCII only).
void TypeText(QWidget* box, const QString& text)
{
    // Each QChar goes out as a Key_unknown click carrying that character as its text, so the box
    // inserts it as if typed and applies its length limit per character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestLogFileWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstSaveCreatesAndAppends();
    void saveToUnregisteredAndMissingFiles();
    void saveDialogEnterSavesEscCloses();
    void declinedConfirmationDoesNothing();
    void fileManagementFromSaveDialog();
    void viewerFollowsSelectionAndReloads();
    void viewerAfterItsEntryIsDeleted();
    void viewerFailureShownOncePerActivation_data();
    void viewerFailureShownOncePerActivation();
    void viewerTakesNoTyping();
    void deleteEntries();
    void deletedToTheTrash_data();
    void deletedToTheTrash();
    void buttonsOnceAFirstFileIsRegistered_data();
    void buttonsOnceAFirstFileIsRegistered();
    void sorting();
    void colourChange_data();
    void colourChange();
    void colourDialogRemembersLastConfirmed();
    void defaultColours();
    void failedColourWriteStillApplies();
    void escapeKey();
    void tabChoice();
    void newFileErrors();
    void refusedNames_data();
    void refusedNames();
    void tenCharacterNamesTyped();

public:
    // A second running copy of the program, as far as the files go: with
    // QUORALIX_TEST_SECOND_COPY naming a settings file, this program creates
    // the log file eva.log in its working folder, registers it there and
    // ends, before any window is made.
    static void initMain()
    {
        // Without the variable this is an ordinary test run. QTEST_MAIN calls initMain before it
        // creates the application, so a second copy never builds a window.
        if (!qEnvironmentVariableIsSet("QUORALIX_TEST_SECOND_COPY"))
            return;
        TSettings settings(qEnvironmentVariable("QUORALIX_TEST_SECOND_COPY"));
        const TCreateOutcome outcome
            = CreateAndRegisterLogFile(settings, QStringLiteral("eva.log"), QStringLiteral("Eva"), QStringLiteral("Nová"));
        // The exit code is the parent's only signal: 0 when the file was created and registered, 1
        // otherwise, checked where buttonsOnceAFirstFileIsRegistered starts the copy.
        std::exit(outcome == TCreateOutcome::Created ? 0 : 1);
    }

private:
    std::unique_ptr<TTestEnvironment> env;
};

void TestLogFileWindows::init()
{
    env = std::make_unique<TTestEnvironment>();
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestLogFileWindows::cleanup() { env.reset(); }

void TestLogFileWindows::firstSaveCreatesAndAppends()
{
    Compute("180", "80");
    // With no settings file, the save button first asks whether to create a log file; Yes leads on
    // to the new-file dialog.
    env->Answer(QMessageBox::Yes);
    auto created = WhenModal(QStringLiteral("CreateUser"), [](QWidget*) {
        FillNewFile("novak", "Jan", QStringLiteral("Novák"));
        QTest::mouseClick(CreateUser->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(*created);
    QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Confirmation);
    QCOMPARE(messages[0].text, QStringLiteral("Nejsou vytvořeny žádné záznamové soubory. Chcete jej vytvořit?"));
    QVERIFY(!CreateUser->isVisible());
    QCOMPARE(env->ReadBytes("novak.log"), kHeader);
    // The registry is written in Windows-1250, so the accented surname is compared as Cp1250
    // bytes.
    QCOMPARE(env->ReadBytes(env->SettingsPath()), Cp1250("[Soubory]\r\nnovak.log=Jan Novák\r\n"));

    // The second click finds the registry and opens the save dialog.
    for (const char* value : {"24,7", "24,7"}) {
        auto saved = WhenModal(QStringLiteral("UserWindow"), [value](QWidget*) {
            QCOMPARE(UserWindow->Label2->text(), QString::fromLatin1(value));
            QCOMPARE(Items(UserWindow->ComboBox1), QStringList{"novak.log"});
            UserWindow->ComboBox1->setCurrentIndex(0);
            QTest::mouseClick(UserWindow->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        QVERIFY(*saved);
        QVERIFY(!UserWindow->isVisible());
        messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Information);
        QCOMPARE(messages[0].title, QStringLiteral("Information"));
        QCOMPARE(messages[0].text, QStringLiteral("Soubor novak.log byl úspěšně aktualizován."));
        // The box keeps the file last used.
        QCOMPARE(UserWindow->ComboBox1->currentText(), QStringLiteral("novak.log"));
    }
    QCOMPARE(env->ReadBytes("novak.log"), kHeader + Record("24,7") + Record("24,7"));

    // A whole value is written without decimals.
    Compute("200", "92");
    // Compute("200", "92") gives 92 / 2.0² = 23 exactly, which the dialog shows and writes as "23"
    // with no ",0".
    auto whole = WhenModal(QStringLiteral("UserWindow"), [](QWidget*) {
        QCOMPARE(UserWindow->Label2->text(), QStringLiteral("23"));
        QTest::mouseClick(UserWindow->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(*whole);
    QVERIFY(env->ReadBytes("novak.log").endsWith(Record("23")));
}

void TestLogFileWindows::saveToUnregisteredAndMissingFiles()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\n");
    env->WriteBytes("novak.log", kHeader);
    env->WriteBytes("jiny.log", "x\r\n");
    Compute("180", "80");

    auto typed = WhenModal(QStringLiteral("UserWindow"), [](QWidget*) {
        // The box's prompt text counts as no file chosen. It gives an error and leaves the dialog
        // open, so the next attempt runs in the same modal session.
        UserWindow->ComboBox1->setEditText(QStringLiteral("Zde vyberte soubor"));
        QTest::mouseClick(UserWindow->BitBtn1, Qt::LeftButton);
        QVERIFY(UserWindow->isVisible());

        // A registered-looking name that does not exist is not created: the write fails with an
        // error and the dialog stays open.
        UserWindow->ComboBox1->setEditText(QStringLiteral("chybi.log"));
        QTest::mouseClick(UserWindow->BitBtn1, Qt::LeftButton);
        QVERIFY(UserWindow->isVisible());

        // A file not in the registry but present on disk is accepted and appended to, after its
        // existing content.
        UserWindow->ComboBox1->setEditText(QStringLiteral("jiny.log"));
        QTest::mouseClick(UserWindow->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(*typed);
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[0].kind, TMessageKind::Error);
    QCOMPARE(messages[0].text, QStringLiteral("Nebyl vybrán soubor!"));
    QCOMPARE(messages[1].kind, TMessageKind::Error);
    QCOMPARE(messages[1].text, QStringLiteral("Chyba, do souboru chybi.log se nepodařilo zapsat!"));
    QCOMPARE(messages[2].text, QStringLiteral("Soubor jiny.log byl úspěšně aktualizován."));
    QVERIFY(!env->Exists("chybi.log"));
    QCOMPARE(env->ReadBytes("jiny.log"), "x\r\n" + Record("24,7"));
    QCOMPARE(env->ReadBytes("novak.log"), kHeader);
}

void TestLogFileWindows::saveDialogEnterSavesEscCloses()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\n");
    env->WriteBytes("novak.log", kHeader);
    Compute("180", "80");
    // Esc closes the dialog without writing; Return in the combo box, below, saves to the selected
    // file.
    auto escaped = WhenModal(QStringLiteral("UserWindow"), [](QWidget*) {
        UserWindow->ComboBox1->setCurrentIndex(0);
        QTest::keyClick(UserWindow->ComboBox1, Qt::Key_Escape);
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(*escaped);
    QCOMPARE(env->ReadBytes("novak.log"), kHeader);

    auto entered = WhenModal(QStringLiteral("UserWindow"), [](QWidget*) {
        UserWindow->ComboBox1->setFocus();
        QTest::keyClick(UserWindow->ComboBox1, Qt::Key_Return);
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(*entered);
    QCOMPARE(env->ReadBytes("novak.log"), kHeader + Record("24,7"));
}

void TestLogFileWindows::declinedConfirmationDoesNothing()
{
    Compute("180", "80");
    env->Answer(QMessageBox::No);
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QCOMPARE(env->TakeMessages().size(), 1);
    QVERIFY(!CreateUser->isVisible());
    // A declined confirmation writes no settings file, and the save button stays enabled so the
    // user can try again.
    QVERIFY(!env->Exists(env->SettingsPath()));
    QVERIFY(Form1->Button4->isEnabled());
}

void TestLogFileWindows::fileManagementFromSaveDialog()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\n");
    env->WriteBytes("novak.log", kHeader);
    Compute("180", "80");
    // Three nested modals: the save dialog opens the settings dialog on its file-list page, which
    // opens the new-file dialog. Each WhenModal is armed before the click that opens its dialog.
    auto ran = WhenModal(QStringLiteral("UserWindow"), [](QWidget*) {
        UserWindow->ComboBox1->setEditText(QStringLiteral("novak.log"));
        auto managed = WhenModal(QStringLiteral("Nastaveni"), [](QWidget*) {
            QCOMPARE(Nastaveni->PageControl1->currentIndex(), 1);
            auto created = WhenModal(QStringLiteral("CreateUser"), [](QWidget*) {
                FillNewFile("eva", QStringLiteral("Eva"), QString());
                QTest::mouseClick(CreateUser->BitBtn1, Qt::LeftButton);
            });
            QTest::mouseClick(Nastaveni->Button6, Qt::LeftButton);
            QVERIFY(*created);
            QCOMPARE(Items(Nastaveni->ListBox1), (QStringList{"novak.log", "eva.log"}));
            // Leaving the settings dialog by "Storno" still refreshes the save dialog's list, and
            // the name typed in its box stays selected.
            QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
        });
        QTest::mouseClick(UserWindow->Button1, Qt::LeftButton);
        QVERIFY(*managed);
        QCOMPARE(Items(UserWindow->ComboBox1), (QStringList{"novak.log", "eva.log"}));
        QCOMPARE(UserWindow->ComboBox1->currentText(), QStringLiteral("novak.log"));
        UserWindow->reject();
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(*ran);
    // The header's first 60 bytes do not depend on the person, so the two files share them.
    QCOMPARE(env->ReadBytes("eva.log").mid(0, 60), kHeader.mid(0, 60));
    QVERIFY(env->ReadBytes("eva.log").contains(Cp1250("Jméno: Eva\r\nPříjmení: \r\n")));
    // An empty surname still leaves the separating space in the registry value ("Eva "). Closing
    // the settings dialog adds its sorting section.
    QCOMPARE(env->ReadBytes(env->SettingsPath()),
             Cp1250("[Soubory]\r\nnovak.log=Jan Novak\r\neva.log=Eva \r\n[Nastaveni programu]\r\nAbecedni razeni=0\r\n"));
}

void TestLogFileWindows::viewerFollowsSelectionAndReloads()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\na.log=A A\r\nb.log=B B\r\n");
    env->WriteBytes("a.log", "prvni\r\n");
    env->WriteBytes("b.log", Cp1250("druhý\r\nřádek\r\n"));

    OpenSettings(&TForm1::Nastavenprogramu1Click, [] {
        QCOMPARE(Nastaveni->ListBox1->currentRow(), 0);
        Nastaveni->ListBox1->setCurrentRow(1);
        QTest::mouseClick(Nastaveni->BitBtn1, Qt::LeftButton);
        QVERIFY(Activate(Prohlizec));
        // The viewer decodes Windows-1250 and shows CRLF line ends as single newlines, with no
        // empty line after the last.
        QCOMPARE(Prohlizec->Memo1->toPlainText(), QStringLiteral("druhý\nřádek"));

        // Back in the settings dialog the list is reloaded with the first
        // entry selected; the viewer then shows that one.
        QVERIFY(Activate(Nastaveni));
        // Activating the settings dialog refills its list and selects the first entry. That is why
        // the viewer, activated next, shows a.log.
        QCOMPARE(Nastaveni->ListBox1->currentRow(), 0);
        QVERIFY(Activate(Prohlizec));
        QCOMPARE(Prohlizec->Memo1->toPlainText(), QStringLiteral("prvni"));
    });
    // The viewer outlives the modal dialog and rereads the file when it is
    // next activated.
    QVERIFY(Prohlizec->isVisible());
    // A fixed date makes the appended line predictable; the viewer must reread the file on
    // activation to show it.
    AppendRecord(QStringLiteral("a.log"), QStringLiteral("22,9"), TFormatSettings::Czech(), QDate(2007, 3, 5));
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Prohlizec));
    QCOMPARE(Prohlizec->Memo1->toPlainText(),
             QStringLiteral("prvni\nDatum mereni: 5.3.2007 Namerena hodnota BMI: 22,9"));
    QVERIFY(env->TakeMessages().isEmpty());
}

// The viewer stays open while its file's entry is deleted: with nothing
// selected it shows nothing and says why.
void TestLogFileWindows::viewerAfterItsEntryIsDeleted()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nsmazany.log=A A\r\n");
    env->WriteBytes("smazany.log", "a\r\n");
    OpenSettings(&TForm1::Nastavenprogramu1Click, [this] {
        QTest::mouseClick(Nastaveni->BitBtn1, Qt::LeftButton);
        QVERIFY(Activate(Prohlizec));
        QCOMPARE(Prohlizec->Memo1->toPlainText(), QStringLiteral("a"));
        QVERIFY(Activate(Nastaveni));
        env->Answer(QMessageBox::Yes);
        QTest::mouseClick(Nastaveni->BitBtn2, Qt::LeftButton);
        // This discards the delete confirmation, so the next check sees only what the viewer's
        // activation reports.
        env->TakeMessages();
        QVERIFY(Activate(Prohlizec));
        QVERIFY(Prohlizec->Memo1->toPlainText().isEmpty());
        const QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Exception);
        // With the list empty, the viewer's lookup of the selected entry uses index -1, and the
        // failure surfaces as this exception message.
        QCOMPARE(messages[0].text, QStringLiteral("List index out of bounds (-1)"));
    });
}

// A box that the viewer's activation shows gives the focus back to the
// viewer when it closes; that return shows nothing more. The user's next
// activation of the viewer shows the failure again.
void TestLogFileWindows::viewerFailureShownOncePerActivation_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("text");
    QTest::newRow("file gone") << QByteArray("[Soubory]\r\nsmazany.log=A A\r\n")
                               << QStringLiteral("Quoralix: Cannot open file \"%1\". File not found.");
    QTest::newRow("nothing selected") << QByteArray("[Soubory]\r\na.log=A A\r\n")
                                      << QStringLiteral("Quoralix: List index out of bounds (-1)");
}

void TestLogFileWindows::viewerFailureShownOncePerActivation()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, text);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(env->PathOf("smazany.log"));
    env->WriteBytes(env->SettingsPath(), settings);
    env->WriteBytes("a.log", kHeader);
    OpenSettings(&TForm1::Nastavenprogramu1Click, [&] {
        // Clearing the selection before the click makes the viewer look up an entry with nothing
        // selected.
        if (QTest::currentDataTag() == QByteArray("nothing selected"))
            Nastaveni->ListBox1->clearSelection();
        TRealMessageBoxes boxes(*env);
        QTest::mouseClick(Nastaveni->BitBtn1, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return boxes.Shown().size() == 1; }));
        // Waiting up to 500 ms for a second box and seeing none shows that the box's closing,
        // which returns focus to the viewer, does not report the failure again.
        QVERIFY(!QTest::qWaitFor([&] { return boxes.Shown().size() > 1; }, 500));
        QCOMPARE(boxes.Shown(), QStringList{text});

        // Away and back, as the user goes.
        QVERIFY(Activate(Nastaveni));
        // Activating the settings dialog selects the first entry again, so the selection must be
        // cleared once more to repeat the failure.
        if (QTest::currentDataTag() == QByteArray("nothing selected"))
            Nastaveni->ListBox1->clearSelection();
        QVERIFY(Activate(Prohlizec));
        QVERIFY(QTest::qWaitFor([&] { return boxes.Shown().size() == 2; }));
        QVERIFY(!QTest::qWaitFor([&] { return boxes.Shown().size() > 2; }, 500));
        QCOMPARE(boxes.Shown(), (QStringList{text, text}));
        Prohlizec->close();
    });
}

void TestLogFileWindows::viewerTakesNoTyping()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\na.log=A A\r\n");
    env->WriteBytes("a.log", "abc\r\n");
    OpenSettings(&TForm1::Nastavenprogramu1Click, [] {
        QTest::mouseClick(Nastaveni->BitBtn1, Qt::LeftButton);
        QVERIFY(Activate(Prohlizec));
    });
    TViewerMemo* memo = Prohlizec->Memo1;
    memo->setFocus();
    // With the cursor at the start, any typed text would land before "abc"; the compare shows that
    // typing, Backspace and Return all change nothing.
    memo->moveCursor(QTextCursor::Start);
    QTest::keyClicks(memo, "xyz");
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->toPlainText(), QStringLiteral("abc"));
    QTest::keyClick(memo, Qt::Key_Right);
    // Right moves past 'a', and Delete then removes 'b' from what the viewer shows, while the file
    // on disk keeps its bytes.
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->toPlainText(), QStringLiteral("ac"));
    QCOMPARE(env->ReadBytes("a.log"), QByteArray("abc\r\n"));
}

void TestLogFileWindows::deleteEntries()
{
    // The leading comment line must survive each rewrite of the settings file, as the compare
    // after the dialog shows.
    env->WriteBytes(env->SettingsPath(), "; muj soubor\r\n[Soubory]\r\na.log=A A\r\nb.log=B B\r\n");
    env->WriteBytes("a.log", "a\r\n");
    env->WriteBytes("b.log", "b\r\n");

    OpenSettings(&TForm1::Nastavenprogramu1Click, [this] {
        env->Answer(QMessageBox::No);
        QTest::mouseClick(Nastaveni->BitBtn2, Qt::LeftButton);
        QCOMPARE(Items(Nastaveni->ListBox1), (QStringList{"a.log", "b.log"}));
        QVERIFY(env->Exists("a.log"));

        env->Answer(QMessageBox::Yes);
        QTest::mouseClick(Nastaveni->BitBtn2, Qt::LeftButton);
        QCOMPARE(Items(Nastaveni->ListBox1), QStringList{"b.log"});
        // After the first entry goes, the remaining one is selected and the view button stays
        // usable.
        QCOMPARE(Nastaveni->ListBox1->currentRow(), 0);
        QVERIFY(Nastaveni->BitBtn1->isEnabled());
        QVERIFY(!env->Exists("a.log"));

        env->Answer(QMessageBox::Yes);
        QTest::mouseClick(Nastaveni->BitBtn2, Qt::LeftButton);
        QVERIFY(Items(Nastaveni->ListBox1).isEmpty());
        QVERIFY(!Nastaveni->BitBtn1->isEnabled());
        QVERIFY(!Nastaveni->BitBtn2->isEnabled());
        QVERIFY(!env->Exists("b.log"));
        const QList<TMessage> messages = env->TakeMessages();
        // One confirmation per delete click, the declined one included.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].text, QStringLiteral("Skutečně chcete vybranou položku odstranit?"));
    });
    QCOMPARE(env->ReadBytes(env->SettingsPath()),
             QByteArray("; muj soubor\r\n[Soubory]\r\n[Nastaveni programu]\r\nAbecedni razeni=0\r\n"));
    // With the registry empty, saving offers to create a file again.
    Compute("180", "80");
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QCOMPARE(env->TakeMessages().value(0).kind, TMessageKind::Confirmation);
}

// "Smazat soubor" moves the file to the desktop's trash, from where it can
// be restored, and says nothing more; only where no trash can take it is it
// deleted, and a box then says that it is gone for good.
void TestLogFileWindows::deletedToTheTrash_data()
{
    QTest::addColumn<bool>("trashUsable");
    QTest::newRow("into the trash") << true;
    QTest::newRow("no trash can take it") << false;
}

void TestLogFileWindows::deletedToTheTrash()
{
    QFETCH(bool, trashUsable);
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\nb.log=B B\r\n");
    env->WriteBytes("novak.log", kHeader + Record("24,7"));
    // A data folder below a regular file can hold no trash.
    env->WriteBytes("soubor", "x");
    // The desktop trash is found under XDG_DATA_HOME. Pointing it at the trash's parent folder
    // makes the trash usable; pointing it below the regular file makes it unusable.
    const TEnvironmentVariable data("XDG_DATA_HOME", QFile::encodeName(trashUsable ? QFileInfo(env->TrashPath()).path()
                                                                                  : env->PathOf("soubor/data")));
    OpenSettings(&TForm1::Nastavenprogramu1Click, [this] {
        env->Answer(QMessageBox::Yes);
        QTest::mouseClick(Nastaveni->BitBtn2, Qt::LeftButton);
        QCOMPARE(Items(Nastaveni->ListBox1), QStringList{"b.log"});
    });
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), trashUsable ? 1 : 2);
    QCOMPARE(messages[0].text, QStringLiteral("Skutečně chcete vybranou položku odstranit?"));
    if (!trashUsable) {
        QCOMPARE(messages[1].kind, TMessageKind::Information);
        QCOMPARE(messages[1].text,
                 QStringLiteral("Soubor novak.log nebylo možné přesunout do koše, byl proto nenávratně smazán."));
    }
    QVERIFY(!env->Exists("novak.log"));
    // The trash keeps the deleted file under its files folder. When the file could not go there,
    // an empty read is expected.
    QCOMPARE(ReadBytes(env->TrashPath() + "/files/novak.log"), trashUsable ? kHeader + Record("24,7") : QByteArray());
    // The working folder holds nothing else, so no copy or partial file of the deleted log is left
    // in it.
    QCOMPARE(QDir(env->Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"settings", "soubor"}));
}

// The view and delete buttons are disabled by an activation that finds the
// list empty, and only the new-file dialog enables them again: a file that
// a second running copy registers shows in the list, selected, with both
// buttons still disabled, until this copy's new-file dialog makes a file.
void TestLogFileWindows::buttonsOnceAFirstFileIsRegistered_data()
{
    QTest::addColumn<bool>("bySecondCopy");
    QTest::newRow("by the new-file dialog") << false;
    QTest::newRow("by a second running copy") << true;
}

void TestLogFileWindows::buttonsOnceAFirstFileIsRegistered()
{
    QFETCH(bool, bySecondCopy);
    // Both buttons are checked together, since the rule covers view and delete alike.
    const auto buttonsEnabled = [](bool enabled) {
        return Nastaveni->BitBtn1->isEnabled() == enabled && Nastaveni->BitBtn2->isEnabled() == enabled;
    };
    OpenSettings(&TForm1::Nastavenprogramu1Click, [&] {
        QVERIFY(Items(Nastaveni->ListBox1).isEmpty());
        // The first showing finds the list empty, which disables both buttons for the rest of the
        // test unless the new-file dialog enables them.
        QVERIFY(buttonsEnabled(false));
        if (!bySecondCopy) {
            CreateFileInSettings(QStringLiteral("eva"));
            QVERIFY(buttonsEnabled(true));
        }
    });
    if (bySecondCopy) {
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORALIX_TEST_SECOND_COPY"), env->SettingsPath());
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(env->Dir());
        // Runs this same test program as the second copy: initMain sees the variable, creates
        // eva.log in the test folder, registers it in this test's settings file and exits.
        copy.start(QCoreApplication::applicationFilePath(), {});
        // Allows the child a full minute, since it starts a whole program.
        QVERIFY(copy.waitForFinished(60000));
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                 copy.readAllStandardError().constData());
    }
    QVERIFY(env->Exists("eva.log"));
    OpenSettings(&TForm1::Nastavenprogramu1Click, [&] {
        QCOMPARE(Items(Nastaveni->ListBox1), QStringList{"eva.log"});
        QCOMPARE(Nastaveni->SelectedFileName(), QStringLiteral("eva.log"));
        QVERIFY(buttonsEnabled(!bySecondCopy));
        if (bySecondCopy) {
            // Esc presses "Smazat soubor" only while it is enabled.
            QTest::keyClick(Nastaveni, Qt::Key_Escape);
            QVERIFY(env->TakeMessages().isEmpty());
            CreateFileInSettings(QStringLiteral("jan"));
            QVERIFY(buttonsEnabled(true));
        }
    });
    QVERIFY(env->TakeMessages().isEmpty());
}

void TestLogFileWindows::sorting()
{
    const QByteArray registry = Cp1250("[Soubory]\r\nzeta.log=Z\r\nchata.log=C\r\nAlfa.log=A\r\nhora.log=H\r\n");
    env->WriteBytes(env->SettingsPath(), registry);

    OpenSettings(&TForm1::Nastavenprogramu1Click, [] {
        QCOMPARE(Items(Nastaveni->ListBox1), (QStringList{"zeta.log", "chata.log", "Alfa.log", "hora.log"}));
        Nastaveni->ListBox1->setCurrentRow(1);
        // Ticking the box sorts at once and keeps the selected row number, not the selected file:
        // row 1 held chata.log before and holds hora.log after.
        Nastaveni->CheckBox1->click();
        // Czech order: "ch" comes after "h"; the selection keeps its row.
        QCOMPARE(Items(Nastaveni->ListBox1), (QStringList{"Alfa.log", "hora.log", "chata.log", "zeta.log"}));
        QCOMPARE(Nastaveni->ListBox1->currentRow(), 1);
        QCOMPARE(Nastaveni->SelectedFileName(), QStringLiteral("hora.log"));
    });
    // The sorting flag is appended after the untouched registry section.
    QCOMPARE(env->ReadBytes(env->SettingsPath()), registry + "[Nastaveni programu]\r\nAbecedni razeni=1\r\n");

    OpenSettings(&TForm1::Nastavenprogramu1Click, [] {
        QVERIFY(Nastaveni->CheckBox1->isChecked());
        QCOMPARE(Items(Nastaveni->ListBox1), (QStringList{"Alfa.log", "hora.log", "chata.log", "zeta.log"}));
        // A sorted list refilled on opening starts with its first entry selected.
        QCOMPARE(Nastaveni->ListBox1->currentRow(), 0);
        // Switching off keeps the order until the list is filled again.
        Nastaveni->CheckBox1->click();
        QCOMPARE(Items(Nastaveni->ListBox1), (QStringList{"Alfa.log", "hora.log", "chata.log", "zeta.log"}));
    });
    QVERIFY(env->ReadBytes(env->SettingsPath()).endsWith("Abecedni razeni=0\r\n"));
}

// "Změnit" and the colour dialog confirmed, then "OK" or "Storno": "OK"
// stores the colours and applies them, also to the next start; "Storno"
// leaves the main window, the settings file and the next showing's swatches
// as they were.
void TestLogFileWindows::colourChange_data()
{
    QTest::addColumn<bool>("secondary"); // "Změnit" of the table's colour, else of the main window's
    QTest::addColumn<bool>("ok");        // closed by "OK", else by "Storno"
    QTest::addColumn<QByteArray>("settings");

    const QByteArray sorting("[Nastaveni programu]\r\nAbecedni razeni=0\r\n");
    QTest::newRow("main window's colour, Storno") << false << false << sorting;
    QTest::newRow("table's colour, OK")
        << true << true << "[Hlavni formular]\r\nPrimarni barva=12639424\r\nSekundarni barva=16711680\r\n" + sorting;
}

void TestLogFileWindows::colourChange()
{
    QFETCH(bool, secondary);
    QFETCH(bool, ok);
    QFETCH(QByteArray, settings);
    OpenSettings(&TForm1::Button3Click, [&] {
        auto chosen = WhenModal(QStringLiteral("ColorDialog1"), [](QWidget*) {
            Nastaveni->ColorDialog1->setCurrentColor(QColor(0, 0, 255));
            Nastaveni->ColorDialog1->accept();
        });
        QTest::mouseClick(secondary ? Nastaveni->Button2 : Nastaveni->Button1, Qt::LeftButton);
        QVERIFY(*chosen);
        // The blue picked in the colour dialog is expected back from the swatch as
        // TColor(0xFF0000).
        QCOMPARE((secondary ? Nastaveni->Shape2 : Nastaveni->Shape1)->Brush(), TColor(0xFF0000));
        QTest::mouseClick(ok ? Nastaveni->Button3 : Nastaveni->Button4, Qt::LeftButton);
    });
    // Only "OK" applies the picked colour, and only to the colour whose "Změnit" was pressed;
    // anything else must still show its default.
    const TColor main = ok && !secondary ? TColor(0xFF0000) : clMainDefault;
    const TColor table = ok && secondary ? TColor(0xFF0000) : clTableDefault;
    QCOMPARE(Form1->Color(), main);
    QCOMPARE(Form1->GroupBoxColor(), table);
    QCOMPARE(Nastaveni->Shape1->Brush(), main);
    QCOMPARE(Nastaveni->Shape2->Brush(), table);
    QCOMPARE(env->ReadBytes(env->SettingsPath()), settings);

    // Rebuilding the windows reloads the colours from the settings file, which shows what the next
    // start would see.
    env->DestroyWindows();
    env->CreateWindows();
    QCOMPARE(Form1->Color(), main);
    QCOMPARE(Form1->GroupBoxColor(), table);
    Nastaveni->EnsureBuilt(); // the swatches as the program started
    QCOMPARE(Nastaveni->Shape1->Brush(), main);
    QCOMPARE(Nastaveni->Shape2->Brush(), table);
}

void TestLogFileWindows::colourDialogRemembersLastConfirmed()
{
    QList<QColor> openedWith;
    OpenSettings(&TForm1::Button3Click, [&] {
        const QList<std::pair<QPushButton*, bool>> clicks{
            {Nastaveni->Button1, true}, {Nastaveni->Button2, false}, {Nastaveni->Button2, true}};
        const QList<QColor> picks{QColor(10, 20, 30), QColor(1, 2, 3), QColor(40, 50, 60)};
        for (int i = 0; i < clicks.size(); ++i) {
            auto ran = WhenModal(QStringLiteral("ColorDialog1"), [&, i](QWidget*) {
                openedWith << Nastaveni->ColorDialog1->currentColor();
                Nastaveni->ColorDialog1->setCurrentColor(picks[i]);
                if (clicks[i].second)
                    Nastaveni->ColorDialog1->accept();
                else
                    Nastaveni->ColorDialog1->reject();
            });
            QTest::mouseClick(clicks[i].first, Qt::LeftButton);
            QVERIFY(*ran);
        }
        QCOMPARE(Nastaveni->Shape1->Brush(), MakeColor(10, 20, 30));
        QCOMPARE(Nastaveni->Shape2->Brush(), MakeColor(40, 50, 60));
    });
    // The first opening shows black. Each later one shows the last colour confirmed by either
    // button: the second button's cancelled pick (1, 2, 3) is not remembered, so the third opening
    // again starts from (10, 20, 30).
    QCOMPARE(openedWith, (QList<QColor>{QColor(0, 0, 0), QColor(10, 20, 30), QColor(10, 20, 30)}));
}

void TestLogFileWindows::defaultColours()
{
    OpenSettings(&TForm1::Button3Click, [this] {
        // With both swatches at their defaults, "Výchozí" only reports that nothing needs
        // resetting, with a plain box and no confirmation.
        QTest::mouseClick(Nastaveni->Button5, Qt::LeftButton);
        QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Plain);
        QCOMPARE(messages[0].text, QStringLiteral("Nastavení je již v původním stavu!"));

        // A changed swatch makes the reset ask first. "No" keeps the change, and "Yes" resets both
        // swatches, not only the changed one.
        Nastaveni->Shape1->SetBrush(0x123456);
        env->Answer(QMessageBox::No);
        QTest::mouseClick(Nastaveni->Button5, Qt::LeftButton);
        QCOMPARE(Nastaveni->Shape1->Brush(), TColor(0x123456));
        env->Answer(QMessageBox::Yes);
        QTest::mouseClick(Nastaveni->Button5, Qt::LeftButton);
        QCOMPARE(Nastaveni->Shape1->Brush(), clMainDefault);
        QCOMPARE(Nastaveni->Shape2->Brush(), clTableDefault);
        messages = env->TakeMessages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1].kind, TMessageKind::Confirmation);
        QCOMPARE(messages[1].text, QStringLiteral("Opravdu si přejete vrátit hodnoty do původního nastavení?"));
    });
}

void TestLogFileWindows::failedColourWriteStillApplies()
{
    // A settings path below a regular file cannot be written, even by root.
    env->WriteBytes("soubor", "x");
    // Every settings write from here on goes to a path that cannot be created.
    SetSettingsFilePathOverride(env->PathOf("soubor/quoralix.ini"));
    OpenSettings(&TForm1::Button3Click, [] {
        Nastaveni->Shape1->SetBrush(0x00FFFF);
        QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton);
    });
    // The colour is applied to the main window even though storing it failed.
    QCOMPARE(Form1->Color(), TColor(0x00FFFF));
    const QList<TMessage> messages = env->TakeMessages();
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.last().kind, TMessageKind::Exception);
    // The failure comes as the last message, an exception naming the unwritable path, and the
    // program carries on.
    QCOMPARE(messages.last().text, QStringLiteral("Unable to write to ") + env->PathOf("soubor/quoralix.ini") + ".");
    QVERIFY(Form1->isVisible());
}

void TestLogFileWindows::escapeKey()
{
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\na.log=A A\r\n");
    env->WriteBytes("a.log", "a\r\n");
    OpenSettings(&TForm1::Button3Click, [this] {
        QTest::keyClick(Nastaveni, Qt::Key_Escape); // first tab: nothing
        QVERIFY(Nastaveni->isVisible());
        QVERIFY(env->TakeMessages().isEmpty());

        Nastaveni->PageControl1->setCurrentIndex(1);
        // No Answer is set here, and a.log still exists after the dialog, so the prompted
        // confirmation does not lead to a deletion.
        QTest::keyClick(Nastaveni->ListBox1, Qt::Key_Escape); // presses "Smazat soubor"
        QVERIFY(Nastaveni->isVisible());
        const QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("Skutečně chcete vybranou položku odstranit?"));

        Nastaveni->BitBtn2->setEnabled(false);
        QTest::keyClick(Nastaveni, Qt::Key_Escape);
        QVERIFY(Nastaveni->isVisible());
        QVERIFY(env->TakeMessages().isEmpty());
        Nastaveni->BitBtn2->setEnabled(true);
    });
    QVERIFY(env->Exists("a.log"));
}

void TestLogFileWindows::tabChoice()
{
    QList<int> tabs;
    // Records the tab the dialog opened on, then switches to the tab the next showing should start
    // from: 1 after the first showing, 0 after the second, 1 after the third. The expected list
    // {1, 1, 0, 0} follows from this.
    auto record = [&] {
        tabs << Nastaveni->PageControl1->currentIndex();
        Nastaveni->PageControl1->setCurrentIndex(tabs.size() == 2 ? 0 : 1);
    };
    OpenSettings(&TForm1::Nastavenprogramu1Click, record); // first showing: "Export"
    OpenSettings(&TForm1::Nastavenprogramu1Click, record); // the tab last shown (set to 1 above)
    OpenSettings(&TForm1::Nastavenprogramu1Click, record); // the tab last shown (set to 0 above)
    OpenSettings(&TForm1::Button3Click, record);           // always the first tab
    QCOMPARE(tabs, (QList<int>{1, 1, 0, 0}));
}

void TestLogFileWindows::newFileErrors()
{
    // The file exists on disk but is not registered; the dialog still refuses the name and leaves
    // the file's bytes alone.
    env->WriteBytes("existuje.log", "stary\r\n");
    const QList<std::pair<QString, QString>> attempts{
        {QString(), QStringLiteral("Musíte zadat název vytvářeného souboru!")},
        {QStringLiteral("existuje"), QStringLiteral("Soubor s názvem existuje již je zaregistrován!")}};
    for (const auto& [name, message] : attempts) {
        OpenSettings(&TForm1::Button3Click, [&] {
            auto ran = WhenModal(QStringLiteral("CreateUser"), [&](QWidget*) {
                FillNewFile(name, QStringLiteral("Jan"), QStringLiteral("Novák"));
                QTest::keyClick(CreateUser->Edit1, Qt::Key_Return); // the default button
            });
            QTest::mouseClick(Nastaveni->Button6, Qt::LeftButton);
            QVERIFY(*ran);
            QVERIFY(!CreateUser->isVisible()); // closes after every click
        });
        const QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Error);
        QCOMPARE(messages[0].text, message);
        // The boxes keep what was typed.
        QCOMPARE(CreateUser->Edit1->text(), name);
    }
    QCOMPARE(env->ReadBytes("existuje.log"), QByteArray("stary\r\n"));
    // Neither refused attempt creates the registry section.
    QVERIFY(!env->ReadBytes(env->SettingsPath()).contains("Soubory"));
    // The ten-character limit is checked on all three boxes, since names beyond it are cut while
    // typing.
    QCOMPARE(CreateUser->Edit1->maxLength(), 10);
    QCOMPARE(CreateUser->LabeledEdit1->maxLength(), 10);
    QCOMPARE(CreateUser->LabeledEdit2->maxLength(), 10);
}

// The name rules themselves are the registry's (tested there); the dialog
// shows the rule's reason and creates nothing, or creates the file.
void TestLogFileWindows::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("reason"); // empty: accepted

    QTest::newRow("slash") << "a/b" << "Jan" << QStringLiteral("Název souboru nesmí obsahovat znak „/“.");
    QTest::newRow("person not Windows-1250")
        << "eleni" << QStringLiteral("Ελένη")
        << QStringLiteral("Jméno a příjmení obsahuje znaky, které nelze uložit v kódování Windows-1250.");
    // ñ is Latin-1, which the code page lacks (its byte 0xF1 is ń).
    QTest::newRow("first name with a Latin-1 letter the code page lacks")
        << "pena" << QStringLiteral("Peña")
        << QStringLiteral("Jméno a příjmení obsahuje znaky, které nelze uložit v kódování Windows-1250.");
    QTest::newRow("file name with a Latin-1 letter the code page lacks")
        << QStringLiteral("peña") << "Jan"
        << QStringLiteral("Název souboru obsahuje znaky, které nelze uložit v kódování Windows-1250.");
    // Ten Czech letters all encodable in Windows-1250, and the first name at six letters: this row
    // must be accepted.
    QTest::newRow("ten Czech letters") << QStringLiteral("Žluťoučký1") << QStringLiteral("Příliš") << QString();
}

void TestLogFileWindows::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, reason);
    const bool accepted = reason.isEmpty();
    OpenSettings(&TForm1::Button3Click, [&] {
        auto ran = WhenModal(QStringLiteral("CreateUser"), [&](QWidget*) {
            // The file name is set after FillNewFile, straight into the box, so even names a user
            // could not type reach the registry's check.
            FillNewFile(QString(), first, QStringLiteral("Nová"));
            CreateUser->Edit1->setText(name);
            QTest::mouseClick(CreateUser->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(Nastaveni->Button6, Qt::LeftButton);
        QVERIFY(*ran);
    });
    const QList<TMessage> messages = env->TakeMessages();
    const QStringList files = QDir(env->Dir()).entryList(QDir::Files);
    if (accepted) {
        QVERIFY(messages.isEmpty());
        QCOMPARE(files, QStringList{name + ".log"});
        // The registry's file name is compared as its Windows-1250 encoding, while the file on
        // disk keeps the Unicode name listed above.
        QVERIFY(env->ReadBytes(env->SettingsPath()).startsWith(Cp1250("[Soubory]\r\n") + EncodeCp1250(name) + ".log="));
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Error);
        QCOMPARE(messages[0].text, reason);
        QVERIFY(files.isEmpty());
        QVERIFY(!env->ReadBytes(env->SettingsPath()).contains("Soubory"));
    }
}

// Names typed to the boxes' limit of ten characters, each letter with a
// diacritic counting as one, and an eleventh that does not get in: the file
// has the UTF-8 name on disk, its header and the registry hold the
// Windows-1250 bytes, and a record can be saved into it.
void TestLogFileWindows::tenCharacterNamesTyped()
{
    OpenSettings(&TForm1::Button3Click, [] {
        auto ran = WhenModal(QStringLiteral("CreateUser"), [](QWidget*) {
            FillNewFile(QString(), QString(), QString());
            TypeText(CreateUser->Edit1, QStringLiteral("Žluťoučký1X"));
            TypeText(CreateUser->LabeledEdit1, QStringLiteral("Ěščřžýáíéůx"));
            TypeText(CreateUser->LabeledEdit2, QStringLiteral("Ďáblíková1x"));
            // The eleventh character of each typed text is dropped, so each box holds exactly ten.
            QCOMPARE(CreateUser->Edit1->text(), QStringLiteral("Žluťoučký1"));
            QCOMPARE(CreateUser->LabeledEdit1->text(), QStringLiteral("Ěščřžýáíéů"));
            QCOMPARE(CreateUser->LabeledEdit2->text(), QStringLiteral("Ďáblíková1"));
            QTest::mouseClick(CreateUser->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(Nastaveni->Button6, Qt::LeftButton);
        QVERIFY(*ran);
        QCOMPARE(Items(Nastaveni->ListBox1), QStringList{QStringLiteral("Žluťoučký1.log")});
    });
    QVERIFY(env->TakeMessages().isEmpty());
    // The expected on-disk file name as UTF-8 bytes. The check compares the folder listing against
    // this rather than against the Unicode string typed.
    const QByteArray onDisk("\xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd" "1.log");
    QCOMPARE(QDir(env->Dir()).entryList(QDir::Files), QStringList{QString::fromUtf8(onDisk)});
    QCOMPARE(env->ReadBytes(QString::fromUtf8(onDisk)),
             Cp1250("Exportní soubor programu Quoralix\r\n\r\nInformace o uživateli:\r\nJméno: Ěščřžýáíéů\r\n"
                    "Příjmení: Ďáblíková1\r\n\r\n******************************************\r\n"
                    "Uložená data a hodnoty měření:\r\n\r\n"));
    // The registry's bytes must be Windows-1250, not UTF-8, for both the file name and the
    // person's name.
    QCOMPARE(env->ReadBytes(env->SettingsPath()),
             QByteArray("[Soubory]\r\n\x8elu\x9dou\xe8k\xfd" "1.log=\xcc\x9a\xe8\xf8\x9e\xfd\xe1\xed\xe9\xf9 "
                        "\xcf\xe1" "bl\xed" "kov\xe1" "1\r\n[Nastaveni programu]\r\nAbecedni razeni=0\r\n"));

    Compute("180", "80");
    // Index 0 picks the only registered file. The saved record proves the UTF-8 name on disk and
    // the Windows-1250 name in the registry lead to the same file.
    QVERIFY(SaveThroughDialog(0));
    QCOMPARE(env->TakeMessages().value(0).text, QStringLiteral("Soubor Žluťoučký1.log byl úspěšně aktualizován."));
    QVERIFY(env->ReadBytes(QString::fromUtf8(onDisk)).endsWith(Record("24,7")));
}

QTEST_MAIN(TestLogFileWindows)
#include "tst_ui_logfiles.moc"
