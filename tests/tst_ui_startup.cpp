// What the program does while it starts: the windows as they come up from
// the settings file, before anything is shown.

#include "TestSupport.h"

#include "Color.h"
#include "Unit1.h"

#include <QTest>

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void coloursFromSettings_data();
    void coloursFromSettings();

private:
    std::unique_ptr<TTestEnvironment> env;
};

void TestStartUp::init() { env = std::make_unique<TTestEnvironment>(); }

void TestStartUp::cleanup() { env.reset(); }

void TestStartUp::coloursFromSettings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<uint>("main");
    QTest::addColumn<uint>("table");

    QTest::newRow("no file") << QByteArray() << uint(clMainDefault) << uint(clTableDefault);
    QTest::newRow("stored") << QByteArray("[Hlavni formular]\r\nPrimarni barva=255\r\nSekundarni barva=65280\r\n")
                            << 255u << 65280u;
    QTest::newRow("hex and word") << QByteArray("[hlavni FORMULAR]\r\nprimarni barva=0xFF\r\nSekundarni barva=modra\r\n")
                                  << 255u << uint(clTableDefault);
}

void TestStartUp::coloursFromSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(uint, main);
    QFETCH(uint, table);
    if (!file.isEmpty())
        env->WriteBytes(env->SettingsPath(), file);
    env->CreateWindows();
    QCOMPARE(Form1->Color(), TColor(main));
    QCOMPARE(Form1->GroupBoxColor(), TColor(table));
}

QTEST_MAIN(TestStartUp)
#include "tst_ui_startup.moc"
