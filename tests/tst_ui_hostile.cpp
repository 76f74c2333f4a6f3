// What people and disks throw at the windows: settings files edited by hand,
// log files and folders that cannot be written, full disks, and files made
// read-only for the user running the program. Each must end in the message
// of the window concerned, write nothing it should not, and leave the
// program usable.

#include "TestSupport.h"

#include "Colors.h"
#include "Encoding.h"
#include "EnhancedEdit.h"
#include "SettingsPath.h"
#include "StorageTestSupport.h"
#include "Shape.h"
#include "Unit1.h"
#include "FileRegistry.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "UserLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kHeader = NovakHeader();

} // namespace

class TestHostile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oddColours_data();
    void oddColours();
    void handEditedSettings_data();
    void handEditedSettings();

    void saveFails_data();
    void saveFails();
    void registryNamesThatAreNoBareNames_data();
    void registryNamesThatAreNoBareNames();
    void namesDifferingOnlyInCase_data();
    void namesDifferingOnlyInCase();
    void settingsWriteFails_data();
    void settingsWriteFails();
    void settingsFailuresShownAfterClosing_data();
    void settingsFileThatIsNoPlainFile_data();
    void settingsFileThatIsNoPlainFile();
    void localeTheCodePageCannotHold_data();
    void localeTheCodePageCannotHold();
    void settingsFailuresShownAfterClosing();
    void newFileFails_data();
    void newFileFails();
    void readOnlyForTheUser_data();
    void readOnlyForTheUser();

private:
    std::unique_ptr<TTestEnvironment> env;
};

void TestHostile::init() { env = std::make_unique<TTestEnvironment>(); }

void TestHostile::cleanup() { env.reset(); }

// Colours as people type them into the file. The window shows the low three
// bytes of whatever 32-bit number the dialect reads, the default when it
// reads none; "OK" then stores what the window shows, and nothing else in
// the file moves.
void TestHostile::oddColours_data()
{
    QTest::addColumn<QByteArray>("primary");
    QTest::addColumn<QByteArray>("secondary");
    QTest::addColumn<uint>("main");
    QTest::addColumn<uint>("table");

    const uint mainDefault = clMainDefault;
    const uint tableDefault = clTableDefault;
    QTest::newRow("-1 and $FFFFFFFF: white") << QByteArray("-1") << QByteArray("$FFFFFFFF") << 0xFFFFFFu << 0xFFFFFFu;
    QTest::newRow("0x1000000: a fourth byte alone is black") << QByteArray("0x1000000") << QByteArray("-0") << 0u << 0u;
    QTest::newRow("blanks around, quotes around") << QByteArray("  12  ") << QByteArray("'65280'") << 12u << 65280u;
    QTest::newRow("double quotes, x prefix") << QByteArray("\"255\"") << QByteArray("x00FF00") << 255u << 0x00FF00u;
    QTest::newRow("largest and smallest 32-bit") << QByteArray("2147483647") << QByteArray("-2147483648")
                                                 << 0xFFFFFFu << 0u;
    QTest::newRow("beyond 32 bits, nine hex digits") << QByteArray("4294967296") << QByteArray("$100000000")
                                                     << mainDefault << tableDefault;
    QTest::newRow("words, fractions, blanks inside") << QByteArray("zelena") << QByteArray("1 000")
                                                     << mainDefault << tableDefault;
    QTest::newRow("empty, prefix alone") << QByteArray("") << QByteArray("0x") << mainDefault << tableDefault;
    QTest::newRow("blank inside the quotes") << QByteArray("\" 255\"") << QByteArray("\"255 \"") << 255u
                                             << tableDefault;
}

void TestHostile::oddColours()
{
    QFETCH(QByteArray, primary);
    QFETCH(QByteArray, secondary);
    QFETCH(uint, main);
    QFETCH(uint, table);
    const auto file = [](const QByteArray& first, const QByteArray& second) {
        return "; upraveno ručně\r\n[Hlavni formular]\r\nPrimarni barva=" + first + "\r\nSekundarni barva=" + second
               + "\r\n\r\n[Soubory]\r\na.log=A\r\n";
    };
    env->WriteBytes(env->SettingsPath(), file(primary, secondary));
    env->CreateWindows();
    QCOMPARE(Form1->Color(), TColor(main));
    QCOMPARE(Form1->GroupBoxColor(), TColor(table));

    OpenSettings(&TForm1::Button3Click, [] {
        QCOMPARE(Nastaveni->Shape1->Brush(), Form1->Color());
        QCOMPARE(Nastaveni->Shape2->Brush(), Form1->GroupBoxColor());
        QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton);
    });
    QVERIFY(env->TakeMessages().isEmpty());
    QCOMPARE(env->ReadBytes(env->SettingsPath()),
             file(QByteArray::number(main), QByteArray::number(table)) + "[Nastaveni programu]\r\nAbecedni razeni=0\r\n");
}

// Settings files edited by hand: the windows read them as the dialect says,
// and writes ("OK" in the settings dialog, then a new log file) change only
// the lines they are about, new lines ending in CR LF.
void TestHostile::handEditedSettings_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("registry"); // the settings dialog's list
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<uint>("main");
    QTest::addColumn<uint>("table");
    QTest::addColumn<QByteArray>("afterOk");
    QTest::addColumn<QByteArray>("afterNewFile"); // "novy" for Jan Novák

    const QByteArray newEntry = Cp1250("novy.log=Jan Novák\r\n");
    const QByteArray sorting("[Nastaveni programu]\r\nAbecedni razeni=0\r\n");

    QTest::newRow("duplicate sections: the first of a name counts")
        << QByteArray("[Hlavni formular]\r\nPrimarni barva=255\r\n[Soubory]\r\na.log=A\r\n"
                      "[hlavni formular]\r\nPrimarni barva=65280\r\nSekundarni barva=16711680\r\n"
                      "[SOUBORY]\r\nb.log=B\r\n")
        << QStringList{"a.log"} << false << 255u << uint(clTableDefault)
        << "[Hlavni formular]\r\nPrimarni barva=255\r\nSekundarni barva=15780518\r\n[Soubory]\r\na.log=A\r\n"
           "[hlavni formular]\r\nPrimarni barva=65280\r\nSekundarni barva=16711680\r\n[SOUBORY]\r\nb.log=B\r\n"
               + sorting
        << "[Hlavni formular]\r\nPrimarni barva=255\r\nSekundarni barva=15780518\r\n[Soubory]\r\na.log=A\r\n"
               + newEntry
               + "[hlavni formular]\r\nPrimarni barva=65280\r\nSekundarni barva=16711680\r\n[SOUBORY]\r\nb.log=B\r\n"
               + sorting;

    QTest::newRow("garbage lines, comments, lines before the first section")
        << QByteArray("Primarni barva=255\r\nnesmysl\r\n[Hlavni formular]\r\n#Sekundarni barva=255\r\n"
                      ";Primarni barva=0\r\nSekundarni barva\r\n\r\n[Soubory]\r\n=bez nazvu\r\nx\r\na.log=A\r\n"
                      "  ; b.log=B\r\n")
        << QStringList{"", "a.log"} << false << uint(clMainDefault) << uint(clTableDefault)
        << "Primarni barva=255\r\nnesmysl\r\n[Hlavni formular]\r\n#Sekundarni barva=255\r\n;Primarni barva=0\r\n"
           "Sekundarni barva\r\nPrimarni barva=12639424\r\nSekundarni barva=15780518\r\n\r\n[Soubory]\r\n"
           "=bez nazvu\r\nx\r\na.log=A\r\n  ; b.log=B\r\n"
               + sorting
        << "Primarni barva=255\r\nnesmysl\r\n[Hlavni formular]\r\n#Sekundarni barva=255\r\n;Primarni barva=0\r\n"
           "Sekundarni barva\r\nPrimarni barva=12639424\r\nSekundarni barva=15780518\r\n\r\n[Soubory]\r\n"
           "=bez nazvu\r\nx\r\na.log=A\r\n"
               + newEntry + "  ; b.log=B\r\n" + sorting;

    QTest::newRow("LF only")
        << QByteArray("[Hlavni formular]\nPrimarni barva=255\n[Soubory]\na.log=A\nb.log=B\n")
        << QStringList{"a.log", "b.log"} << false << 255u << uint(clTableDefault)
        << "[Hlavni formular]\nPrimarni barva=255\r\nSekundarni barva=15780518\r\n[Soubory]\na.log=A\nb.log=B\n"
               + sorting
        << "[Hlavni formular]\nPrimarni barva=255\r\nSekundarni barva=15780518\r\n[Soubory]\na.log=A\nb.log=B\n"
               + newEntry + sorting;

    QTest::newRow("CR only")
        << QByteArray("[Soubory]\ra.log=A\r[Hlavni formular]\rSekundarni barva=255\r")
        << QStringList{"a.log"} << false << uint(clMainDefault) << 255u
        << "[Soubory]\ra.log=A\r[Hlavni formular]\rSekundarni barva=255\r\nPrimarni barva=12639424\r\n" + sorting
        << "[Soubory]\ra.log=A\r" + newEntry
               + "[Hlavni formular]\rSekundarni barva=255\r\nPrimarni barva=12639424\r\n" + sorting;

    QTest::newRow("padded and quoted, no line end at the end")
        << Cp1250("[Hlavni formular]\r\nPrimarni barva = \"255\" \r\nSekundarni barva='  65280'\r\n[Soubory]\r\n"
                  "\t a.log \t= \"Jan Novák\"")
        << QStringList{"a.log"} << false << 255u << 65280u
        << Cp1250("[Hlavni formular]\r\nPrimarni barva=255\r\nSekundarni barva=65280\r\n[Soubory]\r\n"
                  "\t a.log \t= \"Jan Novák\"\r\n")
               + sorting
        << Cp1250("[Hlavni formular]\r\nPrimarni barva=255\r\nSekundarni barva=65280\r\n[Soubory]\r\n"
                  "\t a.log \t= \"Jan Novák\"\r\n")
               + newEntry + sorting;

    QTest::newRow("names in other case and spacing, sorting on")
        << QByteArray("[ HLAVNI FORMULAR ]\r\nPRIMARNI BARVA=$FF\r\n[ soubory ]\r\nb.log=B\r\nA.LOG=A\r\n"
                      "[nastaveni PROGRAMU]\r\nabecedni RAZENI= \"1\" \r\n")
        << QStringList{"A.LOG", "b.log"} << true << 255u << uint(clTableDefault)
        << QByteArray("[ HLAVNI FORMULAR ]\r\nPRIMARNI BARVA=255\r\nSekundarni barva=15780518\r\n[ soubory ]\r\n"
                      "b.log=B\r\nA.LOG=A\r\n[nastaveni PROGRAMU]\r\nabecedni RAZENI=1\r\n")
        << "[ HLAVNI FORMULAR ]\r\nPRIMARNI BARVA=255\r\nSekundarni barva=15780518\r\n[ soubory ]\r\n"
           "b.log=B\r\nA.LOG=A\r\n"
               + newEntry + "[nastaveni PROGRAMU]\r\nabecedni RAZENI=1\r\n";
}

void TestHostile::handEditedSettings()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, registry);
    QFETCH(bool, sorted);
    QFETCH(uint, main);
    QFETCH(uint, table);
    QFETCH(QByteArray, afterOk);
    QFETCH(QByteArray, afterNewFile);
    env->WriteBytes(env->SettingsPath(), before);
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(Form1->Color(), TColor(main));
    QCOMPARE(Form1->GroupBoxColor(), TColor(table));

    OpenSettings(&TForm1::Button3Click, [&] {
        QCOMPARE(Items(Nastaveni->ListBox1), registry);
        QCOMPARE(Nastaveni->CheckBox1->isChecked(), sorted);
        QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton);
    });
    QCOMPARE(env->ReadBytes(env->SettingsPath()), afterOk);

    OpenSettings(&TForm1::Nastavenprogramu1Click, [&] {
        CreateFileInSettings(QStringLiteral("novy"));
        QStringList listed = registry;
        listed << QStringLiteral("novy.log");
        if (sorted)
            std::stable_sort(listed.begin(), listed.end(), FileNameLess);
        QCOMPARE(Items(Nastaveni->ListBox1), listed);
    });
    QVERIFY(env->TakeMessages().isEmpty());
    QCOMPARE(env->ReadBytes(env->SettingsPath()), afterNewFile);
    QCOMPARE(env->ReadBytes("novy.log"), kHeader);
}

// "Ulož" into a file that cannot take the record: the save dialog's own
// error box, the dialog stays open and nothing is created or changed; a
// second try into a good file then saves.
void TestHostile::saveFails_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("name"); // typed into the box

    QTest::newRow("log file replaced by a folder") << "folder" << "a.log";
    QTest::newRow("name too long") << "" << QString(300, u'a') + ".log";
    QTest::newRow("name through a regular file") << "file" << "a.log/b.log";
    QTest::newRow("name reaching outside the folder") << "outside" << "../venku.log";
    // The device is a node of the test's own (see MakeDeviceNode), 1:7 as
    // /dev/full; the absolute path names it.
    QTest::newRow("absolute path") << "device" << "{dir}/full";
    QTest::newRow("link to a device") << "device link" << "a.log";
    QTest::newRow("FIFO nobody reads") << "fifo" << "a.log";
    QTest::newRow("file size limit reached") << "limit" << "a.log";
}

void TestHostile::saveFails()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, name);
    name.replace(QStringLiteral("{dir}"), env->Dir());
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\na.log=A\r\nb.log=B\r\n");
    env->WriteBytes("b.log", kHeader);
    if (obstacle.startsWith("device") && !MakeDeviceNode(env->PathOf("full"), 1, 7))
        QSKIP("making a device node of the test's own takes root");
    if (obstacle == "folder")
        QVERIFY(QDir(env->Dir()).mkdir("a.log"));
    else if (obstacle == "outside")
        QVERIFY(WriteBytes(env->PathOf(name), kHeader));
    else if (obstacle == "device link")
        QVERIFY(QFile::link(env->PathOf("full"), env->PathOf("a.log")));
    else if (obstacle == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(env->PathOf("a.log")).constData(), 0644), 0);
    else if (obstacle == "file" || obstacle == "limit")
        env->WriteBytes("a.log", kHeader);
    const QStringList files = QDir(env->Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Compute("180", "80");

    auto ran = WhenModal(QStringLiteral("UserWindow"), [&](QWidget*) {
        UserWindow->ComboBox1->setEditText(name);
        {
            std::unique_ptr<TFileSizeLimit> limit;
            if (obstacle == "limit")
                limit = std::make_unique<TFileSizeLimit>(rlim_t(kHeader.size()));
            QTest::mouseClick(UserWindow->BitBtn1, Qt::LeftButton);
        }
        QVERIFY(UserWindow->isVisible());
        const QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Error);
        QCOMPARE(messages[0].text, QStringLiteral("Chyba, do souboru %1 se nepodařilo zapsat!").arg(name));

        UserWindow->ComboBox1->setCurrentIndex(1);
        QTest::mouseClick(UserWindow->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    QVERIFY(*ran);
    QVERIFY(!UserWindow->isVisible());
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("Soubor b.log byl úspěšně aktualizován."));
    QVERIFY(env->ReadBytes("b.log").startsWith(kHeader + "Datum mereni: "));
    QCOMPARE(QDir(env->Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    if (obstacle == "folder")
        QVERIFY(QDir(env->PathOf("a.log")).isEmpty());
    else if (obstacle == "file" || obstacle == "limit")
        QCOMPARE(env->ReadBytes("a.log"), kHeader);
    else if (obstacle == "outside")
        QCOMPARE(ReadBytes(env->PathOf(name)), kHeader);
    if (obstacle == "outside")
        QFile::remove(env->PathOf(name));
}

// Registry entries written by hand that are not a bare name in the working
// folder: the viewer shows a Czech box naming the entry and reads nothing,
// and "Smazat soubor" takes only the entry, leaving the file it points at.
void TestHostile::registryNamesThatAreNoBareNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // the name as the box shows it
    QTest::addColumn<QString>("reason");

    QTest::newRow("up and out") << "../venku.log" << "../venku.log"
                                << QStringLiteral("Název souboru nesmí obsahovat znak „/“.");
    QTest::newRow("absolute") << "" << "" << QStringLiteral("Název souboru nesmí obsahovat znak „/“.");
    QTest::newRow("NUL inside") << QString::fromUtf16(u"a.log\0x", 7) << QStringLiteral("a.log<U+0000>x")
                                << QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
}

void TestHostile::registryNamesThatAreNoBareNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    // The file outside that the entry points at.
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(QStringLiteral("venku.log"));
    QVERIFY(WriteBytes(target, kHeader));
    if (name.isEmpty())
        name = shown = target;
    else if (name.startsWith(QLatin1String("../")))
        QVERIFY(WriteBytes(env->PathOf(name), kHeader));
    env->WriteBytes("a.log", kHeader); // what a cut-off name would reach
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\n" + EncodeCp1250(name) + "=X Y\r\nb.log=B\r\n");
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    OpenSettings(&TForm1::Nastavenprogramu1Click, [&] {
        QCOMPARE(Items(Nastaveni->ListBox1).value(0), name);
        QTest::mouseClick(Nastaveni->BitBtn1, Qt::LeftButton);
        QVERIFY(Activate(Prohlizec));
        QVERIFY(Prohlizec->Memo1->toPlainText().isEmpty());
        QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Error);
        QCOMPARE(messages[0].text, QStringLiteral("Soubor „%1“ nelze zobrazit: nejde o název souboru v pracovní složce. %2")
                                       .arg(shown, reason));

        QVERIFY(Activate(Nastaveni));
        env->Answer(QMessageBox::Yes);
        QTest::mouseClick(Nastaveni->BitBtn2, Qt::LeftButton);
        QCOMPARE(Items(Nastaveni->ListBox1), QStringList{"b.log"});
        messages = env->TakeMessages();
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].kind, TMessageKind::Confirmation);
        QCOMPARE(messages[1].kind, TMessageKind::Error);
        QCOMPARE(messages[1].text, QStringLiteral("Položka „%1“ byla odebrána ze seznamu, žádný soubor však smazán "
                                                  "nebyl: nejde o název souboru v pracovní složce. %2")
                                       .arg(shown, reason));
        Prohlizec->close();
    });
    QCOMPARE(ReadBytes(target), kHeader);
    QCOMPARE(env->ReadBytes("a.log"), kHeader);
    if (name.startsWith(QLatin1String("../"))) {
        QCOMPARE(ReadBytes(env->PathOf(name)), kHeader);
        QFile::remove(env->PathOf(name));
    }
    QVERIFY(!env->ReadBytes(env->SettingsPath()).contains("X Y"));
}

// The registry matches names without regard to case and the file system
// does not: a new name that differs only in case from a registered one or a
// file in the folder gets the "already registered" box, and nothing is
// created or registered.
void TestHostile::namesDifferingOnlyInCase_data()
{
    QTest::addColumn<QByteArray>("registry");
    QTest::addColumn<QString>("existing"); // a file in the working folder
    QTest::addColumn<QString>("typed");

    QTest::newRow("registered in other case") << QByteArray("[Soubory]\r\nanna.log=Anna Nová\r\n") << "anna.log"
                                              << "ANNA";
    QTest::newRow("registered in other case, file gone") << QByteArray("[Soubory]\r\nanna.log=Anna Nová\r\n")
                                                         << "" << "Anna";
    QTest::newRow("Czech letters in the folder") << QByteArray() << QStringLiteral("čáp.log") << QStringLiteral("Čáp");
}

void TestHostile::namesDifferingOnlyInCase()
{
    QFETCH(QByteArray, registry);
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    if (!registry.isEmpty())
        env->WriteBytes(env->SettingsPath(), registry);
    if (!existing.isEmpty())
        env->WriteBytes(existing, kHeader);
    const QStringList before = QDir(env->Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    OpenSettings(&TForm1::Nastavenprogramu1Click, [&] {
        const QStringList listed = Items(Nastaveni->ListBox1);
        CreateFileInSettings(typed);
        QVERIFY(!CreateUser->isVisible());
        QCOMPARE(Items(Nastaveni->ListBox1), listed);
    });
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Error);
    QCOMPARE(messages[0].text, QStringLiteral("Soubor s názvem %1 již je zaregistrován!").arg(typed));
    QCOMPARE(QDir(env->Dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (!existing.isEmpty())
        QCOMPARE(env->ReadBytes(existing), kHeader);
    QVERIFY(!env->ReadBytes(env->SettingsPath()).contains("Novák"));
}

// "OK" in the settings dialog when the settings file cannot be written: the
// colours apply for this run, the default exception box names the file, the
// file keeps its old content whole, and the next write after the cause is
// gone succeeds.
void TestHostile::settingsWriteFails_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("folder in place of the file") << "folder";
    QTest::newRow("settings folder missing") << "missing";
    QTest::newRow("file size limit reached") << "limit";
}

void TestHostile::settingsWriteFails()
{
    QFETCH(QString, obstacle);
    const QByteArray before("[Soubory]\r\na.log=A\r\n");
    QString path = env->SettingsPath();
    if (obstacle == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (obstacle == "missing") {
        path = env->PathOf("chybi/quoralix.ini");
        SetSettingsFilePathOverride(path);
    } else {
        env->WriteBytes(path, before);
    }
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    OpenSettings(&TForm1::Button3Click, [&] {
        Nastaveni->Shape1->SetBrush(0x00FFFF);
        std::unique_ptr<TFileSizeLimit> limit;
        if (obstacle == "limit")
            limit = std::make_unique<TFileSizeLimit>(rlim_t(before.size()));
        QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton);
    });
    QVERIFY(!Nastaveni->isVisible());
    QCOMPARE(Form1->Color(), TColor(0x00FFFF));
    // The colours and then the sorting option at the close: each write fails.
    const QList<TMessage> messages = env->TakeMessages();
    QVERIFY(!messages.isEmpty());
    for (const TMessage& message : messages) {
        QCOMPARE(message.kind, TMessageKind::Exception);
        QCOMPARE(message.text, QStringLiteral("Unable to write to %1.").arg(path));
    }
    if (obstacle == "folder")
        QVERIFY(QDir(path).isEmpty());
    else if (obstacle == "missing")
        QVERIFY(!QFileInfo::exists(env->PathOf("chybi")));
    else
        QCOMPARE(env->ReadBytes(path), before);

    // Carrying on: once the cause is gone, the same button stores the colours.
    if (obstacle == "folder")
        QVERIFY(QDir(path).removeRecursively());
    else if (obstacle == "missing")
        QVERIFY(QDir().mkpath(env->PathOf("chybi")));
    OpenSettings(&TForm1::Button3Click, [] { QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton); });
    QVERIFY(env->TakeMessages().isEmpty());
    QVERIFY(env->ReadBytes(path).contains("Primarni barva=65535\r\n"));
}

// A settings file that cannot be written: every way of closing the settings
// dialog takes it off the screen first, then each failed write shows its
// box ("OK": the colours, then the sorting option; otherwise the sorting
// option alone).
void TestHostile::settingsFailuresShownAfterClosing_data()
{
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<int>("boxes");
    QTest::newRow("OK") << "OK" << 2;
    QTest::newRow("Storno") << "Storno" << 1;
    QTest::newRow("close box") << "close" << 1;
}

void TestHostile::settingsFailuresShownAfterClosing()
{
    QFETCH(QString, closeBy);
    QFETCH(int, boxes);
    QVERIFY(QDir().mkpath(env->SettingsPath())); // a folder where the file should be
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    QList<bool> dialogShown;
    {
        TRealMessageBoxes real(*env, [&](QMessageBox*) { dialogShown << Nastaveni->isVisible(); });
        OpenSettings(&TForm1::Button3Click, [&] {
            Nastaveni->Shape1->SetBrush(0x00FFFF);
            if (closeBy == "OK")
                QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton);
            else if (closeBy == "Storno")
                QTest::mouseClick(Nastaveni->Button4, Qt::LeftButton);
            else
                Nastaveni->close();
        });
        QVERIFY(QTest::qWaitFor([&] { return real.Shown().size() == boxes; }));
        const QString text = QStringLiteral("Quoralix: Unable to write to %1.").arg(env->SettingsPath());
        QCOMPARE(real.Shown(), QStringList(QList<QString>(boxes, text)));
    }
    QCOMPARE(dialogShown, QList<bool>(boxes, false));
    QCOMPARE(Form1->Color(), TColor(closeBy == "OK" ? 0x00FFFF : clMainDefault));
}

// Something other than a plain settings file of a sensible size where the
// settings file should be: the program starts at once with the defaults
// (nothing blocks, nothing fills the memory), and "OK" says why the colours
// cannot be stored, leaving what stands there as it was.
void TestHostile::settingsFileThatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("message"); // %1 the settings file, %2 the lock file
    const QString unable = QStringLiteral("Unable to write to %1.");
    QTest::newRow("FIFO nobody writes") << "fifo" << unable;
    QTest::newRow("link to a zero device") << "zero" << unable; // a node of the test's own (see MakeDeviceNode)
    QTest::newRow("far larger than any settings file") << "huge" << unable;
    QTest::newRow("folder where the lock file goes")
        << "lock" << QStringLiteral("Nelze zapsat do souboru nastavení „%1“: zámkový soubor „%2“ nelze použít, "
                                    "protože to není obyčejný soubor. Odstraňte ho prosím.");
}

void TestHostile::settingsFileThatIsNoPlainFile()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, message);
    const QString path = env->SettingsPath();
    const QByteArray local = QFile::encodeName(path);
    const QByteArray registry("[Soubory]\r\na.log=A\r\n[Hlavni formular]\r\nPrimarni barva=255\r\n");
    if (obstacle == "fifo") {
        QCOMPARE(::mkfifo(local.constData(), 0644), 0);
    } else if (obstacle == "zero") {
        if (!MakeDeviceNode(env->PathOf("zero"), 1, 5))
            QSKIP("making a device node of the test's own takes root");
        QVERIFY(QFile::link(env->PathOf("zero"), path));
    } else if (obstacle == "huge") {
        env->WriteBytes(path, registry);
        QCOMPARE(::truncate(local.constData(), 64 * 1024 * 1024 + 1), 0); // sparse: costs no disk
    } else {
        env->WriteBytes(path, registry);
        QVERIFY(QDir().mkpath(path + QStringLiteral(".lock")));
    }
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // A registry that is there reads as usual; the others read as missing.
    QCOMPARE(Form1->Color(), TColor(obstacle == "lock" ? 255 : clMainDefault));
    Nastaveni->EnsureBuilt(); // the list as read at start-up
    QCOMPARE(Nastaveni->ListBox1->count(), obstacle == "lock" ? 1 : 0);

    OpenSettings(&TForm1::Button3Click, [] {
        Nastaveni->Shape1->SetBrush(0x00FFFF);
        QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton);
    });
    QCOMPARE(Form1->Color(), TColor(0x00FFFF));
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 2); // the colours, then the sorting option
    for (const TMessage& m : messages) {
        QCOMPARE(m.kind, TMessageKind::Exception);
        QCOMPARE(m.text, message.arg(path, path + QStringLiteral(".lock")));
    }
    const QFileInfo after(path);
    if (obstacle == "zero")
        QVERIFY(after.isSymLink());
    else if (obstacle == "huge")
        QCOMPARE(after.size(), 64 * 1024 * 1024 + 1);
    else if (obstacle == "lock")
        QCOMPARE(env->ReadBytes(path), registry);
    else
        QVERIFY(!after.isFile());
}

// A locale whose short date (Japanese) or decimal separator (Arabic)
// Windows-1250 cannot write: the record is saved all the same, dated
// day.month.year, its value with a decimal comma; the dialog shows the value
// as the locale writes it.
void TestHostile::localeTheCodePageCannotHold_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Japanese short date") << QStringLiteral("%Y年%m月%d日") << "," << "24,7";
    QTest::newRow("Arabic decimal separator") << "%-d.%-m.%Y" << QStringLiteral("\u066B")
                                              << QStringLiteral("24\u066B7");
}

void TestHostile::localeTheCodePageCannotHold()
{
    QFETCH(QString, dateFormat);
    QFETCH(QString, separator);
    QFETCH(QString, shown);
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\na.log=A\r\n");
    env->WriteBytes("a.log", kHeader);
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    FormatSettings().shortDateFormat = dateFormat.toStdString();
    FormatSettings().decimalSeparator = separator.toStdString();
    Compute("180", "80");
    QVERIFY(SaveThroughDialog(0));
    QCOMPARE(UserWindow->Label2->text(), shown);
    QCOMPARE(env->TakeMessages().value(0).text, QStringLiteral("Soubor a.log byl úspěšně aktualizován."));
    QCOMPARE(env->ReadBytes("a.log"), kHeader + "Datum mereni: "
                                          + QDate::currentDate().toString(QStringLiteral("d.M.yyyy")).toLatin1()
                                          + " Namerena hodnota BMI: 24,7\r\n");
}

// "Vytvořit soubor" when the log file cannot be made: the default exception
// box with the log file's message, nothing registered, the list unchanged.
// When the registry is what cannot be written, the log file stays without an
// entry.
void TestHostile::newFileFails_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("logFileMade");

    // Whatever stands at the name is the name taken: a link is never
    // followed to make a file elsewhere.
    const QString taken = QStringLiteral("Soubor s názvem novy již je zaregistrován!");
    QTest::newRow("link leading nowhere in place of the file") << "link" << taken << false;
    QTest::newRow("folder in place of the file") << "folder" << taken << false;
    QTest::newRow("file size limit below the header") << "limit" << "Disk full." << true;
    QTest::newRow("settings file cannot be written") << "settings" << "" << true;
}

void TestHostile::newFileFails()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, message);
    QFETCH(bool, logFileMade);
    const QString taken = QStringLiteral("Soubor s názvem novy již je zaregistrován!");
    const QByteArray before("[Soubory]\r\na.log=A\r\n");
    env->WriteBytes(env->SettingsPath(), before);
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("cil.log"));
    if (obstacle == "link")
        QVERIFY(QFile::link(target, env->PathOf("novy.log")));
    else if (obstacle == "folder")
        QVERIFY(QDir(env->Dir()).mkdir("novy.log"));
    QString settings = env->SettingsPath();
    if (obstacle == "settings") {
        env->WriteBytes("soubor", "x");
        settings = env->PathOf("soubor/quoralix.ini");
        message = QStringLiteral("Unable to write to %1.").arg(settings);
    }
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    if (obstacle == "settings")
        SetSettingsFilePathOverride(settings); // after the list was read from the real file

    OpenSettings(&TForm1::Nastavenprogramu1Click, [&] {
        CreateFileInSettings(QStringLiteral("novy"), [&] {
            std::unique_ptr<TFileSizeLimit> limit;
            if (obstacle == "limit")
                limit = std::make_unique<TFileSizeLimit>(10);
            QTest::mouseClick(CreateUser->BitBtn1, Qt::LeftButton);
        });
        QVERIFY(!CreateUser->isVisible());
        if (obstacle != "settings")
            QCOMPARE(Items(Nastaveni->ListBox1), QStringList{"a.log"});
    });
    const QList<TMessage> messages = env->TakeMessages();
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages[0].kind, message == taken ? TMessageKind::Error : TMessageKind::Exception);
    QCOMPARE(messages[0].text, message);
    QVERIFY(!QFileInfo::exists(target));
    // Only the sorting option, written when the settings dialog closes.
    QCOMPARE(env->ReadBytes(env->SettingsPath()),
             obstacle == "settings" ? before : before + "[Nastaveni programu]\r\nAbecedni razeni=0\r\n");
    QCOMPARE(QFileInfo(env->PathOf("novy.log")).isFile(), logFileMade);
    if (obstacle == "limit") // a file left half-written stays so
        QCOMPARE(env->ReadBytes("novy.log"), kHeader.left(10));
    if (obstacle == "settings")
        QCOMPARE(env->ReadBytes("novy.log"), kHeader);
}

// Files and folders made read-only for the user running the program. Root
// writes them all the same, so as root each row runs again in a copy of
// this test program as nobody.
void TestHostile::readOnlyForTheUser_data()
{
    QTest::addColumn<QString>("readOnly");
    QTest::newRow("log file, save refused") << "log";
    QTest::newRow("working folder, new file refused") << "workdir";
    QTest::newRow("settings file, OK refused") << "settings";
    QTest::newRow("settings folder, file writable, OK writes in place") << "settingsdir";
}

void TestHostile::readOnlyForTheUser()
{
    QFETCH(QString, readOnly);
    if (::geteuid() == 0) {
        const TRunAsNobody copy = RunAsNobody(
            RowArgument(), QByteArray("PASS   : TestHostile::readOnlyForTheUser(") + QTest::currentDataTag() + ")");
        if (!copy.skipped.isEmpty())
            QSKIP(qPrintable(copy.skipped));
        QVERIFY2(copy.passed, copy.output.constData());
        return;
    }

    const QByteArray settingsBefore("[Soubory]\r\na.log=A\r\n");
    env->WriteBytes(env->SettingsPath(), settingsBefore);
    env->WriteBytes("a.log", kHeader);
    const QString settingsDir = QFileInfo(env->SettingsPath()).absolutePath();
    const QString locked = readOnly == "log" ? env->PathOf("a.log")
                     : readOnly == "workdir" ? env->Dir()
                     : readOnly == "settings" ? env->SettingsPath()
                                              : settingsDir;
    // Gives the permissions back whatever happens, or the folder cannot go.
    struct Restore {
        QString path;
        QFileDevice::Permissions permissions;
        ~Restore() { QFile::setPermissions(path, permissions); }
    } const restore{locked, QFile::permissions(locked)};
    QVERIFY(QFile::setPermissions(locked, restore.permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                                    | QFileDevice::WriteGroup | QFileDevice::WriteOther)));

    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    if (readOnly == "log") {
        Compute("180", "80");
        QVERIFY(SaveThroughDialog(0));
        const QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Error);
        QCOMPARE(messages[0].text, QStringLiteral("Chyba, do souboru a.log se nepodařilo zapsat!"));
    } else if (readOnly == "workdir") {
        // Only the settings dialog's sorting option is written, and not
        // into the working folder.
        OpenSettings(&TForm1::Nastavenprogramu1Click, [] {
            CreateFileInSettings(QStringLiteral("novy"));
            QCOMPARE(Items(Nastaveni->ListBox1), QStringList{"a.log"});
        });
        const QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Exception);
        QCOMPARE(messages[0].text, QStringLiteral("File access denied."));
        QVERIFY(!env->Exists("novy.log"));
        QVERIFY(!env->ReadBytes(env->SettingsPath()).contains("novy"));
    } else {
        OpenSettings(&TForm1::Button3Click, [] {
            Nastaveni->Shape1->SetBrush(0x00FFFF);
            QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton);
        });
        QCOMPARE(Form1->Color(), TColor(0x00FFFF));
        const QList<TMessage> messages = env->TakeMessages();
        if (readOnly == "settings") {
            QVERIFY(!messages.isEmpty());
            for (const TMessage& message : messages)
                QCOMPARE(message.text, QStringLiteral("Unable to write to %1.").arg(env->SettingsPath()));
            QCOMPARE(env->ReadBytes(env->SettingsPath()), settingsBefore);
        } else {
            // No lock and no temporary file can be made beside it, so the
            // file is written where it stands.
            QVERIFY(messages.isEmpty());
            QVERIFY(env->ReadBytes(env->SettingsPath()).startsWith(settingsBefore + "[Hlavni formular]\r\n"
                                                                   "Primarni barva=65535\r\n"));
        }
        QCOMPARE(QDir(settingsDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(env->SettingsPath()).fileName()});
    }
    QCOMPARE(env->ReadBytes("a.log"), kHeader);
}

QTEST_MAIN(TestHostile)
#include "tst_ui_hostile.moc"
