#include "TestSupport.h"

#include "Application.h"
#include "HistoryChart.h"
#include "HistoryText.h"
#include "LogFile.h"
#include "QtDate.h"
#include "Printing.h"
#include "Unit1.h"
#include "Unit5.h"
#include "Unit8.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>
#include <QScopeGuard>
#include <QAbstractButton>

#include <algorithm>
#include <sys/stat.h>

namespace {

const TFormatSettings kCzech = TFormatSettings::Czech();

QByteArray Header(const char* first, const char* surname)
{
    return Cp1250("Exportní soubor programu Quoralix\r\n\r\nInformace o uživateli:\r\nJméno: ") + Cp1250(first)
           + Cp1250("\r\nPříjmení: ") + Cp1250(surname)
           + Cp1250("\r\n\r\n******************************************\r\nUložená data a hodnoty měření:\r\n\r\n");
}

QByteArray Record(const QDate& date, const QString& value)
{
    return Cp1250(RecordLine(value, kCzech, date).toUtf8().constData()) + "\r\n";
}

// A record a week for a year up to today, the values drifting down from
// 27,9 through the overweight band into the normal one.
QByteArray YearOfRecords(QList<QDate>* dates = nullptr, QStringList* values = nullptr)
{
    QByteArray bytes;
    const QDate today = QDate::currentDate();
    for (int week = 52; week >= 0; --week) {
        const QDate date = today.addDays(-7 * week);
        const QString value = QString::number(22.7 + week * 0.1 + (week % 3) * 0.2, 'f', 1).replace('.', ',');
        bytes += Record(date, value);
        if (dates)
            *dates << date;
        if (values)
            *values << value;
    }
    return bytes;
}

// Runs a program of poppler-utils on a PDF and returns what it printed.
QString Poppler(const char* tool, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (path.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("%1 (poppler-utils) is not installed").arg(QLatin1String(tool))),
                     __FILE__, __LINE__);
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(QLatin1String(tool) + QLatin1Char(' ') + arguments.join(' ') + QStringLiteral(": ")
                                + QString::fromLocal8Bit(process.readAllStandardError())),
                     __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A date as a Czech desktop writes it, spelled out here rather than asked
// of the program.
QString CzechDate(const QDate& date) { return date.toString(QStringLiteral("d.M.yyyy")); }

// The band of a value with one decimal, as the reference table reads.
QString BandOfTenths(double value)
{
    return value < 19.5 ? QStringLiteral("Podváha") : value < 25.5 ? QStringLiteral("Správná hmotnost") : QStringLiteral("Nadváha");
}

QStringList ActionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

QStringList Summary()
{
    return {Vyvoj->Label3->text(), Vyvoj->Label4->text(), Vyvoj->Label5->text(), Vyvoj->Label6->text(),
            Vyvoj->Label7->text()};
}

} // namespace

class TestChartWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensFromThePopupMenu();
    void switchesFilesAndFollowsSaves();
    void rereadsOnActivation();
    void filesWithoutRecords();
    void chartFitsAndColoursByBand();
    void toolTipOfAPoint();
    void toolTipOfCoincidingPoints_data();
    void toolTipOfCoincidingPoints();
    void valuesFarOffTheScaleStillDrawn_data();
    void valuesFarOffTheScaleStillDrawn();
    void periodAppliesToChartAndSummary();
    void clickingAPointChoosesIt();
    void followsTheDesktopFont();
    void pdfForTheDoctor();
    void pdfReplaceQuestion_data();
    void pdfReplaceQuestion();
    void pdfWriteFailuresSayWhy_data();
    void pdfWriteFailuresSayWhy();
    void printsThroughTheModule();

private:
    void Register(const QList<QPair<QString, QByteArray>>& files);
    void OpenFromMenu();
    std::unique_ptr<TTestEnvironment> env;
};

void TestChartWindow::init()
{
    env = std::make_unique<TTestEnvironment>();
    NoteLastSavedLogFile(QString());
    SetPrintModulePathOverride(QStringLiteral(QUORALIX_PRINT_MODULE_PATH));
    env->CreateWindows();
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void TestChartWindow::cleanup()
{
    env.reset();
    QVERIFY(!Vyvoj);
}

// Writes the log files and registers them, in this order.
void TestChartWindow::Register(const QList<QPair<QString, QByteArray>>& files)
{
    QByteArray settings = "[Soubory]\r\n";
    for (const auto& [name, bytes] : files) {
        settings += Cp1250(name.toUtf8().constData()) + "=x\r\n";
        if (!bytes.isNull())
            env->WriteBytes(name, bytes);
    }
    env->WriteBytes(env->SettingsPath(), settings);
}

// A right click on the main window, then "Vývoj BMI" in its popup menu.
void TestChartWindow::OpenFromMenu()
{
    const QPoint at(300, 150);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Form1->mapToGlobal(at));
    QApplication::sendEvent(Form1, &event);
    QVERIFY(QTest::qWaitForWindowExposed(Form1->PopupMenu1));
    QTest::mouseClick(Form1->PopupMenu1, Qt::LeftButton, {}, Form1->PopupMenu1->actionGeometry(Form1->Vyvoj1).center());
    QVERIFY(Vyvoj);
    QVERIFY(QTest::qWaitForWindowExposed(Vyvoj));
    QVERIFY(Activate(Vyvoj));
}

void TestChartWindow::opensFromThePopupMenu()
{
    QCOMPARE(ActionTexts(Form1->PopupMenu1),
             (QStringList{"Nastavení programu", "Vývoj BMI", "---", "O programu"}));
    QCOMPARE(Form1->Vyvoj1->objectName(), QStringLiteral("Vyvoj1"));
    // Made on first use, not at start.
    QVERIFY(!Vyvoj);

    OpenFromMenu();
    TVyvoj* const window = Vyvoj;
    QCOMPARE(window->windowTitle(), QStringLiteral("Vývoj BMI"));
    QVERIFY(!window->isModal());
    QVERIFY(window->isWindow());
    QVERIFY(window->minimumWidth() >= 400 && window->minimumHeight() >= 300);
    QVERIFY(window->maximumWidth() > window->minimumWidth());

    // An empty registry: a sentence that says how to get a first value.
    QVERIFY(!window->Chart1->ShowsChart());
    QVERIFY2(window->Chart1->Message().contains(QStringLiteral("„Ulož hodnotu“")), qPrintable(window->Chart1->Message()));
    QVERIFY(!window->ComboBox1->isEnabled());
    QVERIFY(!window->Button1->isEnabled());
    QVERIFY(!window->Button2->isEnabled());

    // The main window stays usable beside it.
    QVERIFY(Activate(Form1));
    Compute("180", "80");
    QCOMPARE(Form1->Label7->text(), QStringLiteral("Dobře! Máte správnou hmotnost!"));

    // "Zavřít" hides it; the menu shows the same window again. Esc closes too.
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    OpenFromMenu();
    QCOMPARE(Vyvoj, window);
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(env->TakeMessages().isEmpty());
}

void TestChartWindow::switchesFilesAndFollowsSaves()
{
    const QDate today = QDate::currentDate();
    Register({{"novak.log", Header("Jan", "Novák") + Record(today.addDays(-30), "25,1") + Record(today.addDays(-2), "24,9")},
              {"dvorak.log", Header("Jiří", "Dvořák") + Record(today.addDays(-10), "31,2")}});

    OpenFromMenu();
    // Nothing saved in this run yet: the first registered file.
    QCOMPARE(Items(Vyvoj->ComboBox1), (QStringList{"novak.log", "dvorak.log"}));
    QCOMPARE(Vyvoj->ComboBox1->currentText(), QStringLiteral("novak.log"));
    QCOMPARE(Vyvoj->Label2->text(), QStringLiteral("Jan Novák"));
    QCOMPARE(Vyvoj->Chart1->History().points.size(), std::size_t(2));
    QCOMPARE(Vyvoj->Label3->text(), QStringLiteral("Poslední hodnota: 24,9 (Správná hmotnost), ")
                                        + CzechDate(today.addDays(-2)));

    Vyvoj->ComboBox1->setCurrentIndex(1);
    QCOMPARE(Vyvoj->Label2->text(), QStringLiteral("Jiří Dvořák"));
    QCOMPARE(Vyvoj->Chart1->History().points.size(), std::size_t(1));
    QCOMPARE(Vyvoj->Label3->text(), QStringLiteral("Poslední hodnota: 31,2 (Obezita), ")
                                        + CzechDate(today.addDays(-10)));
    QCOMPARE(Vyvoj->Label6->text(), QStringLiteral("Počet záznamů: 1"));

    // Back to the main window: a value saved to Novák's file. On return the
    // window turns to that file and shows the new value.
    QVERIFY(Activate(Form1));
    Compute("180", "80");
    QVERIFY(SaveThroughDialog(0));
    QCOMPARE(LastSavedLogFile(), QStringLiteral("novak.log"));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(Vyvoj->ComboBox1->currentText(), QStringLiteral("novak.log"));
    const std::vector<THistoryPoint>& points = Vyvoj->Chart1->History().points;
    QCOMPARE(points.size(), std::size_t(3));
    QCOMPARE(ToQDate(points.back().date), today);
    QCOMPARE(points.back().value, 24.7);
    QCOMPARE(Vyvoj->Label6->text(), QStringLiteral("Počet záznamů: 3"));

    // Without a new save the user's own choice stays.
    Vyvoj->ComboBox1->setCurrentIndex(1);
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(Vyvoj->ComboBox1->currentText(), QStringLiteral("dvorak.log"));

    // Closed and opened again after a save, it opens on the saved file.
    Vyvoj->ComboBox1->setCurrentIndex(0);
    Vyvoj->close();
    NoteLastSavedLogFile(QStringLiteral("DVORAK.LOG"));
    OpenFromMenu();
    QCOMPARE(Vyvoj->ComboBox1->currentText(), QStringLiteral("dvorak.log"));
}

void TestChartWindow::rereadsOnActivation()
{
    const QDate today = QDate::currentDate();
    Register({{"novak.log", Header("Jan", "Novák") + Record(today.addDays(-3), "22,0")}});
    OpenFromMenu();
    QCOMPARE(Vyvoj->Chart1->History().points.size(), std::size_t(1));

    // Written by another copy of the program, or by hand.
    AppendRecord(QStringLiteral("novak.log"), QStringLiteral("22,4"), kCzech, today);
    env->WriteBytes("novak.log", env->ReadBytes("novak.log") + "radek, ktery nic neznamena\r\n");
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(Vyvoj->Chart1->History().points.size(), std::size_t(2));
    QCOMPARE(Vyvoj->Chart1->History().points.back().value, 22.4);
    QCOMPARE(Vyvoj->Label7->text(), QStringLiteral("1 řádek nelze přečíst"));

    // The window only reads: the file is as it was left.
    const QByteArray before = env->ReadBytes("novak.log");
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(env->ReadBytes("novak.log"), before);

    // A file that went away meanwhile is said so in the window; no box, no
    // failure, and the next file still shows.
    QVERIFY(QFile::remove(env->PathOf("novak.log")));
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QVERIFY(!Vyvoj->Chart1->ShowsChart());
    QCOMPARE(Vyvoj->Chart1->Message(), QStringLiteral("Soubor novak.log nelze přečíst: File not found."));
    QCOMPARE(Summary(), QStringList(5));
    QVERIFY(!Vyvoj->Button1->isEnabled());
    QVERIFY(env->TakeMessages().isEmpty());
}

void TestChartWindow::filesWithoutRecords()
{
    Register({{"prazdny.log", Header("Eva", "Malá")},
              {"zmatek.log", Header("Petr", "Velký") + "24,5\r\nDatum mereni: 31.2.2024 Namerena hodnota BMI: 22\r\n"}});
    OpenFromMenu();
    QCOMPARE(Vyvoj->Label2->text(), QStringLiteral("Eva Malá"));
    QVERIFY(!Vyvoj->Chart1->ShowsChart());
    const QString sentence = Vyvoj->Chart1->Message();
    QVERIFY2(sentence.contains(QStringLiteral("prazdny.log")) && sentence.contains(QStringLiteral("„Ulož hodnotu“")),
             qPrintable(sentence));
    QCOMPARE(Summary(), QStringList(5));
    QVERIFY(!Vyvoj->Button1->isEnabled());
    QVERIFY(!Vyvoj->Button2->isEnabled());

    // Lines that are not records are counted even when none is.
    Vyvoj->ComboBox1->setCurrentIndex(1);
    QVERIFY(Vyvoj->Chart1->Message().contains(QStringLiteral("zmatek.log")));
    QCOMPARE(Vyvoj->Label7->text(), QStringLiteral("2 řádky nelze přečíst"));
}

// A year of weekly records spans the plot and the values its height; one
// record sits in the middle. Seen in the painted pixels, not through the
// chart's own arithmetic: points are found by the colour they are filled
// with, the table's green for "Správná hmotnost" and its yellow for
// "Nadváha", and the records drift from overweight (a year ago) to normal
// (now), so the yellow ones must lie left of and above the green ones.
void TestChartWindow::chartFitsAndColoursByBand()
{
    const QDate today = QDate::currentDate();
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords()},
              {"jeden.log", Header("Jan", "Novák") + Record(today, "22,9")}});
    OpenFromMenu();
    Vyvoj->resize(800, 600);
    TBmiChart* chart = Vyvoj->Chart1;
    QTRY_VERIFY(chart->width() > 700);
    QCOMPARE(chart->History().points.size(), std::size_t(53));
    QVERIFY(chart->History().trend);

    struct TSpread {
        int count = 0;
        QRect bounds;
        QPointF sum;
        QPointF Centre() const { return sum / count; }
    };
    // The band names stand right of the plot in their colours; the points
    // are looked for left of them.
    const auto find = [](const QImage& image, const QColor& colour) {
        TSpread spread;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() * 3 / 4; ++x)
                if (image.pixelColor(x, y) == colour) {
                    ++spread.count;
                    spread.bounds |= QRect(x, y, 1, 1);
                    spread.sum += QPointF(x, y);
                }
        return spread;
    };
    const QColor green(0, 128, 0);
    const QColor yellow(255, 255, 0);
    const QImage image = chart->grab().toImage();
    const TSpread normal = find(image, green);
    const TSpread overweight = find(image, yellow);
    QVERIFY(normal.count > 0 && overweight.count > 0);
    QVERIFY2(overweight.Centre().x() < normal.Centre().x(), "later records are further right");
    QVERIFY2(overweight.Centre().y() < normal.Centre().y(), "higher values are higher up");
    const QRect all = normal.bounds | overweight.bounds;
    QVERIFY2(all.width() > chart->width() / 2, qPrintable(QString::number(all.width())));
    QVERIFY2(all.height() > chart->height() / 3, qPrintable(QString::number(all.height())));

    // The stripes behind: in a column just left of the first point, the
    // overweight band's pale yellow lies above the normal band's pale green.
    const int column = overweight.bounds.left() - 4;
    int paleYellowAt = -1;
    int paleGreenAt = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(column, y);
        if (c == QColor(255, 255, 204) && paleYellowAt < 0)
            paleYellowAt = y;
        if (c == QColor(204, 230, 204) && paleGreenAt < 0)
            paleGreenAt = y;
    }
    QVERIFY(paleYellowAt >= 0 && paleGreenAt >= 0);
    QVERIFY(paleYellowAt < paleGreenAt);

    Vyvoj->ComboBox1->setCurrentIndex(1);
    QCOMPARE(chart->History().points.size(), std::size_t(1));
    const TSpread single = find(chart->grab().toImage(), green);
    QVERIFY(single.count > 0);
    QVERIFY2(std::abs(single.Centre().x() - chart->width() / 2.0) < chart->width() / 8.0,
             qPrintable(QString::number(single.Centre().x())));
}

void TestChartWindow::toolTipOfAPoint()
{
    QList<QDate> dates;
    QStringList values;
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords(&dates, &values)}});
    OpenFromMenu();
    TBmiChart* chart = Vyvoj->Chart1;
    for (int i = 0; i < 53; i += 13) {
        const QPoint at = chart->PointPosition(i).toPoint();
        QCOMPARE(chart->PointAt(at), i);
        QHelpEvent help(QEvent::ToolTip, at + QPoint(2, 1), chart->mapToGlobal(at + QPoint(2, 1)));
        QApplication::sendEvent(chart, &help);
        const double value = QString(values[i]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        QCOMPARE(QToolTip::text(), CzechDate(dates[i]) + QStringLiteral("\nBMI ") + values[i] + QLatin1Char('\n')
                                       + BandOfTenths(value));
    }
    // Away from every point: no tooltip.
    const QPoint corner = chart->rect().topLeft() + QPoint(2, 2);
    QCOMPARE(chart->PointAt(corner), -1);
    QHelpEvent help(QEvent::ToolTip, corner, chart->mapToGlobal(corner));
    QApplication::sendEvent(chart, &help);
    QTRY_VERIFY(!QToolTip::isVisible());
}

// Two records of one day whose values a pixel cannot tell apart: the
// tooltip names the one drawn on top, the later in the file.
void TestChartWindow::toolTipOfCoincidingPoints_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("the finer value saved last") << "22" << "22,01";
    QTest::newRow("the finer value saved first") << "22,01" << "22";
}

void TestChartWindow::toolTipOfCoincidingPoints()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QDate today = QDate::currentDate();
    Register({{"dva.log", Header("Jan", "Novák") + Record(today.addDays(-20), "24") + Record(today, first)
                              + Record(today, second)}});
    OpenFromMenu();
    TBmiChart* chart = Vyvoj->Chart1;
    QCOMPARE(chart->History().points.size(), std::size_t(3));
    // Between the two centres, which lie less than a pixel apart.
    const QPoint at = ((chart->PointPosition(1) + chart->PointPosition(2)) / 2).toPoint();
    QVERIFY((chart->PointPosition(1) - chart->PointPosition(2)).manhattanLength() < 1.5);
    QHelpEvent help(QEvent::ToolTip, at, chart->mapToGlobal(at));
    QApplication::sendEvent(chart, &help);
    QCOMPARE(QToolTip::text(), CzechDate(today) + QStringLiteral("\nBMI ") + second + QStringLiteral("\nSprávná hmotnost"));
}

// Whatever a hand-edited file holds, every point lands inside the plot,
// the scale has distinct ends and drawing finishes.
void TestChartWindow::valuesFarOffTheScaleStillDrawn_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::newRow("both ends of a double") << QStringList{"1,7E308", "-1,7E308", "22"};
    QTest::newRow("equal and huge") << QStringList{"1E20", "1E20", "1E20"};
    QTest::newRow("tiny") << QStringList{"2,5E-5", "0", "1E-300"};
    QTest::newRow("one negative") << QStringList{"-24,7"};
}

void TestChartWindow::valuesFarOffTheScaleStillDrawn()
{
    QFETCH(QStringList, values);
    std::vector<TMeasurement> measurements;
    const TDay today = ToDay(QDate::currentDate());
    for (int i = 0; i < values.size(); ++i)
        measurements.push_back({today - std::chrono::days{i}, *ParseRecordValue(values[i])});
    TBmiChart chart;
    chart.resize(600, 400);
    chart.SetHistory(BuildHistory(measurements, today));
    QCOMPARE(chart.History().points.size(), std::size_t(values.size()));
    const TChartFrame frame = ChartFrame(chart.History(), QRectF(chart.rect()), chart.font(), kCzech);
    QVERIFY(frame.ranges.valueTo > frame.ranges.valueFrom);
    QVERIFY(!frame.valueTicks.empty());
    for (int i = 0; i < values.size(); ++i)
        QVERIFY2(frame.plot.contains(chart.PointPosition(i)), qPrintable(values[i]));
    QVERIFY(!chart.grab().isNull());
}

// Records of the last weeks, one of half a year ago, one of two years ago
// and one of ten: each period shows its own, and says so in the summary.
void TestChartWindow::periodAppliesToChartAndSummary()
{
    const QDate today = QDate::currentDate();
    Register({{"novak.log", Header("Jan", "Novák") + Record(today.addYears(-10), "30,0") + Record(today.addYears(-2), "28,0")
                                + Record(today.addMonths(-6), "26,0") + Record(today.addDays(-20), "25,0")
                                + Record(today, "24,5")},
              {"stary.log", Header("Eva", "Stará") + Record(today.addYears(-3), "22,0")}});
    OpenFromMenu();
    QCOMPARE(Items(Vyvoj->ComboBox2), (QStringList{"3 měsíce", "Rok", "5 let", "Vše"}));
    QCOMPARE(Vyvoj->ComboBox2->currentText(), QStringLiteral("Vše"));
    QCOMPARE(Vyvoj->Label6->text(), QStringLiteral("Počet záznamů: 5"));

    const QList<QPair<QString, int>> periods{{"3 měsíce", 2}, {"Rok", 3}, {"5 let", 4}, {"Vše", 5}};
    for (const auto& [period, count] : periods) {
        Vyvoj->ComboBox2->setCurrentText(period);
        QCOMPARE(Vyvoj->Chart1->History().points.size(), std::size_t(count));
        QCOMPARE(Vyvoj->Report().history.points.size(), std::size_t(count));
        QCOMPARE(Vyvoj->Label6->text(), QStringLiteral("Počet záznamů: %1").arg(count));
    }
    Vyvoj->ComboBox2->setCurrentText(QStringLiteral("Rok"));
    QCOMPARE(Vyvoj->Label4->text(), QStringLiteral("Změna od prvního záznamu: \u22121,5, od předchozího: \u22120,5"));

    // The choice stays when the file changes; a file with nothing in the
    // period says so, and there is nothing to print.
    Vyvoj->ComboBox1->setCurrentIndex(1);
    QCOMPARE(Vyvoj->ComboBox2->currentText(), QStringLiteral("Rok"));
    QVERIFY(!Vyvoj->Chart1->ShowsChart());
    QVERIFY2(Vyvoj->Chart1->Message().contains(QStringLiteral("za zvolené období")), qPrintable(Vyvoj->Chart1->Message()));
    QVERIFY(!Vyvoj->Button1->isEnabled() && !Vyvoj->Button2->isEnabled());
    Vyvoj->ComboBox2->setCurrentText(QStringLiteral("Vše"));
    QVERIFY(Vyvoj->Chart1->ShowsChart());
}

void TestChartWindow::clickingAPointChoosesIt()
{
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords()}});
    OpenFromMenu();
    TBmiChart* chart = Vyvoj->Chart1;
    QCOMPARE(chart->SelectedPoint(), -1);
    QList<int> clicked;
    connect(chart, &TBmiChart::PointClicked, this, [&clicked](int index) { clicked << index; });
    const QImage before = chart->grab().toImage();
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->PointPosition(20).toPoint());
    QCOMPARE(clicked, QList<int>{20});
    QCOMPARE(chart->SelectedPoint(), 20);
    // The choice is marked where the point is.
    const QImage after = chart->grab().toImage();
    const QRect around = QRect(chart->PointPosition(20).toPoint() - QPoint(9, 9), QSize(19, 19));
    QVERIFY(before.copy(around) != after.copy(around));
    // A click beside every point chooses nothing new.
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(clicked, QList<int>{20});
    chart->SetSelectedPoint(-1);
    QCOMPARE(chart->grab().toImage(), before);
}

// The window takes the desktop's font and size, and its texts keep their
// room at 14 points.
void TestChartWindow::followsTheDesktopFont()
{
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords()}});
    const QFont desktop = QApplication::font();
    QFont large(QStringLiteral("Liberation Sans"));
    large.setPointSize(14);
    QApplication::setFont(large);
    const auto restore = qScopeGuard([&desktop] { QApplication::setFont(desktop); });
    OpenFromMenu();
    QCOMPARE(Vyvoj->font().pointSize(), 14);
    QCOMPARE(Vyvoj->Label6->font().pointSize(), 14);
    QVERIFY(Vyvoj->Label2->font().bold());
    Vyvoj->resize(Vyvoj->minimumSize());
    QTest::qWait(0);
    QApplication::processEvents();
    for (QWidget* widget : Vyvoj->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !(qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)
                                      || qobject_cast<QComboBox*>(widget)))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap()) {
            QVERIFY2(widget->height() >= label->heightForWidth(widget->width()), qPrintable(widget->objectName()));
            continue;
        }
        QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(widget->objectName()).arg(widget->width())
                                .arg(widget->minimumSizeHint().width())));
    }
    // The desktop's size changing while the window is open is followed too.
    QFont larger = large;
    larger.setPointSize(16);
    QApplication::setFont(larger);
    QTRY_COMPARE(Vyvoj->font().pointSize(), 16);
}

void TestChartWindow::pdfForTheDoctor()
{
    QList<QDate> dates;
    QStringList values;
    QByteArray records = YearOfRecords(&dates, &values);
    // Enough records for the table to run onto further pages.
    for (int i = 0; i < 60; ++i) {
        const QDate date = QDate::currentDate().addDays(-400 - i);
        records.prepend(Record(date, QStringLiteral("26,%1").arg(i % 10)));
        dates.prepend(date);
        values.prepend(QStringLiteral("26,%1").arg(i % 10));
    }
    Register({{"novak.log", Header("Jiří", "Dvořák") + records}});
    OpenFromMenu();

    auto saved = WhenModal(QStringLiteral("SavePdfDialog"), [this](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        QCOMPARE(dialog->selectedFiles(), QStringList{env->PathOf("novak-bmi.pdf")});
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(Vyvoj->Button1, Qt::LeftButton);
    QVERIFY(*saved);
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Information);
    QVERIFY(env->Exists("novak-bmi.pdf"));

    const QString pdf = env->PathOf("novak-bmi.pdf");
    const QString info = Poppler("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))), qPrintable(info));
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    QVERIFY2(pages >= 3, qPrintable(info));

    const QString text = Poppler("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Vývoj BMI – Jiří Dvořák")));
    QVERIFY(text.contains(QStringLiteral("Strana 1 z %1").arg(pages)));
    QVERIFY(text.contains(QStringLiteral("Strana %1 z %1").arg(pages)));
    // Every record in the table with its band, in date order; the value as
    // the program writes values ("26,0" in the file is 26).
    qsizetype from = text.indexOf(QStringLiteral("Pásmo"));
    QVERIFY(from > 0);
    for (int i = 0; i < dates.size(); ++i) {
        const double value = QString(values[i]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        const QString written = values[i].endsWith(QLatin1String(",0")) ? values[i].chopped(2) : values[i];
        const QString row = QRegularExpression::escape(CzechDate(dates[i])) + QStringLiteral("\\s+")
                            + QRegularExpression::escape(written) + QStringLiteral("\\s+") + BandOfTenths(value);
        const QRegularExpressionMatch match = QRegularExpression(row).match(text, from);
        QVERIFY2(match.hasMatch(), qPrintable(row));
        from = match.capturedEnd();
    }

    // The fonts go with the file, so the diacritics print anywhere.
    const QStringList fonts = Poppler("pdffonts", {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    const QRegularExpression embedded(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    for (const QString& font : fonts)
        QVERIFY2(embedded.match(font).captured(1) == QLatin1String("yes"), qPrintable(font));
}

// "Uložit PDF…" on a name that is already taken asks first, naming the file
// that will really be replaced: for a link, the file it leads to, which is
// then written while the link stays. No leaves everything as it was.
void TestChartWindow::pdfReplaceQuestion_data()
{
    QTest::addColumn<bool>("link");
    QTest::newRow("file") << false;
    QTest::newRow("link to a file in another folder") << true;
}

void TestChartWindow::pdfReplaceQuestion()
{
    QFETCH(bool, link);
    Register({{"novak.log", Header("Jan", "Novák") + YearOfRecords()}});
    const QString chosen = env->PathOf("novak-bmi.pdf");
    QString real = chosen;
    if (link) {
        env->WriteBytes("data/zprava.pdf", "old");
        QVERIFY(QFile::link(QStringLiteral("data/zprava.pdf"), chosen));
        real = QFileInfo(env->PathOf("data/zprava.pdf")).canonicalFilePath();
    } else {
        env->WriteBytes("novak-bmi.pdf", "old");
    }
    const QString question
        = link ? QStringLiteral("%1 je odkaz na soubor %2, který již existuje. Chcete soubor %2 nahradit?").arg(chosen, real)
               : QStringLiteral("Soubor %1 již existuje. Chcete jej nahradit?").arg(chosen);
    OpenFromMenu();

    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        env->Answer(answer);
        auto saved = WhenModal(QStringLiteral("SavePdfDialog"), [](QWidget* modal) {
            static_cast<QDialog*>(modal)->accept();
        });
        QTest::mouseClick(Vyvoj->Button1, Qt::LeftButton);
        QVERIFY(*saved);
        const QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), answer == QMessageBox::Yes ? 2 : 1);
        QCOMPARE(messages[0].kind, TMessageKind::Confirmation);
        QCOMPARE(messages[0].text, question);
        if (answer == QMessageBox::No) {
            QCOMPARE(ReadBytes(real), QByteArray("old"));
            continue;
        }
        QCOMPARE(messages[1].kind, TMessageKind::Information);
        QCOMPARE(messages[1].text, QStringLiteral("PDF bylo uloženo do souboru %1.").arg(real));
        QVERIFY(ReadBytes(real).startsWith("%PDF"));
        QCOMPARE(QFileInfo(chosen).isSymLink(), link);
    }
}

// A PDF that cannot be saved says why, in Czech, leaves no file behind and
// keeps the window open; a FIFO or a device chosen as the file is refused
// without waiting on it.
void TestChartWindow::pdfWriteFailuresSayWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a file where the folder should be") << "soubor/novak-bmi.pdf" << "část cesty není složka";
    QTest::newRow("file size limit") << "novak-bmi.pdf" << "soubor je příliš velký (větší, než smí soubor být)";
    QTest::newRow("FIFO") << "roura.pdf" << "je to roura (FIFO), ne běžný soubor";
}

void TestChartWindow::pdfWriteFailuresSayWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Register({{"novak.log", Header("Jan", "Novák") + YearOfRecords()}});
    env->WriteBytes("soubor", "not a folder");
    QCOMPARE(::mkfifo(QFile::encodeName(env->PathOf("roura.pdf")).constData(), 0666), 0);
    const auto entries = [this] {
        return QDir(env->Dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();
    OpenFromMenu();
    const QString path = env->PathOf(name);
    // Typed, as a user would: the dialog lists no FIFO to pick.
    auto saved = WhenModal(QStringLiteral("SavePdfDialog"), [name](QWidget* dialog) {
        auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(typed);
        typed->setText(name);
        static_cast<QDialog*>(dialog)->accept();
    });
    {
        const TAlarm alarm(60);
        std::unique_ptr<TFileSizeLimit> limit;
        if (name == "novak-bmi.pdf") {
            limit = std::make_unique<TFileSizeLimit>(2000);
            QVERIFY(limit->isActive());
        }
        QTest::mouseClick(Vyvoj->Button1, Qt::LeftButton);
    }
    QVERIFY(*saved);
    const QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QStringLiteral("PDF se nepodařilo uložit do souboru %1: %2.").arg(path, reason));
    QCOMPARE(messages[0].kind, TMessageKind::Error);
    QCOMPARE(entries(), before);
    QVERIFY(Vyvoj->isVisible());
}

void TestChartWindow::printsThroughTheModule()
{
    Register({{"novak.log", Header("Jan", "Novák") + YearOfRecords()}});
    OpenFromMenu();

    // Without its module the program carries on and says why it cannot print.
    SetPrintModulePathOverride(env->PathOf("missing/libquoralix_print.so"));
    QTest::mouseClick(Vyvoj->Button2, Qt::LeftButton);
    QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Error);
    QVERIFY2(messages[0].text.startsWith(QStringLiteral("Tisk není k dispozici")), qPrintable(messages[0].text));

    // Printed to a PDF file through the system's print dialog.
    SetPrintModulePathOverride(QStringLiteral(QUORALIX_PRINT_MODULE_PATH));
    const QString output = env->PathOf("tisk.pdf");
    auto printed = WhenModal(QStringLiteral("PrintDialog"), [output](QWidget* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        QVERIFY(printers && fileName);
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(output);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(Vyvoj->Button2, Qt::LeftButton);
    QVERIFY(*printed);
    QVERIFY(env->TakeMessages().isEmpty());
    const QString text = Poppler("pdftotext", {QStringLiteral("-layout"), output, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Vývoj BMI – Jan Novák")));
    QVERIFY(text.contains(QStringLiteral("Strana 1 z ")));
}

QTEST_MAIN(TestChartWindow)
#include "tst_ui_chart.moc"
