#include "TestSupport.h"

#include "Application.h"
#include "HistoryChart.h"
#include "LogFile.h"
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
    void valuesFarOffTheScaleStillDrawn_data();
    void valuesFarOffTheScaleStillDrawn();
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
                                        + ShortDateText(today.addDays(-2), kCzech));

    Vyvoj->ComboBox1->setCurrentIndex(1);
    QCOMPARE(Vyvoj->Label2->text(), QStringLiteral("Jiří Dvořák"));
    QCOMPARE(Vyvoj->Chart1->History().points.size(), std::size_t(1));
    QCOMPARE(Vyvoj->Label3->text(), QStringLiteral("Poslední hodnota: 31,2 (Obezita), ")
                                        + ShortDateText(today.addDays(-10), kCzech));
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
    QCOMPARE(points.back().date, today);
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

// A year of weekly records spans the plot's width and the values its
// height; one record still sits inside the plot. Each point is painted in
// its band's colour.
void TestChartWindow::chartFitsAndColoursByBand()
{
    const QDate today = QDate::currentDate();
    Register({{"rok.log", Header("Jan", "Novák") + YearOfRecords()},
              {"jeden.log", Header("Jan", "Novák") + Record(today, "22,9")}});
    OpenFromMenu();
    Vyvoj->resize(800, 600);
    TBmiChart* chart = Vyvoj->Chart1;
    QTRY_VERIFY(chart->width() > 700);
    const TBmiHistory& history = chart->History();
    QCOMPARE(history.points.size(), std::size_t(53));
    QVERIFY(history.trend);

    const TChartFrame frame = ChartFrame(history, QRectF(chart->rect()), chart->font(), kCzech);
    const QRectF plot = frame.plot;
    QVERIFY(plot.width() > chart->width() / 2 && plot.height() > chart->height() / 2);
    const QPointF first = chart->PointPosition(0);
    const QPointF last = chart->PointPosition(52);
    QVERIFY(first.x() - plot.left() < plot.width() * 0.1);
    QVERIFY(plot.right() - last.x() < plot.width() * 0.1);
    qreal top = plot.bottom();
    qreal bottom = plot.top();
    for (int i = 0; i < 53; ++i) {
        top = std::min(top, chart->PointPosition(i).y());
        bottom = std::max(bottom, chart->PointPosition(i).y());
    }
    QVERIFY2(bottom - top > plot.height() * 0.6, qPrintable(QStringLiteral("%1 of %2").arg(bottom - top).arg(plot.height())));
    // Dates on the axis in the locale's format, months apart for a year.
    QVERIFY(frame.dateTicks.size() >= 4 && frame.dateTicks.size() <= 13);
    for (const QDate& tick : frame.dateTicks)
        QCOMPARE(tick.day(), 1);

    const QImage image = chart->grab().toImage();
    QSet<int> bands;
    for (int i = 0; i < 53; ++i) {
        const QPoint at = chart->PointPosition(i).toPoint();
        QCOMPARE(image.pixelColor(at), BandColor(history.points[std::size_t(i)].category));
        bands << history.points[std::size_t(i)].category;
    }
    QCOMPARE(bands, (QSet<int>{bcNormal, bcOverweight}));
    // The stripes: the overweight tint above 25,5 and the normal one below,
    // left of the first point, in a column no grid line runs down.
    int column = -1;
    for (int x = int(plot.left()) + 3; x < int(first.x()) - 6 && column < 0; ++x) {
        if (std::none_of(frame.dateTicks.begin(), frame.dateTicks.end(),
                         [&](const QDate& tick) { return std::abs(frame.X(tick) - x) < 3; }))
            column = x;
    }
    QVERIFY(column > 0);
    QCOMPARE(image.pixelColor(column, int(frame.Y(25.7))), BandTint(bcOverweight));
    QCOMPARE(image.pixelColor(column, int(frame.Y(25.3))), BandTint(bcNormal));

    Vyvoj->ComboBox1->setCurrentIndex(1);
    QCOMPARE(chart->History().points.size(), std::size_t(1));
    QVERIFY(plot.contains(chart->PointPosition(0)));
    const QPointF single = chart->PointPosition(0);
    QVERIFY(std::abs(single.x() - plot.center().x()) < 2);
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
        const QString band = BandName(chart->History().points[std::size_t(i)].category);
        QCOMPARE(QToolTip::text(), ShortDateText(dates[i], kCzech) + QStringLiteral("\nBMI ") + values[i]
                                       + QLatin1Char('\n') + band);
    }
    // Away from every point: no tooltip.
    const QPoint corner = chart->rect().topLeft() + QPoint(2, 2);
    QCOMPARE(chart->PointAt(corner), -1);
    QHelpEvent help(QEvent::ToolTip, corner, chart->mapToGlobal(corner));
    QApplication::sendEvent(chart, &help);
    QTRY_VERIFY(!QToolTip::isVisible());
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
    QStringList lines;
    for (int i = 0; i < values.size(); ++i)
        lines << RecordLine(values[i], kCzech, QDate::currentDate().addDays(-i));
    TBmiChart chart;
    chart.resize(600, 400);
    chart.SetHistory(BuildHistory(lines, kCzech, QDate::currentDate()));
    QCOMPARE(chart.History().points.size(), std::size_t(values.size()));
    const TChartFrame frame = ChartFrame(chart.History(), QRectF(chart.rect()), chart.font(), kCzech);
    QVERIFY(frame.valueTo > frame.valueFrom);
    QVERIFY(!frame.valueTicks.empty());
    for (int i = 0; i < values.size(); ++i)
        QVERIFY2(frame.plot.contains(chart.PointPosition(i)), qPrintable(values[i]));
    QVERIFY(!chart.grab().isNull());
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
        const QString row = QRegularExpression::escape(ShortDateText(dates[i], kCzech)) + QStringLiteral("\\s+")
                            + QRegularExpression::escape(QString::fromStdString(BmiValueText(value, kCzech)))
                            + QStringLiteral("\\s+") + BandName(CategoryOfValue(value));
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
