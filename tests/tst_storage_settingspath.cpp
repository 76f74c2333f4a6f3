/*
 * Tests how the program decides where its settings file lives. It checks the ini name derived from
 * the executable, whether a folder counts as an installed program folder, the choice between
 * beside-the-program and the configuration folder, the probe that really creates a file, and the
 * override. Pure functions are driven through data tables. Two root-only tests re-run this same
 * binary as another user, one of them in a private mount namespace, with an environment variable
 * that makes main print SettingsFilePath instead of running tests. init gives each test a fresh
 * scratch folder, and cleanup clears the override so no path leaks into the next test.
 */
#include "Settings.h"
#include "SettingsPath.h"
#include "StorageTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

class TestSettingsPath : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void besideExecutable_data();
    void besideExecutable();
    void installedFolder_data();
    void installedFolder();
    void place_data();
    void place();
    void probeReallyCreatesAFile();
    void overrideAndDefault();
    void userWithoutRightsToTheProgramFolder();
    void installedCopyRunByRootAndByAUser();

private:
    // Recreated by init before every test function and destroyed by cleanup, so each test starts
    // with an empty folder.
    std::unique_ptr<TScratchDir> m_dir;
};

void TestSettingsPath::init()
{
    m_dir = std::make_unique<TScratchDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsPath::cleanup()
{
    // An empty string clears the override; without it, the path set in overrideAndDefault would
    // stay in force for later tests.
    SetSettingsFilePathOverride(QString());
    m_dir.reset();
}

void TestSettingsPath::besideExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("ini");

    QTest::newRow("no extension") << "/usr/bin/quoralix" << "/usr/bin/quoralix.ini";
    QTest::newRow("extension replaced") << "/opt/app/Quoralix.exe" << "/opt/app/Quoralix.ini";
    // Only the suffix after the last dot of the file name is swapped, so quoralix.tar.gz becomes
    // quoralix.tar.ini, and dots in folder names are never touched.
    QTest::newRow("only the last extension") << "/opt/app/quoralix.tar.gz" << "/opt/app/quoralix.tar.ini";
    QTest::newRow("dot in a folder name") << "/opt/quoralix-1.0/bin/quoralix" << "/opt/quoralix-1.0/bin/quoralix.ini";
    QTest::newRow("dots in folders and file") << "/a.b/c.d/q.bin" << "/a.b/c.d/q.ini";
    // A leading dot is not treated as an extension, so the hidden name keeps its dot and gains
    // .ini.
    QTest::newRow("hidden file name") << "/opt/app/.quoralix" << "/opt/app/.quoralix.ini";
    // The empty suffix after a trailing dot is replaced, leaving a single dot before ini.
    QTest::newRow("trailing dot") << "/opt/app/quoralix." << "/opt/app/quoralix.ini";
    QTest::newRow("relative without folder") << "quoralix" << "quoralix.ini";
    QTest::newRow("diacritics kept") << QStringLiteral("/home/jiří/Výpočet BMI/bmi.exe")
                                     << QStringLiteral("/home/jiří/Výpočet BMI/bmi.ini");
}

void TestSettingsPath::besideExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, ini);
    QCOMPARE(IniPathBesideExecutable(executable), ini);
}

// The system's program folders, and the prefix the build was made for, hold
// installed copies whoever owns them; under /opt only root's folders do; a
// folder merely near them (a build tree, a look-alike name) does not.
void TestSettingsPath::installedFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("ownedByRoot");
    QTest::addColumn<QString>("installBinDir");
    QTest::addColumn<bool>("installed");

    const QString usrLocal = QStringLiteral("/usr/local/bin");
    QTest::newRow("package") << "/usr/bin" << true << usrLocal << true;
    QTest::newRow("cmake --install into /usr/local") << "/usr/local/bin" << true << usrLocal << true;
    // With no install prefix known and a folder not owned by root, /usr/local/bin still counts, so
    // system folders are recognised by path alone.
    QTest::newRow("system folder, whoever owns it") << "/usr/local/bin" << false << "" << true;
    QTest::newRow("/bin") << "/bin" << true << usrLocal << true;
    QTest::newRow("games") << "/usr/games" << true << usrLocal << true;
    QTest::newRow("trailing slash") << "/usr/bin/" << true << usrLocal << true;
    QTest::newRow("/opt, root's") << "/opt/quoralix/bin" << true << usrLocal << true;
    QTest::newRow("/opt, a user's own copy") << "/opt/quoralix/bin" << false << usrLocal << false;
    // Only folders below /opt qualify, and only when root owns them; /opt itself does not.
    QTest::newRow("/opt itself is no package") << "/opt" << true << usrLocal << false;
    QTest::newRow("the build's own prefix, in a home")
        << "/home/eva/.local/bin" << false << "/home/eva/.local/bin" << true;
    // The prefix is compared after doubled and trailing slashes are tidied, so this untidy
    // spelling still matches the folder.
    QTest::newRow("the build's prefix, written untidily")
        << "/home/eva/.local/bin" << false << "/home/eva/.local//bin/" << true;
    QTest::newRow("build tree") << "/home/eva/quoralix/build" << false << usrLocal << false;
    QTest::newRow("build tree owned by root") << "/root/quoralix/build" << true << usrLocal << false;
    QTest::newRow("unpacked folder") << "/home/eva/Stažené/quoralix" << false << usrLocal << false;
    // A match must be exact: a subfolder of /usr/bin, or /usr/binary sharing its leading text, is
    // not a program folder.
    QTest::newRow("below a program folder") << "/usr/bin/quoralix" << true << usrLocal << false;
    QTest::newRow("look-alike name") << "/usr/binary" << true << usrLocal << false;
    QTest::newRow("look-alike /opt") << "/optional/quoralix" << true << usrLocal << false;
    QTest::newRow("no prefix known") << "/home/eva/.local/bin" << false << "" << false;
    // A relative installBinDir is never matched, even when the folder is the very same string.
    QTest::newRow("relative prefix ignored") << "bin" << false << "bin" << false;
}

void TestSettingsPath::installedFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, ownedByRoot);
    QFETCH(QString, installBinDir);
    QFETCH(bool, installed);
    QCOMPARE(IsInstalledProgramFolder(folder, ownedByRoot, installBinDir), installed);
}

// An installed copy keeps its settings in the configuration folder, whoever
// runs it; a copy in its own folder keeps them beside it whenever possible.
// Root finds every folder writable; a user finds a system folder read-only.
void TestSettingsPath::place_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("expected");

    const QString beside = QStringLiteral("/usr/local/bin/quoralix.ini");
    const QString xdgConfig = QStringLiteral("/xdg/Quoralix/quoralix.ini");
    const QString homeConfig = QStringLiteral("/home/eva/.config/Quoralix/quoralix.ini");
    // For installed copies, fileExists and folderWritable do not change the result; only
    // XDG_CONFIG_HOME decides between /xdg and the home default.
    QTest::newRow("installed, root: folder writable") << true << false << true << "/xdg" << xdgConfig;
    QTest::newRow("installed, root: an old file beside") << true << true << true << "/xdg" << xdgConfig;
    QTest::newRow("installed, user: folder read-only") << true << false << false << "/xdg" << xdgConfig;
    QTest::newRow("installed, user: root's old file beside") << true << true << false << "" << homeConfig;
    QTest::newRow("installed, user: folder writable") << true << false << true << "" << homeConfig;
    QTest::newRow("own folder, root: folder writable") << false << false << true << "/xdg" << beside;
    // An existing file beside the program is chosen even when the folder is read-only.
    QTest::newRow("own folder, user: file exists, folder read-only") << false << true << false << "/xdg" << beside;
    QTest::newRow("own folder, user: file exists, folder writable") << false << true << true << "" << beside;
    QTest::newRow("own folder, user: no file, folder writable") << false << false << true << "/xdg" << beside;
    // Only when there is neither a file beside the program nor a writable folder does a copy in
    // its own folder fall back to the configuration folder.
    QTest::newRow("own folder, user: neither, XDG_CONFIG_HOME set") << false << false << false << "/xdg" << xdgConfig;
    // The trailing slash is dropped, so the result has no doubled slash.
    QTest::newRow("neither, XDG_CONFIG_HOME with a trailing slash")
        << false << false << false << "/xdg/" << xdgConfig;
    QTest::newRow("neither, XDG_CONFIG_HOME unset or empty") << false << false << false << "" << homeConfig;
    // A relative XDG_CONFIG_HOME is handled like an unset one and falls back to the home folder
    // plus /.config.
    QTest::newRow("neither, XDG_CONFIG_HOME relative") << false << false << false << "config" << homeConfig;
}

void TestSettingsPath::place()
{
    QFETCH(bool, installed);
    QFETCH(bool, fileExists);
    QFETCH(bool, folderWritable);
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, expected);
    // The executable and home are fixed, so every expected value in the table is an exact string,
    // with the ini name following the executable's name.
    QCOMPARE(ChooseSettingsPath(QStringLiteral("/usr/local/bin/quoralix"), installed, fileExists, folderWritable,
                                xdgConfigHome, QStringLiteral("/home/eva")),
             expected);
}

void TestSettingsPath::probeReallyCreatesAFile()
{
    // The probe must leave nothing behind, which the entries check on the next line proves.
    QVERIFY(CanCreateFileIn(m_dir->path()));
    QVERIFY(m_dir->entries().isEmpty()); // the probe cleans up after itself

    QVERIFY(WriteBytes(m_dir->filePath("plain"), "x"));
    // A regular file is not a folder, so the probe fails there, just as on a path that does not
    // exist. The final listing shows that failed probes create nothing either.
    QVERIFY(!CanCreateFileIn(m_dir->filePath("plain")));
    QVERIFY(!CanCreateFileIn(m_dir->filePath("missing")));
    QCOMPARE(m_dir->entries(), QStringList{"plain"});
}

void TestSettingsPath::overrideAndDefault()
{
    const QString own = m_dir->filePath("own.ini");
    SetSettingsFilePathOverride(own);
    QCOMPARE(SettingsFilePath(), own);

    // The test program's own folder (the build tree) takes new files.
    SetSettingsFilePathOverride(QString());
    // With no override, the default is the ini beside the test binary, so the build folder must be
    // writable and must not count as installed.
    QCOMPARE(SettingsFilePath(), IniPathBesideExecutable(QCoreApplication::applicationFilePath()));
}

// Run as an ordinary user, this test program stands for an install into a
// system folder: its folder belongs to root and holds no settings file yet.
void TestSettingsPath::userWithoutRightsToTheProgramFolder()
{
    // Only root can switch to another user with setpriv, so the test skips otherwise.
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty())
        QSKIP("setpriv is not installed");
    const QString executable = QCoreApplication::applicationFilePath();
    // A file already beside the program would be chosen over the configuration folder, so the
    // expected path could not be asserted.
    if (QFileInfo::exists(IniPathBesideExecutable(executable)))
        QSKIP("a settings file lies beside the test program");

    const QString config = m_dir->filePath("config");
    QVERIFY(QDir(m_dir->path()).mkdir("config"));
    // Both folders are opened to everyone so that nobody, the user the child runs as, can enter
    // the scratch folder and create the Quoralix subfolder inside config.
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(m_dir->path(), all));
    QVERIFY(QFile::setPermissions(config, all));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORALIX_TEST_PRINT_SETTINGS_PATH", "1");
    env.insert("XDG_CONFIG_HOME", config);
    child.setProcessEnvironment(env);
    // setpriv drops to nobody and nogroup and clears supplementary groups before starting this
    // same binary. The environment variable makes main print the chosen path instead of running
    // the tests.
    child.start(setpriv, {"--reuid=nobody", "--regid=nogroup", "--clear-groups", executable});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(60000));
    const QString printed = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    // A failing exit with no output means the child never reached the print in main, which is a
    // limit of this machine rather than a wrong path. Any printed output is still checked.
    if (child.exitCode() != 0 && printed.isEmpty())
        QSKIP("this test program cannot be run as nobody here");
    QCOMPARE(child.exitCode(), 0);

    // Expected path is XDG_CONFIG_HOME, then /Quoralix/, then the ini name beside the executable.
    // For example, an executable /b/tst_x gives config/Quoralix/tst_x.ini.
    const QString expected = config + "/Quoralix/" + QFileInfo(IniPathBesideExecutable(executable)).fileName();
    QCOMPARE(printed, expected);
    // The folder is made ready, so that the first write can succeed.
    QVERIFY(QFileInfo(config + "/Quoralix").isDir());
}

// The copy of the package (or of `cmake --install`) in /usr/local/bin, run
// once by root and once by a user. Each keeps its settings in its own
// configuration folder, and neither writes beside the program, though root
// could. /usr/local/bin is a fresh, empty folder of a private mount
// namespace for the run, so the machine's own stays untouched.
void TestSettingsPath::installedCopyRunByRootAndByAUser()
{
    if (::geteuid() != 0)
        QSKIP("needs root to mount a scratch /usr/local/bin and to act as another user");
    const QString unshare = QStandardPaths::findExecutable("unshare");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (unshare.isEmpty() || setpriv.isEmpty())
        QSKIP("unshare or setpriv is not installed");

    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(m_dir->path(), all));
    const QString rootConfig = m_dir->filePath("root-config");
    const QString userConfig = m_dir->filePath("user-config");
    for (const QString& folder : {rootConfig, userConfig}) {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, all));
    }

    // The script mounts an empty tmpfs over /usr/local/bin, exiting 0 without printing "mounted"
    // if that is refused. It copies the test binary there, then runs it as root and again as
    // nobody, each with its own XDG_CONFIG_HOME and the write task. Finally it lists the folder.
    // Exit codes 1 and 2 tell which of the two runs failed.
    const QString script = QStringLiteral(R"(
mount -t tmpfs -o mode=755 quoralix-test /usr/local/bin || exit 0
echo mounted
cp "$1" /usr/local/bin/quoralix
XDG_CONFIG_HOME="$2" QUORALIX_TEST_PRINT_SETTINGS_PATH=write /usr/local/bin/quoralix || exit 1
XDG_CONFIG_HOME="$3" QUORALIX_TEST_PRINT_SETTINGS_PATH=write \
  "$4" --reuid=nobody --regid=nogroup --clear-groups /usr/local/bin/quoralix || exit 2
ls -A /usr/local/bin
)");
    QProcess child;
    // After -c and the script, the next "sh" becomes $0, so the binary, the two config folders and
    // setpriv arrive as $1 to $4.
    child.start(unshare, {"--mount", "sh", "-c", script, "sh", QCoreApplication::applicationFilePath(), rootConfig,
                          userConfig, setpriv});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // A zero exit without "mounted" comes only from the failed mount branch, so this is treated as
    // a skip rather than a failure.
    if (child.exitCode() == 0 && !lines.contains("mounted"))
        QSKIP(qPrintable("no private mount namespace here: " + QString::fromUtf8(child.readAllStandardError())));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());

    // The expected output, in order, is the mount marker, root's path, nobody's path, and a
    // listing holding only the binary, which shows that no ini was written beside it even though
    // root could.
    QCOMPARE(lines, QStringList({"mounted", rootConfig + "/Quoralix/quoralix.ini", userConfig + "/Quoralix/quoralix.ini",
                                 "quoralix"}));
    // Each run's write went to that run's own file.
    for (const QString& folder : {rootConfig, userConfig})
        QVERIFY(ReadBytes(folder + "/Quoralix/quoralix.ini").contains("Abecedni razeni=1"));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-empty value turns this process into a child that only reports its settings path; any
    // other value runs the test suite as usual.
    const QString childTask = qEnvironmentVariable("QUORALIX_TEST_PRINT_SETTINGS_PATH");
    if (!childTask.isEmpty()) {
        std::puts(SettingsFilePath().toUtf8().constData());
        // stdout is a pipe here, so it is flushed at once; the path then reaches the parent before
        // the settings write is attempted.
        std::fflush(stdout);
        // "write" also saves one setting, so the parent can check where it landed; any other
        // non-empty value, such as "1", only prints.
        if (childTask == QLatin1String("write"))
            TSettings().SetAlphabeticalSorting(true);
        return 0;
    }
    TestSettingsPath test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_storage_settingspath.moc"
