// What starting the program brings in. Its pictures are PNG files made from
// the SVG icon when it is built, read as PNG: neither the SVG module nor any
// image-format plugin is loaded to start it and paint its main window.
#include "TestSupport.h"

#include "Application.h"
#include "Unit1.h"
#include "Unit3.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void loadsNoPictureSupport();
};

namespace {

// The shared objects the process has mapped, one path a line.
QStringList MappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            libraries += QString::fromLocal8Bit(line.mid(slash));
    }
    libraries.removeDuplicates();
    return libraries;
}

} // namespace

void TestStartup::loadsNoPictureSupport()
{
    TTestEnvironment env;
    StartApplication();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->repaint();

    const QStringList libraries = MappedLibraries();
    QVERIFY2(!libraries.isEmpty(), "no mapped libraries could be read");
    QVERIFY2(libraries.filter(QStringLiteral("libQt6Widgets")).size() == 1, qPrintable(libraries.join('\n')));
    for (const char* unwanted : {"libQt6Svg", "/imageformats/", "/iconengines/"})
        QVERIFY2(libraries.filter(QLatin1String(unwanted)).isEmpty(), qPrintable(libraries.join('\n')));

    // The icon is all there, at the sizes the window icon is made of, and
    // the About window shows its 32×32 picture.
    const QIcon icon = QGuiApplication::windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    QCOMPARE(Form1->windowIcon().availableSizes(), icon.availableSizes());
    const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
    QVERIFY(picture.pixelColor(16, 16).alpha() == 255 && picture.pixelColor(0, 0).alpha() < 255);
    Form3->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    QCOMPARE(Form3->Image1->pixmap().size(), QSize(32, 32));
    Form3->close();

    DestroyApplicationWindows();
}

QTEST_MAIN(TestStartup)
#include "tst_ui_startup.moc"
