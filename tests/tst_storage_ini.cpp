#include "Color.h"
#include "Errors.h"
#include "IniFile.h"
#include "StorageTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kIniName = QStringLiteral("Quoralix.ini");
// A default no test value ever equals, so a missing entry shows as such.
const QString kMissing = QStringLiteral("<missing>");

// One step of a scripted session with the settings file: an operation and,
// for the reads, what it must give.
struct IniStep {
    enum Op { Write, Delete, ReadText, ReadInt, Keys, Exists, FileIs };
    Op op = Write;
    QString section;
    QString key;
    QString value;
    QVariant expected;
};
using IniScript = QList<IniStep>;

IniStep W(const QString& section, const QString& key, const QString& value)
{
    return {IniStep::Write, section, key, value, {}};
}
IniStep Del(const QString& section, const QString& key)
{
    return {IniStep::Delete, section, key, {}, {}};
}
IniStep R(const QString& section, const QString& key, const QString& expected)
{
    return {IniStep::ReadText, section, key, {}, expected};
}
IniStep Int(const QString& section, const QString& key, int expected)
{
    return {IniStep::ReadInt, section, key, {}, expected};
}
IniStep Keys(const QString& section, const QStringList& expected)
{
    return {IniStep::Keys, section, {}, {}, expected};
}
IniStep Exists(const QString& section, bool expected)
{
    return {IniStep::Exists, section, {}, {}, expected};
}
IniStep File(const QByteArray& expected)
{
    return {IniStep::FileIs, {}, {}, {}, expected};
}

QString Visible(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u >= 0x7F)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += QLatin1Char(c);
    }
    return out;
}

// Runs one step; returns what went wrong, or nothing.
QString RunStep(TIniFile& ini, const IniStep& step)
{
    switch (step.op) {
    case IniStep::Write:
        ini.WriteString(step.section, step.key, step.value);
        return {};
    case IniStep::Delete:
        ini.DeleteKey(step.section, step.key);
        return {};
    case IniStep::ReadText: {
        const QString actual = ini.ReadString(step.section, step.key, kMissing);
        if (actual != step.expected.toString())
            return QStringLiteral("read [%1] %2: got \"%3\", expected \"%4\"")
                .arg(step.section, step.key, actual, step.expected.toString());
        return {};
    }
    case IniStep::ReadInt: {
        const int actual = ini.ReadInteger(step.section, step.key, -424242);
        if (actual != step.expected.toInt())
            return QStringLiteral("integer [%1] %2: got %3, expected %4")
                .arg(step.section, step.key)
                .arg(actual)
                .arg(step.expected.toInt());
        return {};
    }
    case IniStep::Keys: {
        const QStringList actual = ini.ReadSection(step.section);
        if (actual != step.expected.toStringList())
            return QStringLiteral("keys of [%1]: got (%2), expected (%3)")
                .arg(step.section, actual.join(u'|'), step.expected.toStringList().join(u'|'));
        return {};
    }
    case IniStep::Exists: {
        const bool actual = ini.SectionExists(step.section);
        if (actual != step.expected.toBool())
            return QStringLiteral("section [%1] exists: got %2").arg(step.section).arg(actual);
        return {};
    }
    case IniStep::FileIs: {
        const QByteArray actual = ReadBytes(ini.FileName());
        if (actual != step.expected.toByteArray())
            return QStringLiteral("file: got \"%1\", expected \"%2\"")
                .arg(Visible(actual), Visible(step.expected.toByteArray()));
        return {};
    }
    }
    return QStringLiteral("unknown step");
}

// The child side of the tests that need a second running copy: it writes
// keys <prefix>0 .. <prefix><count-1> into [Soubory] of the given file. With
// QUORALIX_TEST_INI_WAIT set it starts only when a line arrives on its input,
// so that several copies can be let go at the same moment. With
// QUORALIX_TEST_INI_SLOW_DISK set every open and sync of a file takes a
// millisecond or two more, as on a slow disk, which leaves a second copy
// time to come between the steps of a write.
int RunWriterChild(const QString& path, const QString& prefix, int count)
{
    if (qEnvironmentVariableIsSet("QUORALIX_TEST_INI_SLOW_DISK")) {
        g_fileCalls.open = [](const char* file, int flags, mode_t mode) {
            QThread::usleep(QRandomGenerator::global()->bounded(500, 2500));
            return kSystemFileCalls.open(file, flags, mode);
        };
        g_fileCalls.fsync = [](int fd) {
            QThread::usleep(QRandomGenerator::global()->bounded(500, 2500));
            return kSystemFileCalls.fsync(fd);
        };
    }
    TIniFile ini(path);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("QUORALIX_TEST_INI_WAIT")) {
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 2;
    }
    try {
        for (int i = 0; i < count; ++i)
            ini.WriteString(QStringLiteral("Soubory"), prefix + QString::number(i), QStringLiteral("child"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// The child of the lock tests: takes the settings file's lock the way a
// write does, says so, and keeps it until it is killed.
int RunLockHolderChild(const QString& path)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return 1;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// The value the killed-writer test keeps in [Stav] citac: the counter, and
// after it a tail whose length goes up and down from one write to the next,
// so that the file grows and shrinks.
QByteArray CounterValue(int counter)
{
    return QByteArray::number(counter) + QByteArray((counter % 3) * 40, '.');
}

// The counter at the start of a value made by CounterValue(), or -1.
int CounterIn(const QByteArray& value)
{
    qsizetype digits = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9')
        ++digits;
    bool ok = false;
    const int counter = value.left(digits).toInt(&ok);
    return ok ? counter : -1;
}

// The child of the killed-writer test: counts [Stav] citac up, one write
// after another, saying which counter it is about to write, until it is
// killed or, with QUORALIX_TEST_INI_WRITES set, has made that many writes.
int RunRewriterChild(const QString& path)
{
    TIniFile ini(path);
    int counter = CounterIn(ini.ReadString(QStringLiteral("Stav"), QStringLiteral("citac"), QString()).toLatin1());
    if (counter < 0)
        return 3;
    const int writes = qEnvironmentVariableIsSet("QUORALIX_TEST_INI_WRITES")
                           ? qEnvironmentVariableIntValue("QUORALIX_TEST_INI_WRITES")
                           : -1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    try {
        for (int i = 0; i != writes; ++i) {
            std::printf("%d\n", ++counter);
            std::fflush(stdout);
            ini.WriteString(QStringLiteral("Stav"), QStringLiteral("citac"),
                            QString::fromLatin1(CounterValue(counter)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// The settings file the rewriting child moves on, with the counter at
// `counter`: [Stav] first, then a registry of `entries` files.
QByteArray CountedFile(int counter, int entries)
{
    QByteArray registry("[Soubory]\r\n");
    for (int i = 0; i < entries; ++i)
        registry += "uzivatel" + QByteArray::number(i) + ".log=Jan Nov\xe1k " + QByteArray::number(i) + "\r\n";
    return "[Stav]\r\ncitac=" + CounterValue(counter) + "\r\n" + registry;
}

// The counter of a file the rewriting child wrote, or -1.
int CounterOf(const QByteArray& bytes)
{
    return bytes.startsWith("[Stav]\r\ncitac=") ? CounterIn(bytes.mid(14)) : -1;
}

// Whether the file is one whole version: exactly the counted file, and when
// written in place possibly followed by line ends only (the blank lines a
// write killed before it cut the file to length leaves behind, which read
// as nothing).
bool IsWholeVersion(const QByteArray& bytes, int counter, int entries, bool inPlace)
{
    const QByteArray expected = CountedFile(counter, entries);
    if (!inPlace)
        return bytes == expected;
    if (!bytes.startsWith(expected))
        return false;
    return std::all_of(bytes.cbegin() + expected.size(), bytes.cend(), [](char c) { return c == '\r' || c == '\n'; });
}

QProcessEnvironment ChildEnvironment(const QString& path, const QString& prefix, int count)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORALIX_TEST_INI_CHILD"), path);
    env.insert(QStringLiteral("QUORALIX_TEST_INI_PREFIX"), prefix);
    env.insert(QStringLiteral("QUORALIX_TEST_INI_COUNT"), QString::number(count));
    return env;
}

// Acting as another user takes root and setpriv.
bool CanActAsNobody()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty();
}

// Starts a copy of this test program as a child, as user nobody if asked.
void StartChild(QProcess& child, const QProcessEnvironment& env, bool asNobody)
{
    child.setProcessEnvironment(env);
    if (asNobody)
        child.start(QStandardPaths::findExecutable("setpriv"),
                    {"--reuid=nobody", "--regid=nogroup", "--clear-groups", QCoreApplication::applicationFilePath()});
    else
        child.start(QCoreApplication::applicationFilePath(), {});
}

} // namespace

Q_DECLARE_METATYPE(IniScript)

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formatCases_data();
    void formatCases();
    void dialect_data();
    void dialect();

    void integerGrammar_data();
    void integerGrammar();
    void integerFromFile_data();
    void integerFromFile();
    void booleans_data();
    void booleans();

    void freshInstallReadsDefaults();
    void settingsWrittenFromNothing();
    void deleteNeverRewritesForNothing();
    void sectionBeyond16KiBListedWhole();

    void unwritablePath_data();
    void unwritablePath();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void farTooLargeFile_data();
    void farTooLargeFile();
    void unrepresentableTextRefused_data();
    void unrepresentableTextRefused();
    void unstorableTextRefused_data();
    void unstorableTextRefused();

    void lockHeldByAnotherCopy_data();
    void lockHeldByAnotherCopy();
    void abandonedLockTakenOver_data();
    void abandonedLockTakenOver();
    void lockFileUnusable_data();
    void lockFileUnusable();
    void twoCopiesWritingAtOnceLoseNothing_data();
    void twoCopiesWritingAtOnceLoseNothing();
    void writerKilledAtRandomMoments_data();
    void writerKilledAtRandomMoments();
    void asAnotherUser_data();
    void asAnotherUser();

private:
    void addScriptColumns();
    void runScript();
    QString SettingsFileFor(bool inPlace, const QByteArray& contents);

    std::unique_ptr<TScratchDir> m_dir;
    QString m_path;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<TScratchDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(kIniName);
}

void TestIniFile::cleanup()
{
    m_dir.reset();
}

void TestIniFile::addScriptColumns()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<IniScript>("script");
}

void TestIniFile::runScript()
{
    QFETCH(QByteArray, before);
    QFETCH(IniScript, script);
    if (!before.isNull())
        QVERIFY(WriteBytes(m_path, before));
    TIniFile ini(m_path);
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QString problem = RunStep(ini, script[i]);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(i + 1).arg(problem)));
    }
}

// The behaviour a settings file made on Windows or edited by hand must meet.
void TestIniFile::formatCases_data()
{
    addScriptColumns();
    QTest::newRow("no file: section and key make the file")
        << QByteArray() << IniScript{W("Main", "Width", "640"), File("[Main]\r\nWidth=640\r\n")};
    QTest::newRow("new section appended without a blank line")
        << QByteArray("[A]\r\nx=1\r\n") << IniScript{W("B", "y", "2"), File("[A]\r\nx=1\r\n[B]\r\ny=2\r\n")};
    QTest::newRow("line end added before a new section")
        << QByteArray("pre") << IniScript{W("S", "k", "v"), File("pre\r\n[S]\r\nk=v\r\n")};
    QTest::newRow("empty values; new keys after the last entry")
        << QByteArray("[S]\r\nb=value\r\na=value\r\n")
        << IniScript{W("S", "z", ""), W("S", "b", ""), W("S", "y", ""), W("S", "a", ""),
                     File("[S]\r\nb=\r\na=\r\nz=\r\ny=\r\n")};
    QTest::newRow("one pair of outer quotes goes")
        << QByteArray("[S]\r\nk=  \"  v  \"  \r\nm= 'a\" \r\n") << IniScript{R("S", "k", "  v  "), R("S", "m", "'a\"")};
    QTest::newRow("first section and first key win; list shows duplicates")
        << QByteArray("[S]\r\nk=1\r\nk=2\r\n[S]\r\nm=3\r\n")
        << IniScript{R("S", "k", "1"), R("S", "m", kMissing), Keys("S", {"k", "k"})};
    QTest::newRow("comments and lines without = are no keys")
        << QByteArray("[s]\r\nname1=val1\r\nname2=\r\nname3\r\n;c=1\r\nname4=val4\r\n")
        << IniScript{Keys("s", {"name1", "name2", "name4"}), R("s", "name3", kMissing), R("s", ";c", kMissing)};
    QTest::newRow("deleting the last key keeps the header")
        << QByteArray("[App3]\r\nkey5=string5\r\n")
        << IniScript{Del("App3", "key5"), File("[App3]\r\n"), Exists("App3", false), Keys("App3", {}),
                     Del("App3", "key5"), File("[App3]\r\n")};
    QTest::newRow("section name ends at the first ]")
        << QByteArray("[sec]whoops]\r\nk=v\r\n") << IniScript{R("sec", "k", "v")};
    QTest::newRow("text after ] defines no key")
        << QByteArray("[S]k=1\r\n") << IniScript{R("S", "k", kMissing), Keys("S", {}), Exists("S", false)};
    QTest::newRow("header without ] runs to the line end")
        << QByteArray("[S   \r\nk=1\r\n") << IniScript{R("S", "k", "1")};
    QTest::newRow("lines before the first section are unreadable but kept")
        << QByteArray("x=1\r\n[S]\r\ny=2\r\n")
        << IniScript{R("", "x", kMissing), R("S", "x", kMissing), W("S", "z", "3"),
                     File("x=1\r\n[S]\r\ny=2\r\nz=3\r\n")};
    QTest::newRow("names match without case; one entry stays")
        << QByteArray("[Main]\r\nWidth=640\r\n")
        << IniScript{Int("MAIN", "width", 640), W("main", "WIDTH", "800"), File("[Main]\r\nWidth=800\r\n"),
                     Int("Main", "Width", 800)};
}

void TestIniFile::formatCases()
{
    runScript();
}

// Less common shapes of the file and of the names callers pass.
void TestIniFile::dialect_data()
{
    addScriptColumns();
    QTest::newRow("lone CR and lone LF end lines too")
        << QByteArray("[S]\ra=1\nb=2\r\n\r\rc=3")
        << IniScript{R("S", "a", "1"), R("S", "b", "2"), R("S", "c", "3"), Keys("S", {"a", "b", "c"})};
    QTest::newRow("untouched lines keep their bytes, line ends included")
        << QByteArray("; head\n[S]\r\n  a = 1 \t\nb=2\r\r\n[T]\nc=\x9a\r\n")
        << IniScript{W("S", "b", "x"), File("; head\n[S]\r\n  a = 1 \t\nb=x\r\n\r\n[T]\nc=\x9a\r\n"),
                     R("T", "c", QStringLiteral("š"))};
    QTest::newRow("new key stays before the blank line and comment closing the section")
        << QByteArray("[S]\r\na=1\r\n\r\n; about T\r\n[T]\r\nb=2\r\n")
        << IniScript{W("S", "n", "v"), File("[S]\r\na=1\r\nn=v\r\n\r\n; about T\r\n[T]\r\nb=2\r\n")};
    QTest::newRow("new key in a section without entries goes under the header")
        << QByteArray("[S]\r\n\r\n[T]\r\n") << IniScript{W("S", "k", "v"), File("[S]\r\nk=v\r\n\r\n[T]\r\n")};
    QTest::newRow("new key after a last line without line end")
        << QByteArray("[S]\r\na=1") << IniScript{W("S", "b", "2"), File("[S]\r\na=1\r\nb=2\r\n")};
    QTest::newRow("replaced last line without line end")
        << QByteArray("[S]\r\na=1") << IniScript{W("S", "a", "2"), File("[S]\r\na=2\r\n")};
    QTest::newRow("writes go to the first of two sections of a name")
        << QByteArray("[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n")
        << IniScript{W("S", "b", "3"), File("[S]\r\na=1\r\nb=3\r\n[T]\r\n[s]\r\nb=2\r\n"), R("s", "b", "3")};
    QTest::newRow("Windows-1250 letters match without case")
        << QByteArray("[Soubory]\r\n\xc8" "aj.log=A B\r\n")
        << IniScript{R("soubory", QStringLiteral("čAJ.LOG"), "A B"), W("SOUBORY", QStringLiteral("ČAJ.log"), "C D"),
                     File("[Soubory]\r\n\xc8" "aj.log=C D\r\n"), Keys("Soubory", {QStringLiteral("Čaj.log")})};
    QTest::newRow("a Czech letter does not hide a difference after it")
        << QByteArray("[S]\r\n\xe8" "aj.log=1\r\n\xe8" "aj.lox=2\r\n")
        << IniScript{R("s", QStringLiteral("ČAJ.LOX"), "2"), R("s", QStringLiteral("čaj.lo"), kMissing),
                     R("s", QStringLiteral("Čaj.log"), "1")};
    QTest::newRow("names sharing a beginning are different keys")
        << QByteArray("[Sec]\r\nab=1\r\n")
        << IniScript{R("Sec", "a", kMissing), R("Sec", "abc", kMissing), R("SEC", "AB", "1"), R("Se", "ab", kMissing)};
    QTest::newRow("two names differing in case are one key")
        << QByteArray()
        << IniScript{W("Soubory", QStringLiteral("Žluť.log"), "A"), W("Soubory", QStringLiteral("žLUŤ.LOG"), "B"),
                     File("[Soubory]\r\n\x8elu\x9d.log=B\r\n"), Keys("Soubory", {QStringLiteral("Žluť.log")})};
    QTest::newRow("caller names lose spaces but not tabs; values keep spaces")
        << QByteArray("[S]\r\nk=1\r\n")
        << IniScript{R(" S ", "  k ", "1"), R("S", "\tk", kMissing), W(" S ", " n ", " v "),
                     File("[S]\r\nk=1\r\nn= v \r\n"), R("S", "n", "v")};
    QTest::newRow("blanks and tabs around names in the file are trimmed")
        << QByteArray("  [\tS ]  \r\n\t k \t= \t v \t\r\n") << IniScript{R("S", "k", "v"), Keys("S", {"k"})};
    QTest::newRow("only a leading ; makes a comment; = ; # are text in a value")
        << QByteArray("[S]\r\n  ;k=1\r\na;b=2\r\n#x=a=b;c#d\r\n")
        << IniScript{R("S", "k", kMissing), R("S", "a;b", "2"), R("S", "#x", "a=b;c#d"), Keys("S", {"a;b", "#x"})};
    QTest::newRow("[] is a section named by the empty text")
        << QByteArray("k=0\r\n[]\r\nk=1\r\n") << IniScript{R("", "k", "1"), Exists("", true)};
    QTest::newRow("single and mismatched quotes stay")
        << QByteArray("[S]\r\na=\"\r\nb=\"x'\r\nc=''\r\n")
        << IniScript{R("S", "a", "\""), R("S", "b", "\"x'"), R("S", "c", "")};
    QTest::newRow("delete takes the first match only")
        << QByteArray("[S]\r\nk=1\r\nK=2\r\n") << IniScript{Del("s", "K"), File("[S]\r\nK=2\r\n"), R("S", "k", "2")};
    QTest::newRow("a key in a hidden duplicate section is not deleted")
        << QByteArray("[S]\r\n[s]\r\nk=1\r\n")
        << IniScript{Del("S", "k"), File("[S]\r\n[s]\r\nk=1\r\n"), Exists("S", false)};
    QTest::newRow("deleting between a lone CR and an empty line keeps the empty line")
        << QByteArray("[S]\r\na=1\rk=v\n\nb=2\r\n")
        << IniScript{Del("S", "k"), File("[S]\r\na=1\r\n\nb=2\r\n"), Keys("S", {"a", "b"})};
    QTest::newRow("=, ] and ; inside names and values are stored as they are")
        << QByteArray() << IniScript{W("a=b", "x]y;z", "v=w;#]"), File("[a=b]\r\nx]y;z=v=w;#]\r\n"),
                                      R("a=b", "x]y;z", "v=w;#]")};
    QTest::newRow("comments and junk alone do not make a section exist")
        << QByteArray("[S]\r\n;c=1\r\njunk\r\n[T]\r\nx=\r\n") << IniScript{Exists("S", false), Exists("t", true)};
}

void TestIniFile::dialect()
{
    runScript();
}

void TestIniFile::integerGrammar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << "12639424" << true << 12639424;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("leading spaces") << "  42" << true << 42;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("$ hex") << "$FF" << true << 255;
    QTest::newRow("x hex") << "x1f" << true << 31;
    QTest::newRow("X hex") << "X10" << true << 16;
    QTest::newRow("0x hex") << "0xFF" << true << 255;
    QTest::newRow("0X hex") << "0X7fffffff" << true << 2147483647;
    QTest::newRow("$FFFFFFFF is -1") << "$FFFFFFFF" << true << -1;
    QTest::newRow("$80000000 is the smallest") << "$80000000" << true << int(-2147483647 - 1);
    QTest::newRow("negative hex") << "-$10" << true << -16;

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("two signs") << "+-1" << false << 0;
    QTest::newRow("sign after blank") << "- 1" << false << 0;
    QTest::newRow("trailing blank") << "5 " << false << 0;
    QTest::newRow("leading tab") << "\t5" << false << 0;
    QTest::newRow("trailing letters") << "12abc" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("decimal comma") << "1,5" << false << 0;
    QTest::newRow("word") << "zelena" << false << 0;
    QTest::newRow("just above the largest") << "2147483648" << false << 0;
    QTest::newRow("just below the smallest") << "-2147483649" << false << 0;
    QTest::newRow("far out of range") << "99999999999999999999" << false << 0;
    QTest::newRow("prefix without digits") << "$" << false << 0;
    QTest::newRow("0x without digits") << "0x" << false << 0;
    QTest::newRow("nine hex digits") << "$100000000" << false << 0;
    QTest::newRow("not a hex digit") << "$FG" << false << 0;
    QTest::newRow("hex with a trailing blank") << "$FF " << false << 0;
    QTest::newRow("prefix 0 then $") << "0$1" << false << 0;
    QTest::newRow("non-ASCII digits") << QStringLiteral("١٢") << false << 0;
}

void TestIniFile::integerGrammar()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    std::int32_t parsed = 987654;
    QCOMPARE(TryParseIniInteger(text, parsed), ok);
    if (ok)
        QCOMPARE(parsed, value);
}

// The grammar meets the dialect: the value is trimmed and unquoted first.
void TestIniFile::integerFromFile_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("value");

    const int fallback = static_cast<int>(clMainDefault);
    QTest::newRow("colour as hex") << QByteArray("Primarni barva=0xFF") << 255;
    QTest::newRow("colour as a word") << QByteArray("Primarni barva=zelena") << fallback;
    QTest::newRow("$FFFFFFFF") << QByteArray("Primarni barva=$FFFFFFFF") << -1;
    QTest::newRow("blanks around the value") << QByteArray("Primarni barva=  -7  ") << -7;
    QTest::newRow("quoted number") << QByteArray("Primarni barva=\"65280\"") << 65280;
    QTest::newRow("blank inside the quotes") << QByteArray("Primarni barva=\"65280 \"") << fallback;
    QTest::newRow("empty value") << QByteArray("Primarni barva=") << fallback;
    QTest::newRow("key missing") << QByteArray("Sekundarni barva=1") << fallback;
}

void TestIniFile::integerFromFile()
{
    QFETCH(QByteArray, line);
    QFETCH(int, value);
    QVERIFY(WriteBytes(m_path, "[Hlavni formular]\r\n" + line + "\r\n"));
    QCOMPARE(TIniFile(m_path).ReadInteger("Hlavni formular", "Primarni barva", clMainDefault), value);
}

void TestIniFile::booleans_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("fromTrueDefault");
    QTest::addColumn<bool>("fromFalseDefault");

    QTest::newRow("1") << QByteArray("Abecedni razeni=1") << true << true;
    QTest::newRow("0") << QByteArray("Abecedni razeni=0") << false << false;
    QTest::newRow("any other number") << QByteArray("Abecedni razeni=-2") << true << true;
    QTest::newRow("hex zero") << QByteArray("Abecedni razeni=$0") << false << false;
    QTest::newRow("word") << QByteArray("Abecedni razeni=true") << true << false;
    QTest::newRow("missing") << QByteArray("jine=0") << true << false;
}

void TestIniFile::booleans()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, fromTrueDefault);
    QFETCH(bool, fromFalseDefault);
    QVERIFY(WriteBytes(m_path, "[Nastaveni programu]\r\n" + line + "\r\n"));
    const TIniFile ini(m_path);
    QCOMPARE(ini.ReadBool("Nastaveni programu", "Abecedni razeni", true), fromTrueDefault);
    QCOMPARE(ini.ReadBool("Nastaveni programu", "Abecedni razeni", false), fromFalseDefault);
}

// What the program sees on its first run, and that looking creates nothing.
void TestIniFile::freshInstallReadsDefaults()
{
    const TIniFile ini(m_path);
    QCOMPARE(ini.ReadInteger("Hlavni formular", "Primarni barva", clMainDefault), 12639424);
    QCOMPARE(ini.ReadInteger("Hlavni formular", "Sekundarni barva", clTableDefault), 15780518);
    QCOMPARE(ini.ReadBool("Nastaveni programu", "Abecedni razeni", false), false);
    QVERIFY(ini.ReadSection("Soubory").isEmpty());
    QVERIFY(!ini.SectionExists("Soubory"));
    TIniFile(m_path).DeleteKey("Soubory", "a.log");
    QVERIFY(m_dir->entries().isEmpty());
}

// The file a first session leaves behind: the Windows program would have
// written these very bytes.
void TestIniFile::settingsWrittenFromNothing()
{
    TIniFile ini(m_path);
    ini.WriteBool("Nastaveni programu", "Abecedni razeni", true);
    ini.WriteString("Soubory", QStringLiteral("novák.log"), QStringLiteral("Jan Novák"));
    ini.WriteString("Soubory", QStringLiteral("Bez.log"), QStringLiteral(" Příjmení"));
    ini.WriteInteger("Hlavni formular", "Primarni barva", static_cast<std::int32_t>(clLime));
    ini.WriteInteger("Hlavni formular", "Sekundarni barva", -2147483647 - 1);
    ini.WriteBool("Nastaveni programu", "Abecedni razeni", false);

    QCOMPARE(ReadBytes(m_path), QByteArray("[Nastaveni programu]\r\n"
                                           "Abecedni razeni=0\r\n"
                                           "[Soubory]\r\n"
                                           "nov\xe1k.log=Jan Nov\xe1k\r\n"
                                           "Bez.log= P\xf8\xedjmen\xed\r\n"
                                           "[Hlavni formular]\r\n"
                                           "Primarni barva=65280\r\n"
                                           "Sekundarni barva=-2147483648\r\n"));
    QCOMPARE(ini.ReadSection("Soubory"), (QStringList{QStringLiteral("novák.log"), QStringLiteral("Bez.log")}));
    QCOMPARE(ini.ReadInteger("Hlavni formular", "Sekundarni barva", 0), -2147483647 - 1);
    // A write leaves no temporary or lock file behind.
    QCOMPARE(m_dir->entries(), QStringList{kIniName});
}

// Deleting what is not there must not create the file or replace it with an
// identical copy (which would, for one, race with another copy's write).
void TestIniFile::deleteNeverRewritesForNothing()
{
    TIniFile(m_path).DeleteKey("Soubory", "a.log");
    QVERIFY(!QFileInfo::exists(m_path));

    const QByteArray before("[Soubory]\r\na.log=A\r\n[Jine]\r\n");
    QVERIFY(WriteBytes(m_path, before));
    const quint64 inode = InodeOf(m_path);
    TIniFile ini(m_path);
    ini.DeleteKey("Soubory", "b.log");
    ini.DeleteKey("Chybi", "a.log");
    ini.DeleteKey("Jine", "a.log");
    QCOMPARE(InodeOf(m_path), inode);
    QCOMPARE(ReadBytes(m_path), before);

    ini.DeleteKey("SOUBORY", "A.LOG");
    QCOMPARE(ReadBytes(m_path), QByteArray("[Soubory]\r\n[Jine]\r\n"));
}

// The Windows call behind the listing stops at 16 KiB; this store does not.
void TestIniFile::sectionBeyond16KiBListedWhole()
{
    QByteArray bytes("[Jine]\r\nx=1\r\n[Soubory]\r\n");
    QStringList expected;
    for (int i = 0; i < 1500; ++i) {
        const QString name = QStringLiteral("uzivatel%1.log").arg(i, 4, 10, QLatin1Char('0'));
        expected.append(name);
        bytes += name.toLatin1() + "=Jan Novak\r\n";
        if (i == 700) { // a duplicate is listed again
            expected.append(name);
            bytes += name.toLatin1() + "=podruhe\r\n";
        }
    }
    bytes += "[Konec]\r\ny=2\r\n";
    QVERIFY(bytes.size() > 2 * 16384);
    QVERIFY(WriteBytes(m_path, bytes));

    TIniFile ini(m_path);
    QCOMPARE(ini.ReadSection("Soubory"), expected);
    // A new file joins the registry at its end, not in another section.
    ini.WriteString("Soubory", "posledni.log", "A B");
    expected.append("posledni.log");
    QCOMPARE(ini.ReadSection("Soubory"), expected);
    QCOMPARE(ini.ReadSection("Konec"), QStringList{"y"});
}

// Ways a write fails for root as well as for anyone else.
void TestIniFile::unwritablePath_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("obstacle"); // "file" or "folder", made at the first path component

    QTest::newRow("parent is a regular file") << "blocker/Quoralix.ini" << "file";
    QTest::newRow("folder where the file should be") << "Quoralix.ini" << "folder";
    QTest::newRow("missing folder") << "chybi/Quoralix.ini" << "";
}

void TestIniFile::unwritablePath()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, obstacle);
    const QString first = relativePath.section(u'/', 0, 0);
    if (obstacle == "file")
        QVERIFY(WriteBytes(m_dir->filePath(first), "[S]\r\nk=plain file\r\n"));
    else if (obstacle == "folder")
        QVERIFY(QDir(m_dir->path()).mkdir(first));
    const QStringList before = m_dir->entries();

    const QString path = m_dir->filePath(relativePath);
    TIniFile ini(path);
    QCOMPARE(ini.ReadString("S", "k", kMissing), kMissing);
    try {
        ini.WriteString("S", "k", "v");
        QFAIL("the write did not fail");
    } catch (const EIniFileException& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Unable to write to ") + path);
    }
    QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteInteger("S", "k", 1));
    ini.DeleteKey("S", "k");
    QCOMPARE(m_dir->entries(), before);
    if (obstacle == "file")
        QCOMPARE(ReadBytes(m_dir->filePath(first)), QByteArray("[S]\r\nk=plain file\r\n"));
}

// A write that fails at any step (out of room part way, a disk that
// cannot sync, a rename refused) leaves the previous file whole, says so,
// and leaves nothing beside it: the next write finds every entry there. A
// call that a signal interrupts is made again, and the write goes through.
void TestIniFile::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("call"); // TFileFault::Call, or -1 for a file-size limit
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("written");

    QTest::newRow("file-size limit reached") << -1 << 0 << false;
    QTest::newRow("sync fails") << int(TFileFault::Fsync) << EIO << false;
    QTest::newRow("write fails") << int(TFileFault::Write) << EIO << false;
    QTest::newRow("write goes in part, then the disk is full") << int(TFileFault::Write) << 0 << false;
    QTest::newRow("rename fails") << int(TFileFault::Rename) << EIO << false;
    QTest::newRow("open interrupted") << int(TFileFault::Open) << EINTR << true;
    QTest::newRow("write interrupted") << int(TFileFault::Write) << EINTR << true;
    QTest::newRow("sync interrupted") << int(TFileFault::Fsync) << EINTR << true;
}

void TestIniFile::failedWriteKeepsOldFile()
{
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(bool, written);
    const QByteArray before("[Soubory]\r\na.log=A\r\n");
    const QString value(8000, u'x');
    QVERIFY(WriteBytes(m_path, before));
    TIniFile ini(m_path);
    {
        std::unique_ptr<TFileSizeLimit> limit;
        std::unique_ptr<TFileFault> fault;
        if (call < 0) {
            limit = std::make_unique<TFileSizeLimit>(4096);
            QVERIFY(limit->isActive());
        } else {
            // An interruption, three times in a row; a failure, every time.
            fault = std::make_unique<TFileFault>(TFileFault::Call(call), error, 1, error == EINTR ? 3 : 1 << 30);
        }
        try {
            ini.WriteString("Soubory", "b.log", value);
            QVERIFY2(written, "the write did not fail");
        } catch (const EIniFileException& e) {
            QVERIFY2(!written, e.what());
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Unable to write to ") + m_path);
        }
        if (fault)
            QVERIFY(TFileFault::failed() > 0 && (!written || TFileFault::uses() > TFileFault::failed()));
    }
    QCOMPARE(ReadBytes(m_path), written ? before + "b.log=" + value.toLatin1() + "\r\n" : before);
    QCOMPARE(m_dir->entries(), QStringList{kIniName});
    ini.WriteString("Soubory", "c.log", "C");
    QVERIFY(ReadBytes(m_path).startsWith(before) && ReadBytes(m_path).endsWith("\r\nc.log=C\r\n"));
}

// A file far larger than any settings file (a mistake, or a file planted
// to exhaust memory) is not read: it reads as missing, and a write, which
// would have to read it first, fails and leaves it alone. Sparse, so that
// it costs no disk.
void TestIniFile::farTooLargeFile_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");

    QTest::newRow("64 MiB and one byte: missing") << qint64(64 * 1024 * 1024 + 1) << false;
    QTest::newRow("64 MiB: still read") << qint64(64 * 1024 * 1024) << true;
}

void TestIniFile::farTooLargeFile()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    const QByteArray head("[Soubory]\r\na.log=A\r\n");
    QVERIFY(WriteBytes(m_path, head));
    QCOMPARE(::truncate(QFile::encodeName(m_path).constData(), size), 0);

    TIniFile ini(m_path);
    QCOMPARE(ini.ReadString("Soubory", "a.log", kMissing), read ? QStringLiteral("A") : kMissing);
    QCOMPARE(ini.ReadSection("Soubory"), read ? QStringList{"a.log"} : QStringList{});
    QCOMPARE(ini.SectionExists("Soubory"), read);
    if (!read) {
        try {
            ini.WriteString("Soubory", "b.log", "B");
            QFAIL("the write succeeded");
        } catch (const EIniFileException& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Unable to write to ") + m_path);
        }
        ini.DeleteKey("Soubory", "a.log");
        QCOMPARE(QFileInfo(m_path).size(), size);
        QCOMPARE(ReadBytes(m_path).left(head.size()), head);
    }
    QCOMPARE(m_dir->entries(), QStringList{kIniName});
}

void TestIniFile::unrepresentableTextRefused_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("value with a check mark") << true << "Soubory" << "a.log" << QStringLiteral("Jan ✓");
    // Latin-1 (0xF1), which Windows-1250 would read back as ń.
    QTest::newRow("value with a Latin-1 letter the code page lacks")
        << true << "Soubory" << "pena.log" << QStringLiteral("Jan Peña");
    QTest::newRow("Cyrillic key, no file yet") << false << "Soubory" << QStringLiteral("Иван.log") << "Ivan";
    QTest::newRow("section beyond the BMP") << true << QStringLiteral("S😀") << "k" << "v";
    QTest::newRow("lone surrogate") << true << "Soubory" << "a.log" << QString(QChar(0xD800));
}

void TestIniFile::unrepresentableTextRefused()
{
    QFETCH(bool, fileExists);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before("[Soubory]\r\na.log=A\r\n");
    if (fileExists)
        QVERIFY(WriteBytes(m_path, before));

    try {
        TIniFile(m_path).WriteString(section, key, value);
        QFAIL("the text was accepted");
    } catch (const EEncodingError& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("nelze uložit v kódování Windows-1250")),
                 e.what());
    }
    if (fileExists)
        QCOMPARE(ReadBytes(m_path), before);
    else
        QVERIFY(!QFileInfo::exists(m_path));
    QCOMPARE(m_dir->entries(), fileExists ? QStringList{kIniName} : QStringList{});
}

// Names and values the file would read back as something else. A line
// break in a value would plant lines of its own, here a section taking over
// the window colour; the others would write into another section or key.
void TestIniFile::unstorableTextRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("line break in a value")
        << "Soubory" << "b.log" << "Jan\r\n[Hlavni formular]\r\nPrimarni barva=255";
    QTest::newRow("lone LF in a value") << "Soubory" << "b.log" << "a\nb";
    QTest::newRow("lone CR in a key") << "Soubory" << "b\r.log" << "B";
    QTest::newRow("line break in a section") << "Sou\nbory" << "b.log" << "B";
    QTest::newRow("] in a section") << "Soubory]x" << "b.log" << "B";
    QTest::newRow("= in a key") << "Soubory" << "a=b.log" << "B";
    QTest::newRow("key opening with [") << "Soubory" << "[b.log" << "B";
    QTest::newRow("key opening with ; after spaces") << "Soubory" << "  ;b.log" << "B";
    QTest::newRow("tab at the end of a key") << "Soubory" << "b.log\t" << "B";
    QTest::newRow("tab at the start of a section") << " \tSoubory" << "b.log" << "B";
}

void TestIniFile::unstorableTextRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before("[Soubory]\r\na.log=A\r\n");
    QVERIFY(WriteBytes(m_path, before));
    try {
        TIniFile(m_path).WriteString(section, key, value);
        QFAIL("the text was accepted");
    } catch (const EIniFileException& e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.contains(m_path) && message.contains(QStringLiteral("nelze uložit")), e.what());
    }
    QCOMPARE(ReadBytes(m_path), before);
    QCOMPARE(m_dir->entries(), QStringList{kIniName});
}

// A second running copy in the middle of its own write: wait a while, then
// say so instead of hanging or overwriting its change. Its lock file may not
// hold its details yet: it has just created the file and not written into it.
void TestIniFile::lockHeldByAnotherCopy_data()
{
    QTest::addColumn<bool>("detailsWritten");
    QTest::newRow("lock names its owner") << true;
    QTest::newRow("owner has not written its details yet") << false;
}

void TestIniFile::lockHeldByAnotherCopy()
{
    QFETCH(bool, detailsWritten);
    const QByteArray before("[Soubory]\r\na.log=A\r\n");
    QVERIFY(WriteBytes(m_path, before));
    QLockFile other(m_path + ".lock");
    QFile bare(m_path + ".lock");
    if (detailsWritten) {
        QVERIFY(other.tryLock(0));
    } else {
        QVERIFY(bare.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        QCOMPARE(::flock(bare.handle(), LOCK_EX | LOCK_NB), 0);
    }

    TIniFile ini(m_path);
    QElapsedTimer timer;
    timer.start();
    try {
        ini.WriteString("Soubory", "b.log", "B");
        QFAIL("the write went past the lock");
    } catch (const EIniFileException& e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.contains(m_path) && message.contains(QStringLiteral("jiná spuštěná kopie")), e.what());
    }
    QVERIFY2(timer.elapsed() >= 1000 && timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(ReadBytes(m_path), before);
    QVERIFY(QFileInfo::exists(m_path + ".lock"));

    if (detailsWritten) {
        other.unlock();
    } else {
        bare.close();
        QVERIFY(bare.remove());
    }
    ini.WriteString("Soubory", "b.log", "B");
    QCOMPARE(ReadBytes(m_path), QByteArray("[Soubory]\r\na.log=A\r\nb.log=B\r\n"));
}

// What a copy killed while it held the lock leaves behind. A lock naming a
// process that is gone is QLockFile's stale case; an empty or garbled one
// comes from a copy killed between creating the lock file and writing its
// details into it. Neither may keep the next write out.
void TestIniFile::abandonedLockTakenOver_data()
{
    QTest::addColumn<QByteArray>("contents"); // null: left by a real holder that is killed
    QTest::newRow("holder killed") << QByteArray();
    QTest::newRow("empty lock file") << QByteArray("");
    QTest::newRow("garbled lock file") << QByteArray("\x01\x02 kdo?\n");
}

void TestIniFile::abandonedLockTakenOver()
{
    QFETCH(QByteArray, contents);
    QVERIFY(WriteBytes(m_path, "[Soubory]\r\na.log=A\r\n"));
    if (contents.isNull()) {
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORALIX_TEST_INI_HOLD"), m_path);
        holder.setProcessEnvironment(env);
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("locked\n"));
        holder.kill();
        QVERIFY(holder.waitForFinished(30000)); // reaped: no zombie keeps its process id alive
    } else {
        QVERIFY(WriteBytes(m_path + ".lock", contents));
    }
    QVERIFY(QFileInfo::exists(m_path + ".lock"));

    TIniFile(m_path).WriteString("Soubory", "b.log", "B");
    QCOMPARE(ReadBytes(m_path), QByteArray("[Soubory]\r\na.log=A\r\nb.log=B\r\n"));
    QCOMPARE(m_dir->entries(), QStringList{kIniName});
}

// Something other than a lock file where the lock file or its queue file
// goes never goes away by waiting: the write says at once that the lock
// cannot be used and where it is, instead of blaming another running copy
// after the wait. A FIFO there must not hang it either.
void TestIniFile::lockFileUnusable_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("obstacle");

    QTest::newRow("folder in place of the lock file") << ".lock" << "folder";
    QTest::newRow("folder in place of the queue file") << ".queue" << "folder";
    QTest::newRow("FIFO in place of the lock file") << ".lock" << "fifo";
    QTest::newRow("link in place of the lock file") << ".lock" << "link";
}

void TestIniFile::lockFileUnusable()
{
    QFETCH(QString, suffix);
    QFETCH(QString, obstacle);
    const QByteArray before("[Soubory]\r\na.log=A\r\n");
    QVERIFY(WriteBytes(m_path, before));
    const QString lockPath = m_path + suffix;
    if (obstacle == "folder")
        QVERIFY(QDir().mkdir(lockPath));
    else if (obstacle == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0666), 0);
    else
        QVERIFY(QFile::link(m_dir->filePath("chybi"), lockPath));
    const QStringList entries = m_dir->entries();

    TIniFile ini(m_path);
    const TAlarm alarm(20);
    try {
        ini.WriteString("Soubory", "b.log", "B");
        QFAIL("the write went past the lock");
    } catch (const EIniFileException& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Nelze zapsat do souboru nastavení „%1“: zámkový soubor „%2“ nelze použít, protože to "
                                "není obyčejný soubor. Odstraňte ho prosím.")
                     .arg(m_path, lockPath));
    }
    ini.DeleteKey("Soubory", "a.log");
    QCOMPARE(ReadBytes(m_path), before);
    QCOMPARE(m_dir->entries(), entries);
}

// Where the concurrency tests keep their settings file: beside the test
// (lock files and a rename), or, for a write in place, in a folder that only
// root may create files in, holding a settings file that everyone may
// write, with the writers running as nobody (see CanActAsNobody). Empty
// when it cannot be made.
QString TestIniFile::SettingsFileFor(bool inPlace, const QByteArray& contents)
{
    if (!inPlace) {
        if (!contents.isNull() && !WriteBytes(m_path, contents))
            return {};
        return m_path;
    }
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                          | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString folder = m_dir->filePath("system");
    const QString path = folder + "/" + kIniName;
    if (!QDir(m_dir->path()).mkdir("system") || !WriteBytes(path, contents)
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther)
        || !QFile::setPermissions(m_dir->path(), readOnly) || !QFile::setPermissions(folder, readOnly))
        return {};
    return path;
}

// Two copies registering files at the same moment. Every write is a
// read-modify-write of the whole file, so without the lock a copy's rename
// (or its write in place) drops whatever the other added since its read;
// and a copy that waits too patiently for a busy lock gives up with an
// error. The two ways of writing must exclude each other too: a copy that
// may create files in the folder (root here) writes by rename, one that may
// not (nobody) in place, both on the same file.
void TestIniFile::twoCopiesWritingAtOnceLoseNothing_data()
{
    QTest::addColumn<bool>("aInPlace");
    QTest::addColumn<bool>("bInPlace");
    QTest::addColumn<int>("each"); // files each copy registers

    QTest::newRow("beside lock files") << false << false << 500;
    QTest::newRow("in place, as nobody") << true << true << 200;
    QTest::newRow("one by rename, one in place") << false << true << 200;
}

void TestIniFile::twoCopiesWritingAtOnceLoseNothing()
{
    QFETCH(bool, aInPlace);
    QFETCH(bool, bInPlace);
    const bool inPlace = aInPlace || bInPlace;
    if (inPlace && !CanActAsNobody())
        QSKIP("needs root and setpriv to act as another user");
    QFETCH(int, each);
    const QString path = SettingsFileFor(inPlace, inPlace ? QByteArray("[Soubory]\r\n") : QByteArray());
    QVERIFY(!path.isEmpty());
    const QList<std::pair<QString, bool>> writers{{"a", aInPlace}, {"b", bInPlace}};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const auto& [prefix, asNobody] : writers) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = ChildEnvironment(path, prefix, each);
        env.insert(QStringLiteral("QUORALIX_TEST_INI_WAIT"), QStringLiteral("1"));
        if (aInPlace != bInPlace)
            env.insert(QStringLiteral("QUORALIX_TEST_INI_SLOW_DISK"), QStringLiteral("1"));
        StartChild(*child, env, asNobody);
        QVERIFY(child->waitForStarted());
        QVERIFY2(child->waitForReadyRead(30000), child->readAllStandardError().constData());
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        child->write("go\n");
        QVERIFY(child->waitForBytesWritten(30000));
    }
    for (auto& child : children) {
        QVERIFY(child->waitForFinished(240000));
        QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0,
                 child->readAllStandardError().constData());
    }

    // Well formed: one header, then every key once, each copy's keys in the
    // order that copy wrote them, every line ended by CR LF.
    QByteArray bytes = ReadBytes(path);
    QVERIFY(bytes.startsWith("[Soubory]\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    bytes.chop(1);
    const QList<QByteArray> lines = bytes.mid(11).split('\n');
    QCOMPARE(lines.size(), 2 * each);
    const QRegularExpression entry(QStringLiteral("^([ab])(\\d+)=child\r$"));
    QHash<QString, int> next;
    QHash<QString, int> firstLine;
    QHash<QString, int> lastLine;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const QRegularExpressionMatch match = entry.match(QString::fromLatin1(line));
        QVERIFY2(match.hasMatch(), line.constData());
        int& expected = next[match.captured(1)];
        QCOMPARE(match.captured(2).toInt(), expected);
        ++expected;
        if (!firstLine.contains(match.captured(1)))
            firstLine[match.captured(1)] = int(i);
        lastLine[match.captured(1)] = int(i);
    }
    QCOMPARE(next.value("a"), each);
    QCOMPARE(next.value("b"), each);
    // Both made progress while the other was writing: neither had to sit out
    // the other's whole run.
    QVERIFY(firstLine.value("a") < lastLine.value("b") && firstLine.value("b") < lastLine.value("a"));
    QCOMPARE(TIniFile(path).ReadSection("Soubory").size(), 2 * each);
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{kIniName});
}

// A copy killed at any moment of its write, many times over: the file is
// always one whole version, never a mix or a truncation, and whatever the
// killed copy left behind (its lock, a temporary file) keeps no later write
// out. The counter climbs by one per write, so the file must be exactly the
// counted file with some counter at least as high as the last one seen; the
// value's length goes up and down, so the file grows and shrinks.
//
// In place, the file is one page (4 KiB) long: a change within one page is
// what a write in place keeps whole (see WriteOver in the settings store).
void TestIniFile::writerKilledAtRandomMoments_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<int>("entries"); // of the registry after the counter

    QTest::newRow("beside lock files, 45 KB") << false << 1500;
    QTest::newRow("in place, as nobody, one page") << true << 100;
}

void TestIniFile::writerKilledAtRandomMoments()
{
    QFETCH(bool, inPlace);
    if (inPlace && !CanActAsNobody())
        QSKIP("needs root and setpriv to act as another user");
    QFETCH(int, entries);
    // At least this many kills, and more until one has landed within a
    // write (and, writing by rename, one while the lock file was held): a
    // write in place lasts microseconds, and random kills land inside it
    // only now and then.
    constexpr int kKills = 60;
    constexpr int kMaxKills = 600;
    const QString path = SettingsFileFor(inPlace, CountedFile(0, entries));
    QVERIFY(!path.isEmpty());
    QVERIFY(!inPlace || CountedFile(99998, entries).size() <= 4096);
    const QString lockPath = path + ".lock";
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("random seed %u", seed);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORALIX_TEST_INI_REWRITE"), path);
    int counter = 0;
    int killedHoldingLock = 0;
    int killedWithinWrite = 0;
    QStringList leftovers;
    int kill = 0;
    const auto landedEverywhere = [&] { return killedWithinWrite > 0 && (inPlace || killedHoldingLock > 0); };
    for (; kill < kKills || (!landedEverywhere() && kill < kMaxKills); ++kill) {
        QProcess child;
        StartChild(child, env, inPlace);
        QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
        // Up to a few of the child's writes, so that the kill lands anywhere
        // in one: under the lock, in the temporary file, at the rename,
        // between the write in place and the cut to length.
        QThread::usleep(random.bounded(25000));
        QVERIFY(::kill(pid_t(child.processId()), SIGKILL) == 0);
        QVERIFY(child.waitForFinished(30000));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());

        const QByteArray bytes = ReadBytes(path);
        const int found = CounterOf(bytes);
        QVERIFY2(found >= counter && IsWholeVersion(bytes, found, entries, inPlace),
                 qPrintable(QStringLiteral("kill %1: %2 bytes, counter text \"%3\", last seen %4")
                                .arg(kill)
                                .arg(bytes.size())
                                .arg(QString::fromLatin1(bytes.mid(14, 12)))
                                .arg(counter)));
        if (QFileInfo::exists(lockPath))
            ++killedHoldingLock;
        // The last counter the child set out to write is not in the file:
        // it was killed within that write (or just before it).
        const QList<QByteArray> said = child.readAllStandardOutput().trimmed().split('\n');
        if (said.last().toInt() > found)
            ++killedWithinWrite;

        // The next write gets through at once: a lock the killed copy still
        // held would otherwise fail it after the wait.
        if (inPlace) {
            QProcess next;
            env.insert(QStringLiteral("QUORALIX_TEST_INI_WRITES"), QStringLiteral("1"));
            StartChild(next, env, true);
            env.remove(QStringLiteral("QUORALIX_TEST_INI_WRITES"));
            QVERIFY(next.waitForFinished(30000));
            QVERIFY2(next.exitStatus() == QProcess::NormalExit && next.exitCode() == 0,
                     next.readAllStandardError().constData());
        } else {
            TIniFile(path).WriteString("Stav", "citac", QString::fromLatin1(CounterValue(found + 1)));
        }
        counter = found + 1;
        QVERIFY(IsWholeVersion(ReadBytes(path), counter, entries, inPlace));
        QVERIFY(!QFileInfo::exists(lockPath));
        const QDir folder = QFileInfo(path).dir();
        for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name != kIniName && !leftovers.contains(name))
                leftovers.append(name);
        }
    }
    qInfo("%d kills, %d writes by the children, %d kills within a write, %d inside the lock file, leftovers: %s",
          kill, counter - kill, killedWithinWrite, killedHoldingLock, qPrintable(leftovers.join(u' ')));
    if (inPlace) {
        // Nothing is ever made beside a file written in place.
        QCOMPARE(killedHoldingLock, 0);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u' ')));
    }
    // A copy killed between linking its finished temporary file and renaming
    // it leaves that file behind; it is a whole version and harms nothing.
    for (const QString& name : leftovers) {
        QVERIFY2(name.startsWith(kIniName + "."), qPrintable(name));
        const QByteArray bytes = ReadBytes(QFileInfo(path).dir().filePath(name));
        QVERIFY(IsWholeVersion(bytes, CounterOf(bytes), entries, false));
    }
    // Every state checked above held; but unless a kill landed inside a
    // write, the recovery from one was not exercised, and the run says so.
    if (!landedEverywhere())
        QSKIP(qPrintable(QStringLiteral("no kill of %1 landed inside a write%2; the recovery was not exercised")
                             .arg(kill)
                             .arg(inPlace ? QString() : QStringLiteral(" while the lock was held"))));
}

// Permissions hold for other users only, so these cases run a copy as
// nobody against files and folders owned by root. An administrator may have
// installed the program into a folder ordinary users cannot create files in,
// with a settings file they may write: neither the lock nor the temporary
// file can be made there, and the write must still happen, in place. A
// settings file made read-only is never written, not even by replacing it.
void TestIniFile::asAnotherUser_data()
{
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QByteArray>("after"); // when written; null: the two entries added at the end
    QTest::addColumn<qint64>("sizeLimit"); // RLIMIT_FSIZE of the copy, 0: none
    QTest::addColumn<bool>("syncFails");   // the copy's disk cannot keep what it writes

    const QByteArray file("[Soubory]\r\na.log=A\r\n");
    QTest::newRow("folder read-only, file writable: written in place")
        << false << file << true << true << QByteArray() << qint64(0) << false;
    QTest::newRow("written in place, getting shorter")
        << false << file + "user0=" + QByteArray(300, 'x') + "\r\n[Konec]\r\n" << true << true
        << file + "user0=child\r\nuser1=child\r\n[Konec]\r\n" << qint64(0) << false;
    QTest::newRow("written in place beyond a file-size limit")
        << false << file << true << false << QByteArray() << qint64(file.size() + 5) << false;
    QTest::newRow("written in place, the sync fails") << false << file << true << false << QByteArray() << qint64(0)
                                                      << true;
    QTest::newRow("written in place, getting shorter, the sync fails")
        << false << file + "user0=" + QByteArray(300, 'x') + "\r\n" << true << false << QByteArray() << qint64(0)
        << true;
    QTest::newRow("file read-only in a writable folder")
        << true << file << false << false << QByteArray() << qint64(0) << false;
    QTest::newRow("folder and file read-only") << false << file << false << false << QByteArray() << qint64(0)
                                               << false;
    QTest::newRow("folder read-only, no file yet")
        << false << QByteArray() << true << false << QByteArray() << qint64(0) << false;
}

void TestIniFile::asAnotherUser()
{
    QFETCH(bool, folderWritable);
    QFETCH(QByteArray, before);
    QFETCH(bool, fileWritable);
    QFETCH(bool, written);
    QFETCH(QByteArray, after);
    QFETCH(qint64, sizeLimit);
    QFETCH(bool, syncFails);
    if (!CanActAsNobody())
        QSKIP("needs root and setpriv to act as another user");

    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                          | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString folder = m_dir->filePath("system");
    QVERIFY(QDir(m_dir->path()).mkdir("system"));
    const QString path = folder + "/" + kIniName;
    if (!before.isNull()) {
        QVERIFY(WriteBytes(path, before));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadOther
                                                | (fileWritable ? QFileDevice::WriteOther : QFileDevice::Permissions())));
    }
    QVERIFY(QFile::setPermissions(m_dir->path(), readOnly));
    QVERIFY(QFile::setPermissions(folder, readOnly | (folderWritable ? QFileDevice::WriteOther : QFileDevice::Permissions())));

    QProcess child;
    if (sizeLimit > 0) {
        // A write beyond the limit then fails with EFBIG instead of killing
        // the copy.
        child.setChildProcessModifier([sizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(sizeLimit), rlim_t(sizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    QProcessEnvironment env = ChildEnvironment(path, "user", 2);
    if (syncFails)
        env.insert(QStringLiteral("QUORALIX_TEST_INI_SYNC_FAILS"), QStringLiteral("1"));
    StartChild(child, env, true);
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(60000));
    if (child.exitCode() != 0 && !child.readAllStandardOutput().contains("ready"))
        QSKIP("this test program cannot be run as nobody here");
    const QByteArray errors = child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    if (written) {
        QVERIFY2(child.exitCode() == 0, errors.constData());
        QCOMPARE(ReadBytes(path), after.isNull() ? before + "user0=child\r\nuser1=child\r\n" : after);
    } else {
        QCOMPARE(child.exitCode(), 1);
        QCOMPARE(errors, "Unable to write to " + path.toUtf8() + "\n");
        QCOMPARE(ReadBytes(path), before.isNull() ? QByteArray() : before);
    }
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before.isNull() ? QStringList{} : QStringList{kIniName});
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString childPath = qEnvironmentVariable("QUORALIX_TEST_INI_CHILD");
    std::unique_ptr<TFileFault> fault;
    if (qEnvironmentVariableIsSet("QUORALIX_TEST_INI_SYNC_FAILS"))
        fault = std::make_unique<TFileFault>(TFileFault::Fsync, EIO);
    if (!childPath.isEmpty())
        return RunWriterChild(childPath, qEnvironmentVariable("QUORALIX_TEST_INI_PREFIX"),
                              qEnvironmentVariableIntValue("QUORALIX_TEST_INI_COUNT"));
    if (qEnvironmentVariableIsSet("QUORALIX_TEST_INI_HOLD"))
        return RunLockHolderChild(qEnvironmentVariable("QUORALIX_TEST_INI_HOLD"));
    if (qEnvironmentVariableIsSet("QUORALIX_TEST_INI_REWRITE"))
        return RunRewriterChild(qEnvironmentVariable("QUORALIX_TEST_INI_REWRITE"));
    TestIniFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storage_ini.moc"
