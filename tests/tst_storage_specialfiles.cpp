// What stands at a settings or log file's name need not be a file: a FIFO
// (opening one waits for its other end), a folder, a device (which reads
// without end or swallows every write), a socket. Every operation must
// answer at once as for a file it cannot use, and leave the thing alone.

#include "Errors.h"
#include "IniFile.h"
#include "LogFile.h"
#include "StorageTestSupport.h"

#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const QString kIniName = QStringLiteral("Quoralix.ini");
const QString kLogName = QStringLiteral("x.log");
const TFormatSettings kCzech = TFormatSettings::Czech();
const QDate kMarch5 = QDate(2007, 3, 5);

} // namespace

class TestSpecialFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyOperationRefuses_data();
    void everyOperationRefuses();
    void linkToFileKeepsWorking();

private:
    std::unique_ptr<TScratchDir> m_dir;
};

void TestSpecialFiles::init()
{
    m_dir = std::make_unique<TScratchDir>();
    QVERIFY(m_dir->isValid());
}

void TestSpecialFiles::cleanup()
{
    m_dir.reset();
}

void TestSpecialFiles::everyOperationRefuses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operation");

    // The devices are nodes of the test's own (see MakeDeviceNode).
    const QStringList kinds{"FIFO", "FIFO open at both ends", "folder", "link to a zero device",
                            "link to a null device", "socket"};
    const QStringList operations{"settings read",   "settings list",   "settings exists", "settings write",
                                 "settings delete", "log exists",      "log create",      "log append",
                                 "log read",        "log read text",   "log delete"};
    for (const QString& kind : kinds)
        for (const QString& operation : operations)
            QTest::addRow("%s: %s", qPrintable(kind), qPrintable(operation)) << kind << operation;
}

void TestSpecialFiles::everyOperationRefuses()
{
    QFETCH(QString, kind);
    QFETCH(QString, operation);
    const bool settings = operation.startsWith("settings");
    const QString name = settings ? kIniName : kLogName;
    const QString path = m_dir->filePath(name);
    const QByteArray local = QFile::encodeName(path);
    const QString device = m_dir->filePath("devices/node");

    int bothEnds = -1;
    if (kind.startsWith("FIFO")) {
        QCOMPARE(::mkfifo(local.constData(), 0666), 0);
        // A reader and a writer of our own: opening then succeeds, and only
        // the kind of file can stop a read that would wait for data or a
        // write that would fill the pipe.
        if (kind == "FIFO open at both ends")
            QVERIFY((bothEnds = ::open(local.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) >= 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind.startsWith("link to ")) {
        QVERIFY(QDir().mkdir("devices"));
        if (!MakeDeviceNode(device, 1, kind.contains("zero") ? 5 : 3))
            QSKIP("making a device node of the test's own takes root");
        QVERIFY(QFile::link(device, path));
    } else if (kind == "socket") {
        QVERIFY(MakeSocket(path));
    }
    const std::unique_ptr<int, void (*)(int*)> closeEnds(&bothEnds, [](int* fd) {
        if (*fd >= 0)
            ::close(*fd);
    });
    const mode_t before = KindAt(path);
    const QStringList entries = m_dir->entries();

    TIniFile ini(path);
    const TAlarm alarm(20);
    const auto expectInOut = [&](const std::function<void()>& call, bool exists) {
        try {
            call();
            QFAIL("the operation succeeded");
        } catch (const EInOutError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("File access denied"));
            QCOMPARE(e.code, 5);
            QCOMPARE(dynamic_cast<const ELogFileExists*>(&e) != nullptr, exists);
        }
    };
    if (operation == "settings read") {
        QCOMPARE(ini.ReadString("Soubory", "a.log", "<missing>"), QStringLiteral("<missing>"));
        QCOMPARE(ini.ReadInteger("Hlavni formular", "Primarni barva", 12639424), 12639424);
    } else if (operation == "settings list") {
        QCOMPARE(ini.ReadSection("Soubory"), QStringList());
    } else if (operation == "settings exists") {
        QVERIFY(!ini.SectionExists("Soubory"));
    } else if (operation == "settings write") {
        try {
            ini.WriteString("Soubory", "a.log", "A");
            QFAIL("the write succeeded");
        } catch (const EIniFileException& e) {
            QCOMPARE(QString::fromUtf8(e.what()), "Unable to write to " + path);
        }
    } else if (operation == "settings delete") {
        ini.DeleteKey("Soubory", "a.log");
    } else if (operation == "log exists") {
        QVERIFY(!LogFileExists(name));
    } else if (operation == "log create") {
        expectInOut([&] { CreateLogFile(name, "A", "B"); }, true);
    } else if (operation == "log append") {
        expectInOut([&] { AppendRecord(name, "22,9", kCzech, kMarch5); }, false);
    } else if (operation == "log read") {
        expectInOut([&] { ReadLogFile(name); }, false);
    } else if (operation == "log read text") {
        expectInOut([&] { ReadLogText(name); }, false);
    } else if (operation == "log delete") {
        QCOMPARE(DeleteLogFile(name),
                 before == S_IFLNK ? TDeleteOutcome::Trashed : TDeleteOutcome::NotDeleted);
    }

    // A link in a log file's place goes with the log file, into the trash
    // as a link; what it leads to stays. Nothing else moves, and nothing is
    // left beside it.
    if (operation == "log delete" && before == S_IFLNK) {
        QCOMPARE(KindAt(path), mode_t(0));
        QCOMPARE(KindAt(m_dir->trashPath() + "/files/" + name), mode_t(S_IFLNK));
        QCOMPARE(KindAt(device), mode_t(S_IFCHR));
        return;
    }
    QCOMPARE(KindAt(path), before);
    QCOMPARE(m_dir->entries(), entries);
    if (kind == "folder")
        QVERIFY(QDir(path).isEmpty());
}

// A link to a regular file stands for that file: read, written, appended
// to, with the link left in place (the settings file is replaced through a
// rename, which must land on the file, not on the link).
void TestSpecialFiles::linkToFileKeepsWorking()
{
    QVERIFY(QDir().mkdir("data"));
    const QByteArray settings("[Soubory]\r\na.log=A\r\n");
    QVERIFY(WriteBytes("data/settings.ini", settings));
    QVERIFY(QFile::link("data/settings.ini", kIniName));
    QVERIFY(WriteBytes("data/x.log", "old\r\n"));
    QVERIFY(QFile::link("data/x.log", kLogName));

    TIniFile ini(m_dir->filePath(kIniName));
    QCOMPARE(ini.ReadSection("Soubory"), QStringList{"a.log"});
    ini.WriteString("Soubory", "b.log", "B");
    ini.DeleteKey("Soubory", "a.log");
    QCOMPARE(ReadBytes("data/settings.ini"), QByteArray("[Soubory]\r\nb.log=B\r\n"));
    QVERIFY(QFileInfo(kIniName).isSymLink());

    QVERIFY(LogFileExists(kLogName));
    AppendRecord(kLogName, "22,9", kCzech, kMarch5);
    QCOMPARE(ReadLogFile(kLogName), (QStringList{"old", "Datum mereni: 5.3.2007 Namerena hodnota BMI: 22,9"}));
    QVERIFY_THROWS_EXCEPTION(ELogFileExists, CreateLogFile(kLogName, "A", "B"));
    QCOMPARE(ReadBytes("data/x.log"), QByteArray("old\r\nDatum mereni: 5.3.2007 Namerena hodnota BMI: 22,9\r\n"));
    QCOMPARE(DeleteLogFile(kLogName), TDeleteOutcome::Trashed);
    QVERIFY(!QFileInfo(kLogName).isSymLink());
    QCOMPARE(QDir("data").entryList(QDir::Files), (QStringList{"settings.ini", "x.log"}));
    QCOMPARE(m_dir->entries(), (QStringList{kIniName, "data"}));
}

QTEST_GUILESS_MAIN(TestSpecialFiles)
#include "tst_storage_specialfiles.moc"
