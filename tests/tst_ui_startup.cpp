// What the program does while it starts: what it brings in, and the windows
// as they come up from the settings file, before anything is shown. Its
// pictures are PNG files made from the SVG icon when it is built, read as
// PNG: neither the SVG module nor any image-format plugin is loaded to start
// it and paint its main window, and no font face that the window does not
// show.

#include "TestSupport.h"

#include "Application.h"
#include "Color.h"
#include "Shape.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QTest>

namespace {

// The files the process has mapped whose path holds one of the marks, one
// path a line.
QStringList MappedFiles(const QList<QByteArray>& marks)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && std::any_of(marks.begin(), marks.end(), [&](const QByteArray& m) { return line.contains(m); }))
            files += QString::fromLocal8Bit(line.mid(slash));
    }
    files.removeDuplicates();
    files.sort();
    return files;
}

QStringList MappedLibraries() { return MappedFiles({".so"}); }
QStringList MappedFontFiles() { return MappedFiles({".ttf", ".otf", ".pfb", ".pcf", ".ttc"}); }

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // First: what a process maps stays mapped.
    void loadsOnlyWhatTheWindowShows();
    void coloursFromSettings_data();
    void coloursFromSettings();
    void secondaryWindowsMadeOnFirstShow();
    void whatTheWindowsStartWithIsKept();

private:
    std::unique_ptr<TTestEnvironment> env;
};

void TestStartUp::init() { env = std::make_unique<TTestEnvironment>(); }

void TestStartUp::cleanup() { env.reset(); }

void TestStartUp::loadsOnlyWhatTheWindowShows()
{
    StartApplication();
    struct Windows {
        ~Windows() { DestroyApplicationWindows(); }
    } const windows;
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->repaint();

    const QStringList libraries = MappedLibraries();
    QVERIFY2(!libraries.isEmpty(), "no mapped libraries could be read");
    QVERIFY2(libraries.filter(QStringLiteral("libQt6Widgets")).size() == 1, qPrintable(libraries.join('\n')));
    for (const char* unwanted : {"libQt6Svg", "/imageformats/", "/iconengines/", "libQt6PrintSupport"})
        QVERIFY2(libraries.filter(QLatin1String(unwanted)).isEmpty(), qPrintable(libraries.join('\n')));

    // The window's text loads the faces it is shown in and no other: the
    // desktop's default face, which nothing in it uses, stays unloaded
    // until something asks for it.
    const QStringList faces = MappedFontFiles();
    QVERIFY2(!faces.isEmpty(), "the window's text loaded no font");
    QVERIFY(QFontMetrics(QApplication::font()).height() > 0);
    const QStringList withDefaultFace = MappedFontFiles();
    if (withDefaultFace == faces) {
        // Only where the default face is the window's own.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QFontInfo(Form1->font()).family());
    }

    // The icon is all there, at the sizes the window icon is made of, and
    // the About window shows its 32×32 picture.
    const QIcon icon = QGuiApplication::windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    QCOMPARE(Form1->windowIcon().availableSizes(), icon.availableSizes());
    const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
    QVERIFY(picture.pixelColor(16, 16).alpha() == 255 && picture.pixelColor(0, 0).alpha() < 255);
    Form3->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    QCOMPARE(Form3->Image1->pixmap().size(), QSize(32, 32));
    Form3->close();
}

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

// The program starts with the main window's controls only; each other
// window makes its own when it is first shown.
void TestStartUp::secondaryWindowsMadeOnFirstShow()
{
    env->CreateWindows();
    QVERIFY(!Form2->IsBuilt() && !Form3->IsBuilt() && !Nastaveni->IsBuilt() && !UserWindow->IsBuilt()
            && !CreateUser->IsBuilt() && !Prohlizec->IsBuilt());
    QVERIFY(Form1->findChildren<QWidget*>().size() > 20);
    const QList<QWidget*> inside = Nastaveni->findChildren<QWidget*>();
    QVERIFY(std::all_of(inside.begin(), inside.end(), [](QWidget* w) { return w->window() != Nastaveni; }));

    QString opened;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = modal->objectName();
            QVERIFY(Form2->IsBuilt() && Form2->Label1->isVisible());
            modal->close();
        }
    });
    QTest::mouseClick(Form1->Button2, Qt::LeftButton); // "Pomoc"
    QCOMPARE(opened, QStringLiteral("Form2"));
    QVERIFY(!Nastaveni->IsBuilt());
}

// What a window is given when the program starts holds whenever its
// controls are made: the settings dialog's swatches and list are the
// main window's colours and the registry as they were at start-up, its
// first page is "Export", and the new-file dialog's date is the day the
// program started. The settings file changing meanwhile changes none of it.
void TestStartUp::whatTheWindowsStartWithIsKept()
{
    env->WriteBytes(env->SettingsPath(), "[Hlavni formular]\r\nPrimarni barva=255\r\nSekundarni barva=65280\r\n"
                                         "[Soubory]\r\na.log=A\r\nb.log=B\r\n");
    const QDate before = QDate::currentDate();
    env->CreateWindows();
    const QDate after = QDate::currentDate();
    env->WriteBytes(env->SettingsPath(), "[Hlavni formular]\r\nPrimarni barva=0\r\n[Soubory]\r\nc.log=C\r\n");

    Nastaveni->EnsureBuilt();
    QCOMPARE(Nastaveni->Shape1->Brush(), TColor(255));
    QCOMPARE(Nastaveni->Shape2->Brush(), TColor(65280));
    QCOMPARE(Items(Nastaveni->ListBox1), (QStringList{"a.log", "b.log"}));
    QCOMPARE(Nastaveni->PageControl1->currentIndex(), int(TNastaveni::pgFiles));
    QVERIFY(Nastaveni->BitBtn1->isEnabled() && Nastaveni->BitBtn2->isEnabled());

    CreateUser->EnsureBuilt();
    if (before != after)
        QSKIP("the program started over midnight");
    QCOMPARE(CreateUser->DateTimePicker1->date(), before);
}

QTEST_MAIN(TestStartUp)
#include "tst_ui_startup.moc"
