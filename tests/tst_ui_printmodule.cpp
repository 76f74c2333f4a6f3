// The printing module as the program finds it on disk: only the module this
// build made is loaded; anything else in its place (cut short, changed,
// foreign, garbage, a FIFO, a folder) is refused before it is loaded, with
// the box that a missing module gets, naming the file.
#include "TestSupport.h"

#include "Printing.h"
#include "Unit1.h"
#include "Unit8.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString kNotLoaded = QStringLiteral("Tisk není k dispozici: modul libquoralix_print.so se nepodařilo načíst.");

QByteArray BuiltModule() { return ReadBytes(QStringLiteral(QUORALIX_PRINT_MODULE_PATH)); }

} // namespace

class TestPrintModule : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The last row loads the module; every row before it must not.
    void onlyTheBuiltModuleIsLoaded_data();
    void onlyTheBuiltModuleIsLoaded();

private:
    std::unique_ptr<TTestEnvironment> env;
};

void TestPrintModule::init()
{
    env = std::make_unique<TTestEnvironment>();
    env->WriteBytes(env->SettingsPath(), "[Soubory]\r\nnovak.log=Jan Novak\r\n");
    env->WriteBytes("novak.log", NovakHeader() + "Datum mereni: 5.3.2007 Namerena hodnota BMI: 22,9\r\n");
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestPrintModule::cleanup()
{
    SetPrintModulePathOverride(QString());
    env.reset();
}

void TestPrintModule::onlyTheBuiltModuleIsLoaded_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("reason"); // after "Soubor <path>"; empty: nothing more is said

    const QString notOurs = QStringLiteral(" není modul tisku tohoto programu: je poškozený, neúplný nebo cizí.");
    const QString notRegular = QStringLiteral(" není běžný soubor.");
    QTest::newRow("missing") << "missing" << "";
    QTest::newRow("garbage") << "garbage" << notOurs;
    QTest::newRow("copy cut short") << "truncated" << notOurs;
    QTest::newRow("one byte changed, same size") << "changed" << notOurs;
    QTest::newRow("foreign library with the entry point") << "foreign" << notOurs;
    QTest::newRow("FIFO") << "fifo" << notRegular;
    QTest::newRow("folder") << "folder" << notRegular;
    QTest::newRow("copy of the module as built, elsewhere") << "copy" << "";
}

void TestPrintModule::onlyTheBuiltModuleIsLoaded()
{
    QFETCH(QString, content);
    QFETCH(QString, reason);
    const QByteArray built = BuiltModule();
    QVERIFY(built.size() > 4096);
    const QString module = env->PathOf("modul/libquoralix_print.so");
    QVERIFY(QDir().mkpath(env->PathOf("modul")));
    if (content == "garbage")
        QVERIFY(WriteBytes(module, QByteArray("not a library\n").repeated(100)));
    else if (content == "truncated")
        QVERIFY(WriteBytes(module, built.left(built.size() / 2)));
    else if (content == "changed") {
        QByteArray changed = built;
        changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x01);
        QVERIFY(WriteBytes(module, changed));
    } else if (content == "foreign")
        QVERIFY(WriteBytes(module, ReadBytes(QStringLiteral(QUORALIX_FOREIGN_MODULE_PATH))));
    else if (content == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(module).constData(), 0644), 0);
    else if (content == "folder")
        QVERIFY(QDir().mkdir(module));
    else if (content == "copy")
        QVERIFY(WriteBytes(module, built));
    SetPrintModulePathOverride(module);

    Form1->Vyvoj1->trigger();
    QVERIFY(Vyvoj && QTest::qWaitForWindowExposed(Vyvoj));
    QVERIFY(Vyvoj->Button2->isEnabled());
    // The module, once loaded, shows the print dialog, which is cancelled.
    // A file wrongly taken for it ends the test program by the alarm instead
    // (its print dialog would wait for an answer, a FIFO forever for a
    // writer), when it does not end it at once.
    std::shared_ptr<bool> printDialog;
    if (content == "copy")
        printDialog = WhenModal(QStringLiteral("PrintDialog"), [](QWidget* dialog) { dialog->close(); });
    {
        const TAlarm alarm(120);
        QTest::mouseClick(Vyvoj->Button2, Qt::LeftButton);
    }
    const QList<TMessage> messages = env->TakeMessages();
    QVERIFY(!qEnvironmentVariableIsSet("QUORALIX_FOREIGN_MODULE_LOADED"));
    if (content == "copy") {
        QVERIFY(*printDialog);
        QVERIFY(messages.isEmpty());
        return;
    }
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Error);
    QCOMPARE(messages[0].text,
             reason.isEmpty() ? kNotLoaded
                              : kNotLoaded + QStringLiteral(" Soubor ") + QDir::toNativeSeparators(module) + reason);
    QVERIFY(Vyvoj->isVisible());
}

QTEST_MAIN(TestPrintModule)
#include "tst_ui_printmodule.moc"
