// Text on the backgrounds the program chooses (the main window and its
// table in the user's colours, the help and About windows in fixed ones)
// stays readable under a dark desktop palette, and is the system
// window-text colour under a light one.

#include "TestSupport.h"

#include "Colors.h"
#include "Controls.h"
#include "EnhancedEdit.h"
#include "GroupBox.h"
#include "QtColor.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit8.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace {

// A dark desktop theme: light text on dark windows, a light tool tip.
QPalette DarkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
    p.setColor(QPalette::ToolTipText, Qt::black);
    return p;
}

constexpr TColor kNavy = 0x800000;
constexpr TColor kLightYellow = 0xE0FFFF;

// The colour behind a widget: that of the nearest widget, itself or an
// ancestor, that paints its background.
QColor ColourBehind(const QWidget* widget)
{
    while (widget && !widget->autoFillBackground())
        widget = widget->parentWidget();
    return widget ? BackgroundColor(widget) : QColor();
}

// The labels whose text stands on a background the program chose, and the
// table group, whose title stands on the table's colour.
QList<QWidget*> TextOnProgramBackgrounds()
{
    QList<QWidget*> widgets{Form1->GroupBox1};
    for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3)})
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->window() == window)
                widgets << label;
    return widgets;
}

// Each widget whose text contrasts less than the readable ratio with the
// colour behind it, as name=ratio.
QStringList Unreadable(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (QWidget* widget : widgets) {
        const double ratio = ContrastRatio(TextColor(widget), ColourBehind(widget));
        if (ratio < kReadableContrast)
            names << widget->window()->objectName() + QLatin1Char('/') + widget->objectName() + QLatin1Char('=')
                         + QString::number(ratio, 'f', 2);
    }
    return names;
}

QStringList NotSystemText(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (QWidget* widget : widgets)
        if (TextColor(widget) != SystemWindowTextColor())
            names << widget->window()->objectName() + QLatin1Char('/') + widget->objectName() + QLatin1Char('=')
                         + TextColor(widget).name();
    return names;
}

QStringList TableColours()
{
    QStringList colours;
    for (QLabel* label : Form1->TableLabels())
        colours << label->objectName() + QLatin1Char('=') + TextColor(label).name();
    return colours;
}

} // namespace

class TestContrast : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void contrastRatio_data();
    void contrastRatio();
    void readableTextColor_data();
    void readableTextColor();
    void windows_data();
    void windows();
    void followsPaletteChanges();
    void highlightKeepsBandColours();
    void historyNoteStaysReadable();
    void editBoxesStayReadable();

private:
    std::unique_ptr<TTestEnvironment> env;
    QPalette lightPalette;
};

void TestContrast::init()
{
    lightPalette = QApplication::palette();
    env = std::make_unique<TTestEnvironment>();
}

void TestContrast::cleanup()
{
    env.reset();
    QApplication::setPalette(lightPalette);
}

void TestContrast::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");

    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << QColor(0x35, 0x35, 0x35) << QColor(0x35, 0x35, 0x35) << 1.0;
    QTest::newRow("#777777 on white, just under AA") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.478;
    QTest::newRow("white on the main window's green") << QColor(Qt::white) << ToQColor(clMainDefault) << 1.475;
    QTest::newRow("white on navy") << QColor(Qt::white) << ToQColor(kNavy) << 16.01;
}

void TestContrast::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.005, qPrintable(QString::number(ContrastRatio(a, b))));
}

void TestContrast::readableTextColor_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("expected");

    const QColor black(Qt::black);
    const QColor white(Qt::white);
    QTest::newRow("black on the green: kept") << ToQColor(clMainDefault) << black << black;
    QTest::newRow("white on the green: black") << ToQColor(clMainDefault) << white << black;
    QTest::newRow("black on navy: white") << ToQColor(kNavy) << black << white;
    QTest::newRow("light grey on navy: kept") << ToQColor(kNavy) << QColor(0xdd, 0xdd, 0xdd) << QColor(0xdd, 0xdd, 0xdd);
    QTest::newRow("mid grey on mid grey: black contrasts more")
        << QColor(0x99, 0x99, 0x99) << QColor(0x88, 0x88, 0x88) << black;
    QTest::newRow("mid grey on dark grey: white contrasts more")
        << QColor(0x55, 0x55, 0x55) << QColor(0x66, 0x66, 0x66) << white;
}

void TestContrast::readableTextColor()
{
    QFETCH(QColor, background);
    QFETCH(QColor, preferred);
    QFETCH(QColor, expected);
    QCOMPARE(ReadableTextColor(background, preferred), expected);
}

// The windows made under each palette with the user's colours: every text
// on the program's backgrounds is readable, and under the light palette on
// light backgrounds it is exactly the system window-text colour.
void TestContrast::windows_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("mainColour");
    QTest::addColumn<uint>("tableColour");
    QTest::addColumn<QStringList>("notSystemText"); // under the light palette

    const QStringList none;
    QStringList onNavy;
    for (const char* name : {"GroupBox1", "Label9", "Label12", "Label10", "Label13", "Label11", "Label14", "Label1",
                             "Label15", "Label8", "Label16"})
        onNavy << QStringLiteral("Form1/%1=#ffffff").arg(QLatin1String(name));

    QTest::newRow("light palette, default colours") << false << uint(clMainDefault) << uint(clTableDefault) << none;
    QTest::newRow("light palette, light yellow table") << false << uint(clMainDefault) << uint(kLightYellow) << none;
    QTest::newRow("light palette, navy table: white on it") << false << uint(clMainDefault) << uint(kNavy) << onNavy;
    QTest::newRow("dark palette, default colours") << true << uint(clMainDefault) << uint(clTableDefault) << none;
    QTest::newRow("dark palette, navy table") << true << uint(clMainDefault) << uint(kNavy) << none;
    QTest::newRow("dark palette, navy window, light yellow table") << true << uint(kNavy) << uint(kLightYellow)
                                                                    << none;
}

void TestContrast::windows()
{
    QFETCH(bool, dark);
    QFETCH(uint, mainColour);
    QFETCH(uint, tableColour);
    QFETCH(QStringList, notSystemText);

    if (dark)
        QApplication::setPalette(DarkPalette());
    env->CreateWindows();
    env->BuildWindows();
    Form1->ApplyColors(mainColour, tableColour);
    Compute("180", "1"); // a value without a band: the table stays unlit
    Form1->Edit1->setText(QStringLiteral("181")); // and the reset has run

    const QList<QWidget*> texts = TextOnProgramBackgrounds();
    QVERIFY(texts.size() >= 30);
    QCOMPARE(Unreadable(texts), QStringList());
    if (!dark)
        QCOMPARE(NotSystemText(texts), notSystemText);
}

// The desktop switching palettes while the program runs, and the user
// changing the colours: the text follows both, and comes back to the system
// colour with the light palette.
void TestContrast::followsPaletteChanges()
{
    env->CreateWindows();
    env->BuildWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    const QList<QWidget*> texts = TextOnProgramBackgrounds();
    QCOMPARE(NotSystemText(texts), QStringList());

    QApplication::setPalette(DarkPalette());
    QCoreApplication::processEvents();
    QCOMPARE(SystemWindowTextColor(), QColor(Qt::white));
    QCOMPARE(Unreadable(texts), QStringList());
    QCOMPARE(TextColor(Form1->Label2), QColor(Qt::black));

    // New colours under the dark palette: white is readable on navy.
    Form1->ApplyColors(kNavy, clTableDefault);
    QCOMPARE(Unreadable(texts), QStringList());
    QCOMPARE(TextColor(Form1->Label2), QColor(Qt::white));

    Form1->ApplyColors(clMainDefault, clTableDefault);
    QApplication::setPalette(lightPalette);
    QCoreApplication::processEvents();
    QCOMPARE(NotSystemText(texts), QStringList());
}

// The lit row keeps its band's colour through palette and colour changes;
// the other rows follow the rule, and an edit turns the lit row back.
void TestContrast::highlightKeepsBandColours()
{
    QApplication::setPalette(DarkPalette());
    env->CreateWindows();
    Compute("180", "80");
    const QStringList lit{"Label9=#000000", "Label12=#000000", "Label10=#008000", "Label13=#008000",
                          "Label11=#000000", "Label14=#000000", "Label1=#000000",  "Label15=#000000",
                          "Label8=#000000",  "Label16=#000000"};
    QCOMPARE(TableColours(), lit);

    Form1->ApplyColors(clMainDefault, kNavy);
    QStringList litOnNavy = lit;
    litOnNavy.replaceInStrings(QStringLiteral("#000000"), QStringLiteral("#ffffff"));
    QCOMPARE(TableColours(), litOnNavy);

    QApplication::setPalette(lightPalette);
    QCoreApplication::processEvents();
    QCOMPARE(TableColours(), litOnNavy);

    Form1->ApplyColors(clMainDefault, clTableDefault);
    Form1->Edit2->setText(QStringLiteral("81"));
    QCOMPARE(NotSystemText(TextOnProgramBackgrounds()), QStringList());
}

// The history window's note of unreadable lines is dark red on the light
// palette's button face, and readable on the dark one.
void TestContrast::historyNoteStaysReadable()
{
    env->CreateWindows();
    Form1->Vyvoj1Click();
    QVERIFY(Vyvoj);
    QCOMPARE(TextColor(Vyvoj->Label7), QColor(150, 40, 0));

    // The window is made afresh on its next use, on the dark button face.
    delete Vyvoj;
    QApplication::setPalette(DarkPalette());
    Form1->Vyvoj1Click();
    QVERIFY(Vyvoj);
    QCOMPARE(ColourBehind(Vyvoj->Label7), QColor(0x35, 0x35, 0x35));
    QCOMPARE(Unreadable({Vyvoj->Label7}), QStringList());
}

// The height box starts white and a box with the focus takes the tool-tip
// colour: under a dark palette the typed text turns dark on both, under a
// light one it keeps the system text colour.
void TestContrast::editBoxesStayReadable()
{
    for (const bool dark : {true, false}) {
        QApplication::setPalette(dark ? DarkPalette() : lightPalette);
        env->CreateWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(Activate(Form1));
        const auto check = [&](TEnhancedEdit* box, const char* when) {
            const QColor text = box->palette().color(QPalette::Text);
            const QColor base = box->palette().color(QPalette::Base);
            const QString what = box->objectName() + " " + when + (dark ? " dark" : " light");
            QVERIFY2(ContrastRatio(text, base) >= kReadableContrast, qPrintable(what));
            if (!dark)
                QVERIFY2(text == QApplication::palette().color(QPalette::Text), qPrintable(what));
        };
        check(Form1->Edit1, "at start");
        Form1->Edit1->setFocus();
        QVERIFY(QTest::qWaitFor([] { return Form1->Edit1->hasFocus(); }));
        check(Form1->Edit1, "focused");
        Form1->Edit2->setFocus();
        QVERIFY(QTest::qWaitFor([] { return Form1->Edit2->hasFocus(); }));
        check(Form1->Edit1, "left");
        check(Form1->Edit2, "focused");
        env->DestroyWindows();
    }
}

QTEST_MAIN(TestContrast)
#include "tst_ui_contrast.moc"
