// The program under a file-size limit (ulimit -f): a write that would cross
// it must fail like a full disk, with the window's own message, and leave
// the file whole. By default the kernel kills a process that writes beyond
// its limit (SIGXFSZ), so the program has to say otherwise from its start.
// Each row runs in a copy of this test program started with the limit and
// SIGXFSZ at its default, which starts the program as main() does.

#include "TestSupport.h"

#include "Application.h"
#include "Shape.h"
#include "Unit1.h"
#include "Unit4.h"
#include "Unit5.h"
#include "UserLocale.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// The limit of the child copy: far above anything the start-up writes, and
// 10 bytes above the two files the rows fill up to it, too little for a
// record or a new settings entry.
constexpr rlim_t kSizeLimit = 256 * 1024;
const char* const kChildVariable = "QUORALIX_TEST_SIZE_LIMITED";

// A file of exactly `size` bytes: `head`, then `line` as often as it fits,
// then a line of blanks.
QByteArray FileOfSize(const QByteArray& head, const QByteArray& line, qsizetype size)
{
    QByteArray bytes = head;
    while (bytes.size() + line.size() + 2 <= size)
        bytes += line;
    return bytes + QByteArray(size - bytes.size() - 2, ' ') + "\r\n";
}

} // namespace

class TestDataSafety : public QObject {
    Q_OBJECT

private slots:
    void fileSizeLimit_data();
    void fileSizeLimit();
};

void TestDataSafety::fileSizeLimit_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("a record saved into a log at the limit") << "save";
    QTest::newRow("colours stored by the settings dialog at the limit") << "settings";
}

void TestDataSafety::fileSizeLimit()
{
    QFETCH(QString, action);
    if (!qEnvironmentVariableIsSet(kChildVariable)) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{kSizeLimit, kSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        child.start(QCoreApplication::applicationFilePath(), {RowArgument()});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("the program was killed by signal %1\n").arg(child.exitCode())
                            + QString::fromUtf8(output)));
        QVERIFY2(child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains(QByteArray("PASS   : TestDataSafety::fileSizeLimit(") + QTest::currentDataTag() + ")"),
                 output.constData());
        return;
    }

    // The copy: the limit is set and nothing ignores SIGXFSZ yet.
    struct sigaction current{};
    QCOMPARE(::sigaction(SIGXFSZ, nullptr, &current), 0);
    QVERIFY(current.sa_handler == SIG_DFL);
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    QCOMPARE(limit.rlim_cur, kSizeLimit);

    TTestEnvironment env;
    const QByteArray settings = FileOfSize("[Soubory]\r\na.log=Jan Nov\xe1k\r\n", "osoba.log=Jan Nov\xe1k\r\n",
                                           kSizeLimit - 10);
    env.WriteBytes(env.SettingsPath(), settings);
    const QByteArray log = FileOfSize(NovakHeader(), "Datum mereni: 5.3.2007 Namerena hodnota BMI: 24,7\r\n",
                                      kSizeLimit - 10);
    env.WriteBytes("a.log", log);
    StartApplication();
    struct Windows {
        ~Windows() { DestroyApplicationWindows(); }
    } const windows;
    FormatSettings() = TFormatSettings::Czech();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));

    if (action == "save") {
        Compute("180", "80");
        QVERIFY(SaveThroughDialog(0));
        const QList<TMessage> messages = env.TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Error);
        QCOMPARE(messages[0].text, QStringLiteral("Chyba, do souboru a.log se nepodařilo zapsat!"));
    } else {
        auto ran = WhenModal(QStringLiteral("Nastaveni"), [&](QWidget*) {
            Nastaveni->Shape1->SetBrush(0x00FFFF);
            QTest::mouseClick(Nastaveni->Button3, Qt::LeftButton);
        });
        Form1->Button3Click();
        QVERIFY(*ran);
        // The colours apply for this run; each write (the colours, then the
        // sorting option as the dialog closes) says it failed.
        QCOMPARE(Form1->Color(), TColor(0x00FFFF));
        const QList<TMessage> messages = env.TakeMessages();
        QVERIFY(!messages.isEmpty());
        for (const TMessage& message : messages) {
            QCOMPARE(message.kind, TMessageKind::Exception);
            QCOMPARE(message.text, QStringLiteral("Unable to write to %1.").arg(env.SettingsPath()));
        }
    }
    QCOMPARE(env.ReadBytes(env.SettingsPath()), settings);
    QCOMPARE(env.ReadBytes("a.log"), log);
}

QTEST_MAIN(TestDataSafety)
#include "tst_ui_datasafety.moc"
