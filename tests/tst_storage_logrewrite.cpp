// Changing what a log file holds: the record-level edits on its bytes, and
// the rewrite that puts the result in place, against a file changed
// meanwhile, a second copy saving records at the same moment, failing
// calls and a process killed at any moment.

#include "Errors.h"
#include "LogFile.h"
#include "LogFormat.h"
#include "LogRewrite.h"
#include "StorageTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLog = QStringLiteral("novak.log");
const TFormatSettings kCzech = TFormatSettings::Czech();

QByteArray Record(const QByteArray& date, const QByteArray& value)
{
    return "Datum mereni: " + date + " Namerena hodnota BMI: " + value;
}

// A log of `count` records, one a day from 1 January 2024 (so in date
// order), with a note no record is made of after the tenth.
QByteArray LongLog(int count)
{
    QByteArray bytes = NovakHeader();
    for (int i = 0; i < count; ++i) {
        const QDate date = QDate(2024, 1, 1).addDays(i);
        bytes += Record(QByteArray::number(date.day()) + "." + QByteArray::number(date.month()) + ".2024",
                        QByteArray::number(20 + i % 10) + ",5")
                 + "\r\n";
        if (i == 9)
            bytes += Cp1250("poznámka k měření\r\n");
    }
    return bytes;
}

// The two versions the rewriting child moves the file between: the second
// has one early record corrected to a longer value and one record more near
// the start, so that going from one to the other moves every later byte,
// forwards or backwards, over several pages.
QByteArray VersionA() { return LongLog(400); }
QByteArray VersionB()
{
    QByteArray bytes = ReplaceRecordLine(VersionA(), 12, {QDate(2024, 1, 4), QStringLiteral("123,45678")}, kCzech);
    return InsertRecordLines(bytes, {{QDate(2024, 1, 2), QStringLiteral("21")}}, kCzech);
}

// What a rewrite in place may leave when it is killed (see WriteOver): the
// old bytes up to some point and the new ones from that point on, in the
// order that keeps every old byte: a file that grows gets its new end first
// (possibly cut short) and then the rest from the back; one that shrinks,
// padded with line ends to its old length, from the front, and is cut to
// length last.
bool LeftByKilledRewriteInPlace(const QByteArray& file, const QByteArray& old, const QByteArray& now)
{
    if (file == old || file == now)
        return true;
    // The longest prefix of `file` that `a` has, and the first offset from
    // which `file` runs on as `b` does at the same offsets.
    const auto prefix = [&](const QByteArray& a) {
        qsizetype n = 0;
        while (n < file.size() && n < a.size() && file[n] == a[n])
            ++n;
        return n;
    };
    const auto suffixFrom = [&](const QByteArray& b) {
        qsizetype from = std::min(file.size(), b.size());
        if (file.size() > b.size())
            return file.size() + 1; // runs beyond b: never
        while (from > 0 && file[from - 1] == b[from - 1])
            --from;
        return from;
    };
    if (now.size() > old.size()) {
        // old[0, q) + now[q, r), with q the old end or r the new end.
        const qsizetype oldPart = prefix(old);
        const qsizetype newFrom = suffixFrom(now);
        if (file.size() == now.size())
            return newFrom <= std::min(oldPart, old.size());
        return file.size() > old.size() && oldPart >= old.size() && newFrom <= old.size();
    }
    // (now + line ends)[0, q) + old[q, end): the old length throughout.
    QByteArray padded = now;
    while (padded.size() < old.size())
        padded += padded.size() + 1 < old.size() ? "\r\n" : "\n";
    if (file.size() != old.size())
        return false;
    return suffixFrom(old) <= prefix(padded);
}

// Acting as another user takes root and setpriv.
bool CanActAsNobody()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty();
}

// A copy of this test program as a child, as user nobody if asked, with
// its working folder and what it is to do (see RunChild) in the
// environment.
void StartChild(QProcess& child, const QString& folder, const QString& task, int count, bool asNobody,
                const QString& cut = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORALIX_TEST_LOG_TASK"), task);
    env.insert(QStringLiteral("QUORALIX_TEST_LOG_COUNT"), QString::number(count));
    if (!cut.isEmpty())
        env.insert(QStringLiteral("QUORALIX_TEST_LOG_CUT"), cut);
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(folder);
    if (asNobody)
        child.start(QStandardPaths::findExecutable("setpriv"),
                    {"--reuid=nobody", "--regid=nogroup", "--clear-groups", QCoreApplication::applicationFilePath()});
    else
        child.start(QCoreApplication::applicationFilePath(), {});
}

// The children. "append": saves `count` records, their values 1, 2, ...
// "rewrite": moves the file from whatever it holds to version A, then
// between B and A, `count` times (0: until it is killed), saying before each
// rewrite which version it is about to write. With QUORALIX_TEST_LOG_CUT
// set to "<call>:<pages>", the child dies by SIGKILL inside its pwrite()
// call number <call>, once the kernel would have copied the first <pages>
// pages of it, as a process killed within a write stops.
int RunChild(const QString& task, int count)
{
    static int cutCall = 0;
    static int cutPages = 0;
    if (const QStringList cut = qEnvironmentVariable("QUORALIX_TEST_LOG_CUT").split(u':'); cut.size() == 2) {
        cutCall = cut[0].toInt();
        cutPages = cut[1].toInt();
        g_fileCalls.pwrite = [](int fd, const void* data, size_t size, off_t offset) -> ssize_t {
            static int calls = 0;
            if (++calls != cutCall)
                return kSystemFileCalls.pwrite(fd, data, size, offset);
            const off_t page = ::sysconf(_SC_PAGESIZE);
            const off_t stop = std::min<off_t>((offset / page + cutPages) * page, offset + off_t(size));
            if (stop > offset)
                kSystemFileCalls.pwrite(fd, data, size_t(stop - offset), offset);
            ::raise(SIGKILL);
            return -1;
        };
    }
    try {
        if (task == QLatin1String("append")) {
            std::puts("ready");
            std::fflush(stdout);
            for (int i = 1; i <= count; ++i)
                AppendRecord(kLog, QString::number(i), kCzech, QDate(2024, 6, 1));
            return 0;
        }
        if (task == QLatin1String("rewrite")) {
            const QByteArray a = VersionA();
            const QByteArray b = VersionB();
            std::puts("ready");
            std::fflush(stdout);
            for (int i = 0; count == 0 || i < count; ++i) {
                const TLogSnapshot snapshot = ReadLogSnapshot(kLog);
                const bool toB = snapshot.bytes == a;
                std::puts(toB ? "B" : "A");
                std::fflush(stdout);
                RewriteLogFile(kLog, snapshot, toB ? b : a);
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}

// The values of the records in file order.
QStringList Values(const QByteArray& bytes)
{
    QStringList values;
    for (const TLogRecord& record : ParseLogContents(bytes, kCzech).records)
        values << record.valueText;
    return values;
}

mode_t PermissionsOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<TNewRecord>)
Q_DECLARE_METATYPE(std::vector<qsizetype>)

class TestLogRewrite : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void edits_data();
    void edits();
    void inserts_data();
    void inserts();
    void editOutsideTheFile();

    void rewriteReplacesTheFile_data();
    void rewriteReplacesTheFile();
    void fileChangedMeanwhile_data();
    void fileChangedMeanwhile();
    void failedRewriteKeepsTheFile_data();
    void failedRewriteKeepsTheFile();

    void recordsSavedMeanwhileSurvive();
    void rewriteInPlaceCutAtEveryPage();
    void rewriteKilledAtRandomMoments_data();
    void rewriteKilledAtRandomMoments();

private:
    // The log in a folder that only root may create files in, writable by
    // nobody; empty when that cannot be made.
    QString FolderTakingNoNewFiles(const QByteArray& bytes);
    std::unique_ptr<TScratchDir> m_dir;
};

void TestLogRewrite::init()
{
    m_dir = std::make_unique<TScratchDir>();
    QVERIFY(m_dir->isValid());
}

void TestLogRewrite::cleanup() { m_dir.reset(); }

// Replacing, deleting and putting back one line: only that line changes,
// whatever the other lines hold and however they end.
void TestLogRewrite::edits_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("edit"); // "replace", "delete", "insert"
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("after");

    const QByteArray h = NovakHeader(); // nine lines: records from line 9
    const QByteArray r1 = Record("1.2.2024", "22,9");
    const QByteArray r2 = Record("2.2.2024", "23");
    const QByteArray fixed = Record("2.2.2024", "24,1"); // what "replace" writes
    const QByteArray note = Cp1250("nečitelný řádek");

    QTest::newRow("correct a record") << h + r1 + "\r\n" + r2 + "\r\n" << "replace" << 10
                                      << h + r1 + "\r\n" + fixed + "\r\n";
    QTest::newRow("correct a record among unreadable lines")
        << h + note + "\r\n" + r2 + "\r\n" + note + "\r\n" << "replace" << 10
        << h + note + "\r\n" + fixed + "\r\n" + note + "\r\n";
    QTest::newRow("correct keeps the line's own line end")
        << h + r1 + "\n" + r2 + "\r" + note << "replace" << 10 << h + r1 + "\n" + fixed + "\r" + note;
    QTest::newRow("correct the last line, without a line end")
        << h + r1 + "\r\n" + r2 << "replace" << 10 << h + r1 + "\r\n" + fixed;
    QTest::newRow("delete a record") << h + r1 + "\r\n" + note + "\n" + r2 + "\r\n" << "delete" << 9
                                     << h + note + "\n" + r2 + "\r\n";
    QTest::newRow("delete a record ending in a lone CR") << h + r1 + "\r" + r2 + "\n" << "delete" << 9
                                                        << h + r2 + "\n";
    QTest::newRow("delete the last line, without a line end")
        << h + r1 + "\n" + r2 << "delete" << 10 << h + r1 + "\n";
    QTest::newRow("put a line back with its own line end") << h + r2 + "\r\n" << "insert" << 9
                                                          << h + r1 + "\n" + r2 + "\r\n";
    QTest::newRow("put a line back after a last line without a line end")
        << h + r2 << "insert" << 10 << h + r2 + "\r\n" + r1 + "\n";
}

void TestLogRewrite::edits()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, edit);
    QFETCH(int, line);
    QFETCH(QByteArray, after);
    QByteArray result;
    if (edit == "replace")
        result = ReplaceRecordLine(before, line, {QDate(2024, 2, 2), QStringLiteral("24,1")}, kCzech);
    else if (edit == "delete")
        result = DeleteLine(before, line);
    else
        result = InsertLine(before, line, Record("1.2.2024", "22,9") + "\n");
    QCOMPARE(result, after);
}

// Records brought in go where the dates put them; everything else stays
// where it was, byte for byte.
void TestLogRewrite::inserts_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<std::vector<TNewRecord>>("records");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<std::vector<qsizetype>>("lines"); // of the new records in `after`

    const QByteArray h = NovakHeader();
    const QByteArray jan1 = Record("1.1.2024", "20");
    const QByteArray jan10 = Record("10.1.2024", "21");
    const QByteArray note = Cp1250("poznámka");
    const auto r = [](int day, const char* value) { return TNewRecord{QDate(2024, 1, day), value}; };
    const auto line = [](int day, const char* value) {
        return Record(QByteArray::number(day) + ".1.2024", value) + "\r\n";
    };

    QTest::newRow("between two records, after a note that follows the first")
        << h + jan1 + "\r\n" + note + "\r\n" + jan10 + "\n" << std::vector{r(5, "30")}
        << h + jan1 + "\r\n" + note + "\r\n" + line(5, "30") + jan10 + "\n" << std::vector<qsizetype>{11};
    QTest::newRow("after the records of the same day")
        << h + jan1 + "\r\n" + jan1 + "\r\n" + jan10 + "\r\n" << std::vector{r(1, "30")}
        << h + jan1 + "\r\n" + jan1 + "\r\n" + line(1, "30") + jan10 + "\r\n" << std::vector<qsizetype>{11};
    QTest::newRow("earlier than every record: before the first, after the header")
        << h + jan10 + "\r\n" << std::vector{r(2, "30")} << h + line(2, "30") + jan10 + "\r\n"
        << std::vector<qsizetype>{9};
    QTest::newRow("later than every record: at the end, after a trailing note")
        << h + jan1 + "\r\n" + note + "\r\n" << std::vector{r(20, "30")}
        << h + jan1 + "\r\n" + note + "\r\n" + line(20, "30") << std::vector<qsizetype>{11};
    QTest::newRow("a last line without a line end gets one")
        << h + jan1 << std::vector{r(20, "30")} << h + jan1 + "\r\n" + line(20, "30") << std::vector<qsizetype>{10};
    QTest::newRow("a file with no records: at the end") << h << std::vector{r(3, "30")} << h + line(3, "30")
                                                        << std::vector<qsizetype>{9};
    QTest::newRow("several for one place: by date, one day's in the order given")
        << h + jan1 + "\r\n" + jan10 + "\r\n" << std::vector{r(7, "31"), r(3, "32"), r(7, "33"), r(12, "34")}
        << h + jan1 + "\r\n" + line(3, "32") + line(7, "31") + line(7, "33") + jan10 + "\r\n" + line(12, "34")
        << std::vector<qsizetype>{11, 10, 12, 14};
}

void TestLogRewrite::inserts()
{
    QFETCH(QByteArray, before);
    QFETCH(std::vector<TNewRecord>, records);
    QFETCH(QByteArray, after);
    QFETCH(std::vector<qsizetype>, lines);
    std::vector<qsizetype> placed;
    QCOMPARE(InsertRecordLines(before, records, kCzech, &placed), after);
    QCOMPARE(placed, lines);
}

void TestLogRewrite::editOutsideTheFile()
{
    const QByteArray bytes = NovakHeader() + Record("1.1.2024", "20") + "\r\n";
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, DeleteLine(bytes, 10));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, ReplaceLine(bytes, -1, "x"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, InsertLine(bytes, 11, "x"));
    QCOMPARE(InsertLine(bytes, 10, "x"), bytes + "x\r\n");
}

// The new content in a new file renamed into place: the old file's
// permission bits kept, a link left a link with the file it leads to
// replaced, nothing left beside it.
void TestLogRewrite::rewriteReplacesTheFile_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a log file") << false;
    QTest::newRow("a link to a log file elsewhere") << true;
}

void TestLogRewrite::rewriteReplacesTheFile()
{
    QFETCH(bool, throughLink);
    const QByteArray before = LongLog(20);
    const QString file = throughLink ? m_dir->filePath("data/novak.log") : m_dir->filePath(kLog);
    if (throughLink) {
        QVERIFY(QDir().mkdir("data"));
        QVERIFY(QFile::link(file, kLog));
    }
    QVERIFY(WriteBytes(file, before));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const quint64 inode = InodeOf(file);
    const QStringList entries = m_dir->entries();

    const TLogSnapshot snapshot = ReadLogSnapshot(kLog);
    QCOMPARE(snapshot.bytes, before);
    QCOMPARE(snapshot.size, before.size());
    QCOMPARE(quint64(snapshot.inode), inode);
    const QByteArray after = DeleteLine(ReplaceRecordLine(before, 12, {QDate(2024, 1, 4), "30"}, kCzech), 9);
    RewriteLogFile(kLog, snapshot, after);

    QCOMPARE(ReadBytes(file), after);
    QVERIFY(InodeOf(file) != inode);
    QCOMPARE(PermissionsOf(file), mode_t(0640));
    QCOMPARE(QFileInfo(kLog).isSymLink(), throughLink);
    QCOMPARE(m_dir->entries(), entries);
    if (throughLink)
        QCOMPARE(QDir("data").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"novak.log"});
}

// A file that does not hold what was read is not written over: a record
// saved meanwhile (by a second running copy), a byte changed by hand
// without changing the size, a file put there anew. The file stays exactly
// as it was, and a rewrite from a new reading goes through.
void TestLogRewrite::fileChangedMeanwhile_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("record saved meanwhile") << "append";
    QTest::newRow("one byte changed, the size kept") << "byte";
    QTest::newRow("replaced by another file") << "replace";
}

void TestLogRewrite::fileChangedMeanwhile()
{
    QFETCH(QString, change);
    const QByteArray before = LongLog(5);
    QVERIFY(WriteBytes(kLog, before));
    const TLogSnapshot snapshot = ReadLogSnapshot(kLog);
    if (change == "append") {
        AppendRecord(kLog, "25", kCzech, QDate(2024, 2, 1));
    } else if (change == "byte") {
        QByteArray changed = before;
        changed[changed.size() - 4] = '7';
        QVERIFY(WriteBytes(kLog, changed));
    } else {
        QVERIFY(WriteBytes("jiny.log", before + "x\r\n"));
        QCOMPARE(::rename("jiny.log", "novak.log"), 0);
    }
    const QByteArray changed = ReadBytes(kLog);
    QVERIFY(changed != before);

    const QByteArray edited = DeleteLine(before, 9);
    try {
        RewriteLogFile(kLog, snapshot, edited);
        QFAIL("the changed file was written over");
    } catch (const ELogFileChanged& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("se od načtení změnil")), e.what());
    }
    QCOMPARE(ReadBytes(kLog), changed);
    QCOMPARE(m_dir->entries(), QStringList{kLog});

    const TLogSnapshot again = ReadLogSnapshot(kLog);
    RewriteLogFile(kLog, again, DeleteLine(again.bytes, 9));
    QCOMPARE(ReadBytes(kLog), DeleteLine(changed, 9));
}

// A rewrite that fails at any step leaves the old file as it was and
// nothing beside it; interrupted calls are made again.
void TestLogRewrite::failedRewriteKeepsTheFile_data()
{
    QTest::addColumn<int>("call"); // TFileFault::Call
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message"); // empty: written

    const QString ioError = QStringLiteral("I/O error %1").arg(EIO);
    QTest::newRow("sync fails") << int(TFileFault::Fsync) << EIO << ioError;
    QTest::newRow("write fails") << int(TFileFault::Write) << EIO << ioError;
    QTest::newRow("disk full within the write") << int(TFileFault::Write) << 0 << QStringLiteral("Disk full");
    QTest::newRow("rename fails") << int(TFileFault::Rename) << EIO << ioError;
    QTest::newRow("open interrupted") << int(TFileFault::Open) << EINTR << QString();
    QTest::newRow("sync interrupted") << int(TFileFault::Fsync) << EINTR << QString();
}

void TestLogRewrite::failedRewriteKeepsTheFile()
{
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, message);
    const QByteArray before = LongLog(100);
    QVERIFY(WriteBytes(kLog, before));
    const TLogSnapshot snapshot = ReadLogSnapshot(kLog);
    const QByteArray after = DeleteLine(before, 15);
    {
        const TFileFault fault(TFileFault::Call(call), error, 1, error == EINTR ? 3 : 1 << 30);
        try {
            RewriteLogFile(kLog, snapshot, after);
            QVERIFY2(message.isEmpty(), "the rewrite did not fail");
        } catch (const EInOutError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QVERIFY(TFileFault::failed() > 0);
    }
    QCOMPARE(ReadBytes(kLog), message.isEmpty() ? after : before);
    QCOMPARE(m_dir->entries(), QStringList{kLog});
}

QString TestLogRewrite::FolderTakingNoNewFiles(const QByteArray& bytes)
{
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                          | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString folder = m_dir->filePath("shared");
    if (!QDir().mkdir(folder) || !WriteBytes(folder + "/" + kLog, bytes)
        || !QFile::setPermissions(folder + "/" + kLog, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadOther | QFileDevice::WriteOther)
        || !QFile::setPermissions(m_dir->path(), readOnly) || !QFile::setPermissions(folder, readOnly))
        return {};
    return folder;
}

// "Ulož" in a second running copy, again and again, while this copy
// corrects the first record again and again: every saved record is in the
// file at the end, in the order saved, and so is the last correction. A
// rewrite that finds a record saved since its reading reads again.
void TestLogRewrite::recordsSavedMeanwhileSurvive()
{
    constexpr int kSaves = 200;
    QVERIFY(WriteBytes(kLog, LongLog(50)));
    QProcess child;
    StartChild(child, m_dir->path(), "append", kSaves, false);
    QVERIFY(child.waitForReadyRead(30000));

    int rewrites = 0;
    int rereads = 0;
    int lastValue = 0;
    while (child.state() != QProcess::NotRunning || rewrites < 10) {
        const TLogSnapshot snapshot = ReadLogSnapshot(kLog);
        const int value = 40 + rewrites % 2;
        try {
            RewriteLogFile(kLog, snapshot,
                           ReplaceRecordLine(snapshot.bytes, 9, {QDate(2024, 1, 1), QString::number(value)}, kCzech));
            lastValue = value;
            ++rewrites;
        } catch (const ELogFileChanged&) {
            ++rereads;
        }
        child.waitForFinished(0);
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().constData());
    qInfo("%d rewrites, %d read again because a record was saved meanwhile", rewrites, rereads);

    const QStringList values = Values(ReadBytes(kLog));
    QCOMPARE(values.size(), 50 + kSaves);
    QCOMPARE(values.first(), QString::number(lastValue));
    QStringList saved;
    for (int i = 1; i <= kSaves; ++i)
        saved << QString::number(i);
    QCOMPARE(values.mid(50), saved);
}

// A user who may write a log but create nothing in its folder (another
// user's) rewrites it in place: the same file, nothing made beside it. Such
// a rewrite killed within each of its writes, after each page the kernel may
// have copied, leaves what WriteOver promises (see
// LeftByKilledRewriteInPlace), some of it neither version; not killed, it
// leaves the new version exactly.
void TestLogRewrite::rewriteInPlaceCutAtEveryPage()
{
    if (!CanActAsNobody())
        QSKIP("needs root and setpriv to act as another user");
    const QByteArray a = VersionA();
    const QByteArray b = VersionB();
    const QString folder = FolderTakingNoNewFiles(a);
    QVERIFY(!folder.isEmpty());
    const QString path = folder + "/" + kLog;
    const quint64 inode = InodeOf(path);
    int mixed = 0;
    for (const bool grows : {true, false}) {
        const QByteArray& from = grows ? a : b;
        const QByteArray& to = grows ? b : a;
        bool finished = false;
        for (int call = 1; !finished; ++call) {
            QVERIFY2(call < 50, "the rewrite never finished");
            for (int pages = 0; pages <= 6 && !finished; ++pages) {
                QVERIFY(WriteBytes(path, from));
                QProcess child;
                StartChild(child, folder, "rewrite", 1, true, QStringLiteral("%1:%2").arg(call).arg(pages));
                QVERIFY(child.waitForFinished(60000));
                const QByteArray file = ReadBytes(path);
                finished = child.exitStatus() == QProcess::NormalExit;
                if (finished)
                    QVERIFY2(child.exitCode() == 0 && file == to, child.readAllStandardError().constData());
                QVERIFY2(LeftByKilledRewriteInPlace(file, from, to),
                         qPrintable(QStringLiteral("%1, cut in write %2 after %3 pages: %4 bytes")
                                        .arg(grows ? "growing" : "shrinking")
                                        .arg(call)
                                        .arg(pages)
                                        .arg(file.size())));
                if (file != from && file != to)
                    ++mixed;
                QCOMPARE(InodeOf(path), inode);
            }
        }
    }
    QVERIFY(mixed > 0);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{kLog});
}

// A rewriting copy killed at any moment, many times over: the file is
// always one of the two versions whole (by rename), or what a write in
// place can leave (see LeftByKilledRewriteInPlace), and whatever the killed
// copy left (its lock, a finished new file not yet renamed) keeps the next
// rewrite neither out nor wrong.
void TestLogRewrite::rewriteKilledAtRandomMoments_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("by rename") << false;
    QTest::newRow("in place, as nobody") << true;
}

void TestLogRewrite::rewriteKilledAtRandomMoments()
{
    QFETCH(bool, inPlace);
    if (inPlace && !CanActAsNobody())
        QSKIP("needs root and setpriv to act as another user");
    constexpr int kKills = 40;
    constexpr int kMaxKills = 400;
    const QByteArray a = VersionA();
    const QByteArray b = VersionB();
    QVERIFY(b.size() > a.size() + 40 && a.size() > 4 * 4096);
    const QString folder = inPlace ? FolderTakingNoNewFiles(a) : m_dir->path();
    QVERIFY(!folder.isEmpty());
    if (!inPlace)
        QVERIFY(WriteBytes(kLog, a));
    const QString path = folder + "/" + kLog;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("random seed %u", seed);

    QByteArray seen = a; // the file as last seen
    int killedWithinRewrite = 0;
    int kill = 0;
    QStringList leftovers;
    for (; kill < kKills || (killedWithinRewrite == 0 && kill < kMaxKills); ++kill) {
        QProcess child;
        StartChild(child, folder, "rewrite", 0, inPlace);
        QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
        QThread::usleep(random.bounded(30000));
        QVERIFY(::kill(pid_t(child.processId()), SIGKILL) == 0);
        QVERIFY(child.waitForFinished(30000));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());

        // The rewrites the child set out on: from `seen` to the first
        // target, then between the versions.
        const QList<QByteArray> said = child.readAllStandardOutput().trimmed().split('\n').mid(1);
        const QByteArray file = ReadBytes(path);
        bool explained = said.isEmpty() && file == seen;
        QByteArray from = seen;
        for (const QByteArray& target : said) {
            const QByteArray to = target == "B" ? b : a;
            explained = explained || (inPlace ? LeftByKilledRewriteInPlace(file, from, to) : file == from || file == to);
            from = to;
        }
        QVERIFY2(explained, qPrintable(QStringLiteral("kill %1: %2 bytes after %3 rewrites")
                                           .arg(kill)
                                           .arg(file.size())
                                           .arg(said.size())));
        if (!said.isEmpty() && file != (said.last() == "B" ? b : a))
            ++killedWithinRewrite;

        // The next rewrite gets through, and exactly.
        QProcess next;
        StartChild(next, folder, "rewrite", 1, inPlace);
        QVERIFY(next.waitForFinished(60000));
        QVERIFY2(next.exitStatus() == QProcess::NormalExit && next.exitCode() == 0,
                 next.readAllStandardError().constData());
        seen = ReadBytes(path);
        QCOMPARE(seen, file == a ? b : a);
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name != kLog && !leftovers.contains(name))
                leftovers.append(name);
        }
    }
    qInfo("%d kills, %d within a rewrite, leftovers: %s", kill, killedWithinRewrite,
          qPrintable(leftovers.join(u' ')));
    // A copy killed between naming its finished new file and renaming it
    // leaves that file behind, whole; in place nothing is ever made.
    QVERIFY(!inPlace || leftovers.isEmpty());
    for (const QString& name : leftovers) {
        QVERIFY2(name.startsWith(kLog + "."), qPrintable(name));
        const QByteArray bytes = ReadBytes(QDir(folder).filePath(name));
        QVERIFY(bytes == a || bytes == b);
    }
    if (killedWithinRewrite == 0)
        QSKIP(qPrintable(QStringLiteral("no kill of %1 landed inside a rewrite; the recovery was not exercised")
                             .arg(kill)));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUORALIX_TEST_LOG_TASK"))
        return RunChild(qEnvironmentVariable("QUORALIX_TEST_LOG_TASK"),
                        qEnvironmentVariableIntValue("QUORALIX_TEST_LOG_COUNT"));
    TestLogRewrite test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storage_logrewrite.moc"
