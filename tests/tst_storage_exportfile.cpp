// Files the user exports to (a PDF of the history): written whole through a
// file beside the target and a rename, so that a failure leaves the old file
// as it was; special files refused without being opened; a link resolved to
// the file it leads to; every failure said in Czech from its errno.

#include "ExportFile.h"
#include "StorageTestSupport.h"
#include "SystemError.h"

#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

mode_t PermissionsOf(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// The reason an export failed with, and its errno; fails the test when the
// call succeeds.
struct TFailure {
    QString reason;
    int error = -1;
};

template <typename Call>
TFailure FailureOf(Call call)
{
    try {
        call();
    } catch (const EExportError& e) {
        return {QString::fromUtf8(e.what()), e.error};
    }
    return {QStringLiteral("<no failure>"), -1};
}

const QByteArray kPdf = QByteArray("%PDF-1.4\n") + QByteArray(5000, 'x') + "\n%%EOF\n";

} // namespace

class TestExportFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesAndReplaces();
    void linksLeadToTheFileTheyName();
    void specialFilesRefused_data();
    void specialFilesRefused();
    void failuresSayWhy_data();
    void failuresSayWhy();
    void folderThatTakesNoNewFiles();
    void failingCallsLeaveTheOldFile_data();
    void failingCallsLeaveTheOldFile();
    void errnoInWords_data();
    void errnoInWords();

private:
    std::unique_ptr<TScratchDir> m_dir;
    mode_t m_umask = 0;
};

void TestExportFile::init()
{
    m_dir = std::make_unique<TScratchDir>();
    QVERIFY(m_dir->isValid());
    m_umask = ::umask(022);
}

void TestExportFile::cleanup()
{
    ::umask(m_umask);
    m_dir.reset();
}

// A new file gets what the umask allows; a file replaced keeps its
// permissions and is a new file under the old name (renamed into place, not
// rewritten). Nothing else is left in the folder.
void TestExportFile::writesAndReplaces()
{
    const QString fresh = m_dir->filePath("nova.pdf");
    TExportTarget target = InspectExportTarget(fresh);
    QCOMPARE(target.path, fresh);
    QVERIFY(!target.exists);
    QVERIFY(!target.throughLink);
    WriteExportFile(fresh, kPdf);
    QCOMPARE(ReadBytes(fresh), kPdf);
    QCOMPARE(PermissionsOf(fresh), mode_t(0644));

    const QString old = m_dir->filePath("stara.pdf");
    QVERIFY(WriteBytes(old, "old"));
    QCOMPARE(::chmod(QFile::encodeName(old).constData(), 0640), 0);
    const quint64 inode = InodeOf(old);
    target = InspectExportTarget(old);
    QCOMPARE(target.path, old);
    QVERIFY(target.exists);
    QVERIFY(!target.throughLink);
    WriteExportFile(old, kPdf);
    QCOMPARE(ReadBytes(old), kPdf);
    QCOMPARE(PermissionsOf(old), mode_t(0640));
    QVERIFY(InodeOf(old) != inode);
    QCOMPARE(m_dir->entries(), (QStringList{"nova.pdf", "stara.pdf"}));
}

// The file a link leads to (through any number of links) is the one asked
// about and written; the links stay. A link to nothing is refused rather
// than followed to make a file where the user never looked. Written by its
// own name, a link is replaced as a name and what it led to is untouched.
void TestExportFile::linksLeadToTheFileTheyName()
{
    QVERIFY(QDir().mkdir("data"));
    QVERIFY(WriteBytes("data/zprava.pdf", "old"));
    QCOMPARE(::chmod("data/zprava.pdf", 0600), 0);
    QVERIFY(QFile::link("data/zprava.pdf", "odkaz.pdf"));
    QVERIFY(QFile::link("odkaz.pdf", "odkaz2.pdf"));
    const QString real = QFileInfo(m_dir->filePath("data/zprava.pdf")).canonicalFilePath();

    for (const char* name : {"odkaz.pdf", "odkaz2.pdf"}) {
        const TExportTarget target = InspectExportTarget(m_dir->filePath(name));
        QCOMPARE(target.path, real);
        QVERIFY(target.exists);
        QVERIFY(target.throughLink);
    }
    WriteExportFile(real, kPdf);
    QCOMPARE(ReadBytes("data/zprava.pdf"), kPdf);
    QCOMPARE(PermissionsOf("data/zprava.pdf"), mode_t(0600));
    for (const char* name : {"odkaz.pdf", "odkaz2.pdf"}) {
        QCOMPARE(KindAt(name), mode_t(S_IFLNK));
        QCOMPARE(QFileInfo(name).canonicalFilePath(), real);
    }

    QVERIFY(QFile::link("data/chybi.pdf", "nikam.pdf"));
    const TFailure failure = FailureOf([&] { InspectExportTarget(m_dir->filePath("nikam.pdf")); });
    QCOMPARE(failure.reason, QStringLiteral("je to odkaz na data/chybi.pdf, který neexistuje"));
    QVERIFY(!QFileInfo::exists("data/chybi.pdf"));

    // Given the link itself, the write goes where the link leads, as the
    // question before an export says; a link leading nowhere is refused.
    QVERIFY(WriteBytes("data/jina.pdf", "other"));
    QVERIFY(QFile::link("data/jina.pdf", "jina.pdf"));
    WriteExportFile(m_dir->filePath("jina.pdf"), kPdf);
    QCOMPARE(KindAt("jina.pdf"), mode_t(S_IFLNK));
    QCOMPARE(ReadBytes("data/jina.pdf"), kPdf);
    QCOMPARE(FailureOf([&] { WriteExportFile(m_dir->filePath("nikam.pdf"), kPdf); }).reason,
             QStringLiteral("je to odkaz na data/chybi.pdf, který neexistuje"));
    QVERIFY(!QFileInfo::exists("data/chybi.pdf"));
}

// A target that is no regular file is refused at once by both calls, and
// stays what it was: renaming over a FIFO or a device would remove it, and
// opening a FIFO would wait for a reader.
void TestExportFile::specialFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder") << "folder" << "je to složka, ne běžný soubor";
    QTest::newRow("FIFO") << "FIFO" << "je to roura (FIFO), ne běžný soubor";
    QTest::newRow("socket") << "socket" << "je to soket, ne běžný soubor";
    // A node of the test's own with the numbers of /dev/full.
    QTest::newRow("character device") << "device" << "je to zařízení, ne běžný soubor";
    QTest::newRow("link to a FIFO") << "link" << "je to odkaz na %1, a to je roura (FIFO), ne běžný soubor";
}

void TestExportFile::specialFilesRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath("zprava.pdf");
    const QByteArray local = QFile::encodeName(path);
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "FIFO") {
        QCOMPARE(::mkfifo(local.constData(), 0666), 0);
    } else if (kind == "socket") {
        QVERIFY(MakeSocket(path));
    } else if (kind == "device") {
        if (::geteuid() != 0)
            QSKIP("making a device node takes root");
        if (::mknod(local.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            QSKIP(qPrintable(QStringLiteral("mknod refused here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
    } else if (kind == "link") {
        QCOMPARE(::mkfifo("roura", 0666), 0);
        QVERIFY(QFile::link("roura", path));
        reason = reason.arg(QFileInfo(m_dir->filePath("roura")).canonicalFilePath());
    }
    const mode_t before = KindAt(path);
    const QStringList entries = m_dir->entries();

    const TAlarm alarm(20);
    TFailure failure = FailureOf([&] { InspectExportTarget(path); });
    QCOMPARE(failure.reason, reason);
    // Written by its own name, a link is a name like any other (above).
    if (kind != "link") {
        failure = FailureOf([&] { WriteExportFile(path, kPdf); });
        QCOMPARE(failure.reason, reason);
    }
    QCOMPARE(KindAt(path), before);
    QCOMPARE(m_dir->entries(), entries);
}

// Each failure leaves an old file as it was and nothing beside it.
void TestExportFile::failuresSayWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason"); // %1: the scratch folder

    QTest::newRow("file size limit") << "zprava.pdf" << EFBIG
                                     << "soubor je příliš velký (větší, než smí soubor být)";
    QTest::newRow("a file where a folder should be") << "soubor/zprava.pdf" << ENOTDIR << "část cesty není složka";
    QTest::newRow("folder missing") << "chybi/zprava.pdf" << ENOENT << "složka %1/chybi neexistuje";
    QTest::newRow("name too long") << QString(300, u'x') + ".pdf" << ENAMETOOLONG << "název je příliš dlouhý";
}

void TestExportFile::failuresSayWhy()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QVERIFY(WriteBytes("zprava.pdf", "old"));
    QVERIFY(WriteBytes("soubor", "a file"));
    const QStringList entries = m_dir->entries();
    const QString path = m_dir->filePath(name);

    std::unique_ptr<TFileSizeLimit> limit;
    if (error == EFBIG) {
        limit = std::make_unique<TFileSizeLimit>(1000);
        QVERIFY(limit->isActive());
    }
    const TFailure failure = FailureOf([&] { WriteExportFile(path, kPdf); });
    limit.reset();
    QCOMPARE(failure.reason, reason.replace(QStringLiteral("%1"), m_dir->path()));
    QCOMPARE(failure.error, error);
    QCOMPARE(ReadBytes("zprava.pdf"), QByteArray("old"));
    QCOMPARE(m_dir->entries(), entries);
}

// What no folder of a test can do on its own (a full disk, a disk that
// cannot sync, a rename refused): the file calls made to fail.
void TestExportFile::failingCallsLeaveTheOldFile_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full while writing") << int(TFileFault::Write) << ENOSPC << "na disku není dost místa";
    QTest::newRow("sync fails") << int(TFileFault::Fsync) << EIO << "zařízení ohlásilo chybu čtení nebo zápisu";
    QTest::newRow("read-only file system at the rename") << int(TFileFault::Rename) << EROFS
                                                         << "systém souborů je jen pro čtení";
}

void TestExportFile::failingCallsLeaveTheOldFile()
{
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, reason);
    QVERIFY(WriteBytes("zprava.pdf", "old"));
    const QStringList entries = m_dir->entries();
    TFailure failure;
    {
        const TFileFault fault(TFileFault::Call(call), error);
        failure = FailureOf([&] { WriteExportFile(m_dir->filePath("zprava.pdf"), kPdf); });
        QVERIFY(TFileFault::failed() > 0);
    }
    QCOMPARE(failure.reason, reason);
    QCOMPARE(failure.error, error);
    QCOMPARE(ReadBytes("zprava.pdf"), QByteArray("old"));
    QCOMPARE(m_dir->entries(), entries);
}

// Root writes into any folder, so as root this runs again in a copy of the
// test program as nobody, in a folder of its own.
void TestExportFile::folderThatTakesNoNewFiles()
{
    if (::geteuid() == 0) {
        const TRunAsNobody copy
            = RunAsNobody(QStringLiteral("folderThatTakesNoNewFiles"), "PASS   : TestExportFile::folderThatTakesNoNewFiles()");
        if (!copy.skipped.isEmpty())
            QSKIP(qPrintable(copy.skipped));
        QVERIFY2(copy.passed, copy.output.constData());
        return;
    }

    QVERIFY(WriteBytes("zprava.pdf", "old"));
    const QByteArray folder = QFile::encodeName(m_dir->path());
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    const TFailure failure = FailureOf([&] { WriteExportFile(m_dir->filePath("zprava.pdf"), kPdf); });
    ::chmod(folder.constData(), 0755);
    QCOMPARE(failure.error, EACCES);
    QCOMPARE(failure.reason,
             QStringLiteral("do složky %1 nelze ukládat nové soubory (nemáte oprávnění)").arg(m_dir->path()));
    QCOMPARE(ReadBytes("zprava.pdf"), QByteArray("old"));
    QCOMPARE(m_dir->entries(), QStringList{"zprava.pdf"});
}

// The failures no test can bring about for real on any machine (a full
// disk, a read-only file system), and the number for the rest.
void TestExportFile::errnoInWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    QTest::newRow("ENOSPC") << ENOSPC << "na disku není dost místa";
    QTest::newRow("EDQUOT") << EDQUOT << "je vyčerpána vaše kvóta místa na disku";
    QTest::newRow("EFBIG") << EFBIG << "soubor je příliš velký (větší, než smí soubor být)";
    QTest::newRow("EACCES") << EACCES << "nemáte oprávnění";
    QTest::newRow("EPERM") << EPERM << "nemáte oprávnění";
    QTest::newRow("EROFS") << EROFS << "systém souborů je jen pro čtení";
    QTest::newRow("EIO") << EIO << "zařízení ohlásilo chybu čtení nebo zápisu";
    QTest::newRow("EXDEV, no words of its own") << EXDEV << "systém ohlásil chybu číslo 18";
}

void TestExportFile::errnoInWords()
{
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(SystemErrorText(error), text);
}

QTEST_GUILESS_MAIN(TestExportFile)
#include "tst_storage_exportfile.moc"
