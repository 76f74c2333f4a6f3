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
    void place_data();
    void place();
    void probeReallyCreatesAFile();
    void overrideAndDefault();
    void userWithoutRightsToTheProgramFolder();

private:
    std::unique_ptr<TScratchDir> m_dir;
};

void TestSettingsPath::init()
{
    m_dir = std::make_unique<TScratchDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsPath::cleanup()
{
    SetSettingsFilePathOverride(QString());
    m_dir.reset();
}

void TestSettingsPath::besideExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("ini");

    QTest::newRow("no extension") << "/usr/bin/quoralix" << "/usr/bin/quoralix.ini";
    QTest::newRow("extension replaced") << "/opt/app/Quoralix.exe" << "/opt/app/Quoralix.ini";
    QTest::newRow("only the last extension") << "/opt/app/quoralix.tar.gz" << "/opt/app/quoralix.tar.ini";
    QTest::newRow("dot in a folder name") << "/opt/quoralix-1.0/bin/quoralix" << "/opt/quoralix-1.0/bin/quoralix.ini";
    QTest::newRow("dots in folders and file") << "/a.b/c.d/q.bin" << "/a.b/c.d/q.ini";
    QTest::newRow("hidden file name") << "/opt/app/.quoralix" << "/opt/app/.quoralix.ini";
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

// Beside the executable whenever possible; the configuration folder only for
// an install into a folder the user cannot write.
void TestSettingsPath::place_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("xdgConfigHome");
    QTest::addColumn<QString>("expected");

    const QString beside = QStringLiteral("/usr/local/bin/quoralix.ini");
    const QString homeConfig = QStringLiteral("/home/eva/.config/Quoralix/quoralix.ini");
    QTest::newRow("file exists, folder read-only") << true << false << "/xdg" << beside;
    QTest::newRow("file exists, folder writable") << true << true << "" << beside;
    QTest::newRow("no file, folder writable") << false << true << "/xdg" << beside;
    QTest::newRow("neither, XDG_CONFIG_HOME set") << false << false << "/xdg" << "/xdg/Quoralix/quoralix.ini";
    QTest::newRow("neither, XDG_CONFIG_HOME with a trailing slash")
        << false << false << "/xdg/" << "/xdg/Quoralix/quoralix.ini";
    QTest::newRow("neither, XDG_CONFIG_HOME unset or empty") << false << false << "" << homeConfig;
    QTest::newRow("neither, XDG_CONFIG_HOME relative") << false << false << "config" << homeConfig;
}

void TestSettingsPath::place()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, folderWritable);
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, expected);
    QCOMPARE(ChooseSettingsPath(QStringLiteral("/usr/local/bin/quoralix"), fileExists, folderWritable, xdgConfigHome,
                                QStringLiteral("/home/eva")),
             expected);
}

void TestSettingsPath::probeReallyCreatesAFile()
{
    QVERIFY(CanCreateFileIn(m_dir->path()));
    QVERIFY(m_dir->entries().isEmpty()); // the probe cleans up after itself

    QVERIFY(WriteBytes(m_dir->filePath("plain"), "x"));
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
    QCOMPARE(SettingsFilePath(), IniPathBesideExecutable(QCoreApplication::applicationFilePath()));
}

// Run as an ordinary user, this test program stands for an install into a
// system folder: its folder belongs to root and holds no settings file yet.
void TestSettingsPath::userWithoutRightsToTheProgramFolder()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty())
        QSKIP("setpriv is not installed");
    const QString executable = QCoreApplication::applicationFilePath();
    if (QFileInfo::exists(IniPathBesideExecutable(executable)))
        QSKIP("a settings file lies beside the test program");

    const QString config = m_dir->filePath("config");
    QVERIFY(QDir(m_dir->path()).mkdir("config"));
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(m_dir->path(), all));
    QVERIFY(QFile::setPermissions(config, all));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORALIX_TEST_PRINT_SETTINGS_PATH", "1");
    env.insert("XDG_CONFIG_HOME", config);
    child.setProcessEnvironment(env);
    child.start(setpriv, {"--reuid=nobody", "--regid=nogroup", "--clear-groups", executable});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(60000));
    const QString printed = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    if (child.exitCode() != 0 && printed.isEmpty())
        QSKIP("this test program cannot be run as nobody here");
    QCOMPARE(child.exitCode(), 0);

    const QString expected = config + "/Quoralix/" + QFileInfo(IniPathBesideExecutable(executable)).fileName();
    QCOMPARE(printed, expected);
    // The folder is made ready, so that the first write can succeed.
    QVERIFY(QFileInfo(config + "/Quoralix").isDir());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUORALIX_TEST_PRINT_SETTINGS_PATH")) {
        std::puts(SettingsFilePath().toUtf8().constData());
        return 0;
    }
    TestSettingsPath test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_storage_settingspath.moc"
