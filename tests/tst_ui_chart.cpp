#include "TestSupport.h"

#include "Application.h"
#include "HistoryChart.h"
#include "HistoryDocument.h"
#include "HistoryText.h"
#include "LogFile.h"
#include "QtDate.h"
#include "Settings.h"
#include "Printing.h"
#include "Unit1.h"
#include "Unit5.h"
#include "Unit8.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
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
#include <climits>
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

// Sixty records of 26,x from 459 to 400 days back: with a year of weekly
// ones, more than a report lists one by one.
QByteArray OlderRecords(QList<QDate>* dates = nullptr, QStringList* values = nullptr)
{
    QByteArray bytes;
    for (int i = 59; i >= 0; --i) {
        const QDate date = QDate::currentDate().addDays(-400 - i);
        const QString value = QStringLiteral("26,%1").arg(i % 10);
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
    return {Vyvoj->Label3->text(), Vyvoj->Label4->text(), Vyvoj->Label5->text(), Vyvoj->Label10->text(),
            Vyvoj->Label6->text(), Vyvoj->Label7->text()};
}

// Every record row of a report's text: date, value with one decimal, band.
QSet<QString> RecordRows(const QString& text)
{
    static const QRegularExpression row(QStringLiteral(
        "(\\d{1,2}\\.\\d{1,2}\\.\\d{4})\\s+(\\d+,\\d)\\s+(Podváha|Správná hmotnost|Nadváha|Obezita|Silná obezita)"));
    QSet<QString> rows;
    for (auto match = row.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        rows << found.captured(1) + QLatin1Char(' ') + found.captured(2) + QLatin1Char(' ') + found.captured(3);
    }
    return rows;
}

int PageCount(const QString& pdf)
{
    const QString info = Poppler("pdfinfo", {pdf});
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

// Saves a PDF through the window's dialog, with every record attached or
// not; false when the dialog offered no such choice.
bool SavePdf(const QString& path, bool allRecords)
{
    bool offered = false;
    auto saved = WhenModal(QStringLiteral("SavePdfDialog"), [&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("AllRecords")); box && box->isVisible()) {
            offered = true;
            QCOMPARE(box->text(), QStringLiteral("Přiložit všechny záznamy"));
            QVERIFY(!box->isChecked());
            box->setChecked(allRecords);
        }
        // Typed, as a user names the file: a name merely selected would
        // leave the suggested file, which exists after the first save,
        // chosen in the list.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(Vyvoj->Button1, Qt::LeftButton);
    return *saved && offered;
}

} // namespace

class TestChartWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensFromThePopupMenu();
    void firstPaintIsTheChart();
    void switchesFilesAndFollowsSaves();
    void rereadsOnActivation();
    void comingBackReadsOnlyWhatChanged();
    void filesWithoutRecords();
    void chartFitsAndColoursByBand();
    void toolTipOfAPoint();
    void toolTipOfCoincidingPoints_data();
    void toolTipOfCoincidingPoints();
    void valuesNoPersonHasAreNotDrawn_data();
    void valuesNoPersonHasAreNotDrawn();
    void fileOfValuesNoPersonHas();
    void periodAppliesToChartAndSummary();
    void clickingAPointChoosesIt();
    void chartDrawnAgainWhenWhatItShowsChanges();
    void keyboardFocusFrameKeepsTheChartsColours();
    void followsTheDesktopFont();
    void pdfForTheDoctor();
    void reportOfTenDailyYears();
    void pdfReplaceQuestion_data();
    void pdfReplaceQuestion();
    void pdfWriteFailuresSayWhy_data();
    void pdfWriteFailuresSayWhy();
    void printsThroughTheModule();

    void trendsOverTenDailyYears();
    void manyRecordsAColumnShowTheirReach();
    void gapsBreakTheLinesAndTheLegendSaysSo();
    void goalPerPerson();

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

void TestChartWindow::OpenFromMenu() { QVERIFY(OpenHistoryFromMenu()); }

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

// The window opens on its chart: it is filled before it is shown, so that
// its first paint, whenever the window system asks for it, already shows
// the file, and it is not painted empty and then again.
void TestChartWindow::firstPaintIsTheChart()
{
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords()}});
    Form1->Vyvoj1Click();
    // Nothing has been delivered to the window yet, its activation neither.
    QVERIFY(Vyvoj->Chart1->ShowsChart());
    QCOMPARE(Vyvoj->Chart1->History().points.size(), std::size_t{53});
    QCOMPARE(Vyvoj->Label2->text(), QStringLiteral("Jan Novák"));
    QVERIFY(QTest::qWaitForWindowExposed(Vyvoj));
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
    QCOMPARE(Vyvoj->Chart1->Message(), QStringLiteral("Soubor novak.log nelze přečíst: soubor neexistuje."));
    QCOMPARE(Summary(), QStringList(6));
    QVERIFY(!Vyvoj->Button1->isEnabled());
    QVERIFY(env->TakeMessages().isEmpty());
}

// Coming back to the window with the file as it was changes nothing in it,
// the point chosen included; what the file gained, or any other change,
// even one that keeps its size and time, is shown.
void TestChartWindow::comingBackReadsOnlyWhatChanged()
{
    const QDate today = QDate::currentDate();
    const QByteArray bytes = Header("Jan", "Novák") + Record(today.addDays(-9), "26,0") + Record(today.addDays(-6), "25,5")
                             + Record(today.addDays(-3), "25,0");
    Register({{"novak.log", bytes}});
    OpenFromMenu();
    Vyvoj->Chart1->SetSelectedPoint(1);
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(Vyvoj->Chart1->SelectedPoint(), 1);

    // The goal is the settings file's, which another copy may have changed.
    TSettings().SetGoal(QStringLiteral("novak.log"), 23.5);
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(Vyvoj->Chart1->Goal(), std::optional<double>(23.5));
    QCOMPARE(Vyvoj->Edit1->text(), QStringLiteral("23,5"));

    const auto values = [] {
        QList<double> shown;
        for (const THistoryPoint& point : Vyvoj->Chart1->History().points)
            shown << point.value;
        return shown;
    };
    AppendRecord(QStringLiteral("novak.log"), QStringLiteral("24,5"), kCzech, today);
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(values(), (QList<double>{26.0, 25.5, 25.0, 24.5}));
    QCOMPARE(Vyvoj->Label6->text(), QStringLiteral("Počet záznamů: 4"));

    const QString path = env->PathOf("novak.log");
    const QDateTime modified = QFileInfo(path).lastModified();
    env->WriteBytes("novak.log", env->ReadBytes("novak.log").replace("25,5", "27,5"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(values(), (QList<double>{26.0, 27.5, 25.0, 24.5}));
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
    QCOMPARE(Summary(), QStringList(6));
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
// with, the chart's green for "Správná hmotnost" and its ochre for
// "Nadváha", and the records drift from overweight (a year ago) to normal
// (now), so the ochre ones must lie left of and above the green ones.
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
    const QColor green(26, 138, 90);
    const QColor yellow(201, 160, 0);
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
        if (c == QColor(255, 243, 176) && paleYellowAt < 0)
            paleYellowAt = y;
        if (c == QColor(221, 242, 218) && paleGreenAt < 0)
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

// Whatever a hand-edited file holds, the values a person can have land
// inside the plot and set its scale; the others are not drawn, cannot be
// pointed at, and the value axis reads like BMI ("22", never "-2,4E288").
void TestChartWindow::valuesNoPersonHasAreNotDrawn_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::newRow("both ends of a double") << QStringList{"1,7E308", "-1,7E308", "22"};
    QTest::newRow("tiny and zero") << QStringList{"2,5E-5", "0", "1E-300", "24,5"};
    QTest::newRow("negative") << QStringList{"-24,7", "-2,4E288", "30,1"};
    QTest::newRow("just above 150") << QStringList{"150", "150,1", "23"};
}

void TestChartWindow::valuesNoPersonHasAreNotDrawn()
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
    QVERIFY(frame.ranges.valueFrom > -15 && frame.ranges.valueTo < 165);
    for (const double tick : frame.valueTicks)
        QVERIFY2(!QString::fromStdString(BmiValueText(tick, kCzech)).contains(QLatin1Char('E')),
                 qPrintable(QString::number(tick)));
    for (int i = 0; i < values.size(); ++i) {
        const double value = chart.History().points[std::size_t(i)].value;
        const QPointF at = chart.PointPosition(i);
        if (value > 0 && value <= 150) {
            QVERIFY2(frame.plot.contains(at), qPrintable(values[i]));
            QCOMPARE(chart.PointAt(at.toPoint()), i);
        } else {
            QVERIFY2(at.isNull(), qPrintable(values[i]));
        }
    }
    QVERIFY(!chart.grab().isNull());
}

// A file of nothing but such values has nothing to draw, and says why.
void TestChartWindow::fileOfValuesNoPersonHas()
{
    const QDate today = QDate::currentDate();
    Register({{"zmatek.log", Header("Petr", "Velký") + Record(today.addDays(-1), "0") + Record(today, "1E20")}});
    OpenFromMenu();
    QVERIFY(!Vyvoj->Chart1->ShowsChart());
    QVERIFY2(Vyvoj->Chart1->Message().contains(QStringLiteral("zmatek.log")), qPrintable(Vyvoj->Chart1->Message()));
    QCOMPARE(Vyvoj->Label6->text(), QStringLiteral("Počet záznamů: 2, z toho 2 mimo rozsah (v grafu nejsou)"));
    QVERIFY(!Vyvoj->Button1->isEnabled() && !Vyvoj->Button2->isEnabled());
    QVERIFY(env->TakeMessages().isEmpty());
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
// The chart is kept as drawn between two paints; whatever it shows
// changing draws it anew.
void TestChartWindow::chartDrawnAgainWhenWhatItShowsChanges()
{
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords()}});
    OpenFromMenu();
    TBmiChart* chart = Vyvoj->Chart1;
    QImage shown = chart->grab().toImage();
    const auto changed = [&] {
        const QImage now = chart->grab().toImage();
        const bool differs = now != shown;
        shown = now;
        return differs;
    };
    QVERIFY(!changed());
    chart->SetSelectedPoint(3);
    QVERIFY(changed());
    chart->SetSelectedPoint(-1);
    QVERIFY(changed());
    chart->SetGoal(21.0);
    QVERIFY(changed());
    QFont font = chart->font();
    font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() + 3 : 20);
    chart->setFont(font);
    QVERIFY(changed());
    Vyvoj->resize(Vyvoj->width() + 40, Vyvoj->height());
    QTRY_COMPARE(chart->grab().size(), chart->size());
    QVERIFY(changed());
    chart->SetHistory(HistorySince(chart->History(), chart->History().points[40].date));
    QVERIFY(changed());
    QVERIFY(!changed());
}

// Reached by Tab, the chart shows where the keyboard is by a line around
// it, in the selection colour, and every pixel inside stays as it was.
void TestChartWindow::keyboardFocusFrameKeepsTheChartsColours()
{
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords()}});
    OpenFromMenu();
    TBmiChart* chart = Vyvoj->Chart1;
    QVERIFY(chart->hasFocus());
    const QImage opened = chart->grab().toImage();
    chart->clearFocus();
    QCOMPARE(chart->grab().toImage(), opened);

    for (int i = 0; i < 30 && !chart->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Vyvoj, Qt::Key_Tab);
    QVERIFY(chart->hasFocus());
    const QImage focused = chart->grab().toImage();
    QVERIFY(focused != opened);
    const QRect inside = chart->rect().adjusted(3, 3, -3, -3);
    QCOMPARE(focused.copy(inside), opened.copy(inside));
    const QColor highlight = chart->palette().color(QPalette::Highlight);
    for (const QPoint& edge : {QPoint(1, chart->height() / 2), QPoint(chart->width() / 2, 1),
                               QPoint(chart->width() - 2, chart->height() / 2)})
        QCOMPARE(focused.pixelColor(edge).rgb(), highlight.rgb());
}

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
    QByteArray records = OlderRecords(&dates, &values);
    records += YearOfRecords(&dates, &values);
    QSet<QString> everyRecord;
    for (int i = 0; i < dates.size(); ++i) {
        const double value = QString(values[i]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        everyRecord << CzechDate(dates[i]) + QLatin1Char(' ') + values[i] + QLatin1Char(' ') + BandOfTenths(value);
    }
    Register({{"novak.log", Header("Jiří", "Dvořák") + records}});
    OpenFromMenu();

    // The name suggested beside the log file.
    auto suggested = WhenModal(QStringLiteral("SavePdfDialog"), [this](QWidget* modal) {
        QCOMPARE(static_cast<QFileDialog*>(modal)->selectedFiles(), QStringList{env->PathOf("novak-bmi.pdf")});
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(Vyvoj->Button1, Qt::LeftButton);
    QVERIFY(*suggested);

    // By default: the summary, the chart and a row per month.
    const QString brief = env->PathOf("novak-bmi.pdf");
    QVERIFY(SavePdf(brief, false));
    QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Information);
    const QString info = Poppler("pdfinfo", {brief});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))), qPrintable(info));
    const int briefPages = PageCount(brief);
    QCOMPARE(briefPages, 1);
    QString text = Poppler("pdftotext", {QStringLiteral("-layout"), brief, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Vývoj BMI – Jiří Dvořák")));
    QVERIFY(text.contains(QStringLiteral("Strana 1 z 1")));
    QVERIFY2(text.contains(QStringLiteral("Období: Vše, záznamy od %1 do %2").arg(CzechDate(dates.front()),
                                                                                    CzechDate(dates.back()))),
             qPrintable(text));
    for (const QString& line : Summary())
        if (!line.isEmpty())
            QVERIFY2(text.contains(line), qPrintable(line));
    QVERIFY(text.contains(QStringLiteral("Přehled po měsících")));
    QVERIFY(RecordRows(text).isEmpty());

    // Asked for: every record as well, with one decimal ("26,0", not "26").
    const QString full = env->PathOf("vse.pdf");
    QVERIFY(SavePdf(full, true));
    QCOMPARE(env->TakeMessages().size(), 1);
    QVERIFY(PageCount(full) > briefPages);
    text = Poppler("pdftotext", {QStringLiteral("-layout"), full, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Všechny záznamy")));
    QCOMPARE(RecordRows(text), everyRecord);

    // The fonts go with the file, so the diacritics print anywhere.
    const QStringList fonts = Poppler("pdffonts", {full}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!fonts.isEmpty());
    const QRegularExpression embedded(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    for (const QString& font : fonts)
        QVERIFY2(embedded.match(font).captured(1) == QLatin1String("yes"), qPrintable(font));

    // A year of weekly records is listed one by one anyway: no choice.
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords(&dates, &values)}});
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(Vyvoj->ComboBox1->currentText(), QStringLiteral("rok.log"));
    QVERIFY(!SavePdf(env->PathOf("rok.pdf"), true));
    QCOMPARE(env->TakeMessages().size(), 1);
    text = Poppler("pdftotext", {QStringLiteral("-layout"), env->PathOf("rok.pdf"), QStringLiteral("-")});
    QCOMPARE(RecordRows(text).size(), qsizetype(53));
}

// Ten years of daily records: page one and a row per month, four pages at
// most. The monthly figures are worked out here in whole tenths.
void TestChartWindow::reportOfTenDailyYears()
{
    using namespace std::chrono;
    const QDate today(2025, 1, 29);
    std::vector<TMeasurement> measurements;
    struct TMonth {
        int count = 0;
        int lowest = INT_MAX;
        int highest = INT_MIN;
        int sum = 0;
    };
    QMap<QPair<int, int>, TMonth> months;
    for (int i = 0; i < 3650; ++i) {
        const QDate date = today.addDays(i - 3649);
        const int tenths = 270 - i * 40 / 3650 + (i * 7) % 5 - 2;
        measurements.push_back({ToDay(date), tenths / 10.0});
        TMonth& month = months[{date.year(), date.month()}];
        ++month.count;
        month.lowest = std::min(month.lowest, tenths);
        month.highest = std::max(month.highest, tenths);
        month.sum += tenths;
    }
    static const char* const names[] = {"leden", "únor", "březen", "duben", "květen", "červen",
                                        "červenec", "srpen", "září", "říjen", "listopad", "prosinec"};
    const auto tenthsText = [](int tenths) { return QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10); };
    QStringList expected;
    for (auto month = months.cbegin(); month != months.cend(); ++month) {
        const TMonth& m = month.value();
        // Halves would leave the rounding open; these figures have none.
        QVERIFY(2 * (m.sum % m.count) != m.count);
        const int mean = m.sum / m.count + (2 * (m.sum % m.count) > m.count ? 1 : 0);
        expected << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(QString::fromUtf8(names[month.key().second - 1]))
                        .arg(month.key().first)
                        .arg(m.count)
                        .arg(tenthsText(m.lowest), tenthsText(mean), tenthsText(m.highest));
    }
    QCOMPARE(expected.size(), 120);

    THistoryReport report;
    report.fileName = QStringLiteral("novak.log");
    report.personName = QStringLiteral("Jan Novák");
    report.history = BuildHistory(measurements, ToDay(today));
    report.goal = 24.9;
    THistoryDocument document(report, kCzech, today);
    const QString pdf = env->PathOf("deset-let.pdf");
    WriteHistoryPdf(document, pdf);
    QVERIFY(PageCount(pdf) <= 4);
    const QString text = Poppler("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Období: Vše, záznamy od 2.2.2015 do 29.1.2025")));
    const THistorySummary summary = SummarizeHistory(report.history, 0, report.goal, kCzech);
    for (const QString& line : {summary.lastValue, summary.changes, summary.trend, summary.goal, summary.count})
        QVERIFY2(text.contains(line), qPrintable(line));
    static const QRegularExpression row(
        QStringLiteral("(\\S+) (\\d{4})\\s+(\\d+)\\s+(\\d+,\\d)\\s+(\\d+,\\d)\\s+(\\d+,\\d)"));
    QStringList rows;
    for (auto match = row.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        QStringList cells;
        for (int i = 1; i <= 6; ++i)
            cells << found.captured(i);
        rows << cells.join(QLatin1Char(' '));
    }
    QCOMPARE(rows, expected);
    QVERIFY(RecordRows(text).isEmpty());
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
    Register({{"novak.log", Header("Jan", "Novák") + OlderRecords() + YearOfRecords()}});
    OpenFromMenu();

    // Without its module the program carries on and says why it cannot print.
    SetPrintModulePathOverride(env->PathOf("missing/libquoralix_print.so"));
    QTest::mouseClick(Vyvoj->Button2, Qt::LeftButton);
    QList<TMessage> messages = env->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, TMessageKind::Error);
    QVERIFY2(messages[0].text.startsWith(QStringLiteral("Tisk není k dispozici")), qPrintable(messages[0].text));

    // Printed to a PDF file through the system's print dialog, every
    // record attached by the choice among its options.
    SetPrintModulePathOverride(QStringLiteral(QUORALIX_PRINT_MODULE_PATH));
    const QString output = env->PathOf("tisk.pdf");
    auto printed = WhenModal(QStringLiteral("PrintDialog"), [output](QWidget* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* allRecords = dialog->findChild<QCheckBox*>(QStringLiteral("AllRecords"));
        QVERIFY(printers && fileName && allRecords);
        QCOMPARE(allRecords->text(), QStringLiteral("Přiložit všechny záznamy"));
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(output);
        allRecords->setChecked(true);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(Vyvoj->Button2, Qt::LeftButton);
    QVERIFY(*printed);
    QVERIFY(env->TakeMessages().isEmpty());
    const QString text = Poppler("pdftotext", {QStringLiteral("-layout"), output, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Vývoj BMI – Jan Novák")));
    QVERIFY(text.contains(QStringLiteral("Strana 1 z ")));
    QVERIFY(text.contains(QStringLiteral("Všechny záznamy")));
    QCOMPARE(RecordRows(text).size(), qsizetype(113));
}

// Ten years of daily records drifting down with day-to-day noise: the
// points are faded, the smoothed trend and the 90-day trend are drawn over
// them and are seen in pixels of their own colours, and the smoothed line
// falls from left to right.
void TestChartWindow::trendsOverTenDailyYears()
{
    QByteArray records;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 3650; ++i) {
        const int tenths = 300 - i * 60 / 3650 + (i * 7) % 5 * 2 - 4;
        records += Record(today.addDays(i - 3649), QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10));
    }
    Register({{"deset.log", Header("Jan", "Novák") + records}});
    OpenFromMenu();
    Vyvoj->resize(900, 650);
    TBmiChart* chart = Vyvoj->Chart1;
    QTRY_VERIFY(chart->width() > 800);
    QVERIFY(chart->History().trend);
    const QImage image = chart->grab().toImage();
    const TChartFrame frame = ChartFrame(chart->History(), QRectF(chart->rect()), chart->font(), kCzech, chart->Goal());
    const QRect plot = frame.plot.toAlignedRect().adjusted(2, 2, -2, -2);

    const QColor smoothed(25, 25, 25);
    const QColor trend(10, 60, 160);
    QList<int> smoothedTop; // per column of the plot, the highest smoothed pixel; -1 for none
    QList<int> trendColumns;  // the columns that show the 90-day trend
    for (int x = plot.left(); x <= plot.right(); ++x) {
        int top = -1;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c == smoothed && top < 0)
                top = y;
            if (c == trend && !trendColumns.contains(x))
                trendColumns << x;
            // Faded: no point is painted in its band's full colour.
            for (const TBmiCategory band : {bcNormal, bcOverweight})
                QVERIFY2(c != BandColor(band), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
        smoothedTop << top;
    }
    const qsizetype covered = std::count_if(smoothedTop.begin(), smoothedTop.end(), [](int y) { return y >= 0; });
    QVERIFY2(covered > smoothedTop.size() * 9 / 10, qPrintable(QString::number(covered)));
    const auto firstSeen = [](auto begin, auto end) { return *std::find_if(begin, end, [](int y) { return y >= 0; }); };
    QVERIFY2(firstSeen(smoothedTop.begin(), smoothedTop.end()) < firstSeen(smoothedTop.rbegin(), smoothedTop.rend()),
             "falling values fall from left to right");
    // The 90-day trend spans the last columns; dashed, it shows over two
    // thirds of them, and nowhere else.
    const TTrend& fitted = *chart->History().trend;
    const int from = int(std::floor(frame.X(fitted.from)));
    const int to = int(std::ceil(frame.X(fitted.to)));
    QVERIFY(!trendColumns.isEmpty() && trendColumns.front() >= from && trendColumns.back() <= to);
    QVERIFY2(trendColumns.size() * 2 > to - from,
             qPrintable(QStringLiteral("%1 of %2 columns").arg(trendColumns.size()).arg(to - from)));
}

// Drawn a column at a time, records far more than the columns still reach
// as far up and down in each column as they did point by point.
void TestChartWindow::manyRecordsAColumnShowTheirReach()
{
    QByteArray records;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 3650; ++i)
        records += Record(today.addDays(i - 3649), i % 2 ? QStringLiteral("31,0") : QStringLiteral("19,0"));
    Register({{"stridave.log", Header("Jan", "Novák") + records}});
    OpenFromMenu();
    TBmiChart* chart = Vyvoj->Chart1;
    const QImage image = chart->grab().toImage();
    const TChartFrame frame = ChartFrame(chart->History(), QRectF(chart->rect()), chart->font(), kCzech, chart->Goal());
    QVERIFY(frame.pointsPerPixel > 2);
    int columns = 0;
    int reached = 0;
    for (int x = int(frame.plot.left()) + 4; x < int(frame.plot.right()) - 4; x += 3) {
        ++columns;
        const auto drawnAt = [&](double value) {
            const QColor tint = BandTint(CategoryOfValue(value));
            return image.pixelColor(x, int(std::lround(frame.Y(value)))) != tint;
        };
        reached += drawnAt(19.0) && drawnAt(31.0) && !drawnAt(25.0 - 3.5);
    }
    QVERIFY2(reached * 10 > columns * 9, qPrintable(QStringLiteral("%1 of %2").arg(reached).arg(columns)));
}

// A year without records: neither the records' line nor the smoothed trend
// runs through it as if it had been measured, and the legend names every
// kind of line the chart holds.
void TestChartWindow::gapsBreakTheLinesAndTheLegendSaysSo()
{
    const QDate today = QDate::currentDate();
    QByteArray records;
    for (int week = 0; week < 10; ++week)
        records += Record(today.addDays(-450 + 7 * week), QStringLiteral("27,%1").arg(week));
    for (int week = 9; week >= 0; --week)
        records += Record(today.addDays(-7 * week), QStringLiteral("26,%1").arg(week));
    Register({{"mezera.log", Header("Jan", "Novák") + records}});
    OpenFromMenu();
    Vyvoj->resize(900, 650);
    TBmiChart* chart = Vyvoj->Chart1;
    QTRY_VERIFY(chart->width() > 800);
    const QImage image = chart->grab().toImage();
    const TChartFrame frame = ChartFrame(chart->History(), QRectF(chart->rect()), chart->font(), kCzech, chart->Goal());
    const auto smoothedIn = [&](const QDate& from, const QDate& to) {
        int pixels = 0;
        for (int x = int(frame.X(ToDay(from))); x <= int(frame.X(ToDay(to))); ++x)
            for (int y = int(frame.plot.top()); y < int(frame.plot.bottom()); ++y)
                pixels += image.pixelColor(x, y) == QColor(25, 25, 25);
        return pixels;
    };
    QVERIFY(smoothedIn(today.addDays(-440), today.addDays(-400)) > 0);
    QVERIFY(smoothedIn(today.addDays(-50), today.addDays(-10)) > 0);
    QCOMPARE(smoothedIn(today.addDays(-350), today.addDays(-100)), 0);

    QStringList legend;
    for (const TLegendItem& item : frame.legend) {
        legend << item.text;
        QVERIFY(item.rect.bottom() <= frame.plot.top() && frame.area.contains(item.rect));
    }
    QCOMPARE(legend, (QStringList{"záznamy", "vyhlazený trend", "trend 90 dní", "cíl 25,4", "přes 30 dní bez záznamu"}));
}

// Proposed from the last value, chosen by typing, kept per file in the
// settings file, drawn as a line and reached, or not, in the summary.
void TestChartWindow::goalPerPerson()
{
    const QDate today = QDate::currentDate();
    QByteArray novak;
    for (int week = 9; week >= 0; --week)
        novak += Record(today.addDays(-7 * week), QStringLiteral("27,%1").arg(week));
    Register({{"novak.log", Header("Jan", "Novák") + novak},
              {"dvorak.log", Header("Jiří", "Dvořák") + Record(today, "22,0")}});
    OpenFromMenu();
    // Overweight: the upper edge of the normal band is proposed.
    QCOMPARE(Vyvoj->Edit1->text(), QStringLiteral("25,4"));
    QCOMPARE(Vyvoj->Chart1->Goal(), std::optional<double>(25.4));
    QVERIFY2(Vyvoj->Label10->text().startsWith(QStringLiteral("Cíle BMI 25,4 dosáhnete při současném tempu ")),
             qPrintable(Vyvoj->Label10->text()));
    QVERIFY(!env->ReadBytes(env->SettingsPath()).contains("[Cile]"));

    // Drawn as a dash-dotted line across the plot at its value.
    Vyvoj->resize(900, 650);
    QTRY_VERIFY(Vyvoj->Chart1->width() > 800);
    const auto goalPixels = [](double goal) {
        TBmiChart* chart = Vyvoj->Chart1;
        const QImage image = chart->grab().toImage();
        const TChartFrame frame = ChartFrame(chart->History(), QRectF(chart->rect()), chart->font(), kCzech, chart->Goal());
        int pixels = 0;
        const int y = int(std::lround(frame.Y(goal)));
        for (int x = int(frame.plot.left()); x < int(frame.plot.right()); ++x)
            for (int dy = -1; dy <= 1; ++dy)
                pixels += image.pixelColor(x, y + dy) == QColor(170, 0, 110);
        return pixels;
    };
    QVERIFY2(goalPixels(25.4) > 200, qPrintable(QString::number(goalPixels(25.4))));

    const auto type = [](const QString& text) {
        Vyvoj->Edit1->clear();
        QTest::keyClicks(Vyvoj->Edit1, text);
        QTest::keyClick(Vyvoj->Edit1, Qt::Key_Return);
    };
    type(QStringLiteral("24,9"));
    QVERIFY(env->ReadBytes(env->SettingsPath()).contains("[Cile]\r\nnovak.log=24.9\r\n"));
    QCOMPARE(Vyvoj->Chart1->Goal(), std::optional<double>(24.9));
    QVERIFY2(Vyvoj->Label10->text().startsWith(QStringLiteral("Cíle BMI 24,9 ")), qPrintable(Vyvoj->Label10->text()));
    QVERIFY(goalPixels(24.9) > 200);

    // Another person, in the normal band: nothing proposed.
    Vyvoj->ComboBox1->setCurrentIndex(1);
    QCOMPARE(Vyvoj->Edit1->text(), QString());
    QCOMPARE(Vyvoj->Chart1->Goal(), std::nullopt);
    QCOMPARE(Vyvoj->Label10->text(), QStringLiteral("Cíl BMI: není stanoven"));
    Vyvoj->ComboBox1->setCurrentIndex(0);
    QCOMPARE(Vyvoj->Edit1->text(), QStringLiteral("24,9"));

    // What is no goal is said so in Czech, and nothing changes.
    const QByteArray stored = env->ReadBytes(env->SettingsPath());
    for (const QString& wrong : {QStringLiteral("abc"), QStringLiteral("70"), QStringLiteral("24.9")}) {
        type(wrong);
        const QList<TMessage> messages = env->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].kind, TMessageKind::Error);
        QCOMPARE(messages[0].text, QStringLiteral("Cíl BMI „%1“ nelze použít: zadejte číslo od 10,0 do 60,0 s jedním "
                                                  "desetinným místem (například 24,9), nebo pole vyprázdněte, "
                                                  "chcete-li být bez cíle.")
                                       .arg(wrong));
        QCOMPARE(Vyvoj->Edit1->text(), QStringLiteral("24,9"));
        QCOMPARE(env->ReadBytes(env->SettingsPath()), stored);
    }

    // More decimals are rounded to one.
    type(QStringLiteral("24,96"));
    QCOMPARE(Vyvoj->Edit1->text(), QStringLiteral("25,0"));
    QVERIFY(env->ReadBytes(env->SettingsPath()).contains("novak.log=25.0\r\n"));

    // An empty box: no goal, and it stays so rather than the proposal.
    type(QString());
    QVERIFY(env->ReadBytes(env->SettingsPath()).contains("novak.log=\r\n"));
    QCOMPARE(Vyvoj->Chart1->Goal(), std::nullopt);
    QCOMPARE(Vyvoj->Label10->text(), QStringLiteral("Cíl BMI: není stanoven"));
    QVERIFY(Activate(Form1));
    QVERIFY(Activate(Vyvoj));
    QCOMPARE(Vyvoj->Edit1->text(), QString());
    QVERIFY(env->TakeMessages().isEmpty());
}

QTEST_MAIN(TestChartWindow)
#include "tst_ui_chart.moc"
#include "Windowing.h"
