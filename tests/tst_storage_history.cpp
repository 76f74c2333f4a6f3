/*
 * Tests for reading a BMI log file back into a history. Record lines are parsed under many short
 * date formats. The parsed records become a history sorted by date, with the header's names and a
 * count of unreadable lines. Each point gets its band, and the chart's band stripes are checked
 * against the same classification. A trend is fitted over the last 90 days and the Czech summary
 * texts are built from the history. Every BuildHistory call gets the fixed day kToday, so the
 * 90-day window and the exclusion of future records never depend on the clock.
 */
#include "Encoding.h"
#include "Errors.h"
#include "History.h"
#include "LogFile.h"
#include "StorageTestSupport.h"

#include <QTest>

#include <cmath>

namespace {

// Builds a record line with the log's unaccented words and inserts the date and value exactly as
// given, so malformed dates and values can be fed in through the same helper.
QString Line(const char* date, const char* value)
{
    return QStringLiteral("Datum mereni: %1 Namerena hodnota BMI: %2").arg(QLatin1String(date), QLatin1String(value));
}

// The nine header lines of a log file, with the names filled in. An empty first name is allowed
// here, so a test can check that the person's name then shows the surname alone.
QStringList Header(const QString& first, const QString& surname)
{
    return {QStringLiteral("Exportní soubor programu Quoralix"), QString(), QStringLiteral("Informace o uživateli:"),
            QStringLiteral("Jméno: ") + first, QStringLiteral("Příjmení: ") + surname, QString(),
            QString(42, QLatin1Char('*')), QStringLiteral("Uložená data a hodnoty měření:"), QString()};
}

// The dates in history order, so the whole sorted sequence can be checked in one comparison.
QList<QDate> Dates(const TBmiHistory& history)
{
    QList<QDate> dates;
    for (const THistoryPoint& point : history.points)
        dates << point.date;
    return dates;
}

// The values in history order, matching Dates() point for point.
QList<double> Values(const TBmiHistory& history)
{
    QList<double> values;
    for (const THistoryPoint& point : history.points)
        values << point.value;
    return values;
}

// The day the history is built on. The trend tests count days back from it: 31.10.2024 is exactly
// 90 days back and 1.3.2025 lies in the future.
const QDate kToday(2025, 1, 29);

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void parseRecordLine_data();
    void parseRecordLine();
    void datesReadAsTheyAreWritten_data();
    void datesReadAsTheyAreWritten();

    void historyFromFile();
    void bandOfEachPoint_data();
    void bandOfEachPoint();
    void bandStripesFollowTheClassification();

    void trendFitsTheLast90Days();
    void trendNeedsFiveRecordsOverTwoWeeks_data();
    void trendNeedsFiveRecordsOverTwoWeeks();

    void summaryTexts();
    void summaryOfOneRecordAndNoTrend();
    void signedValues_data();
    void signedValues();
    void unreadableLinePlurals();
    void valuesFarOffTheScale();

    void readHistoryThroughStorage();
};

void TestHistory::parseRecordLine_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("line");
    // A default QDate is invalid and marks a refused line; the value column is then ignored.
    QTest::addColumn<QDate>("date"); // invalid: the line is refused
    QTest::addColumn<double>("value");

    // The same notation as strftime; "%-d" and "%-m" give the day and month without a leading
    // zero.
    const QString cz = QStringLiteral("%-d.%-m.%Y");
    const QDate march5(2007, 3, 5);
    QTest::newRow("Czech locale, comma") << cz << Line("5.3.2007", "22,9") << march5 << 22.9;
    QTest::newRow("full stop") << cz << Line("5.3.2007", "22.9") << march5 << 22.9;
    QTest::newRow("whole value") << cz << Line("5.3.2007", "23") << march5 << 23.0;
    QTest::newRow("negative value") << cz << Line("5.3.2007", "-24,7") << march5 << -24.7;
    QTest::newRow("exponent") << cz << Line("5.3.2007", "1E20") << march5 << 1e20;
    QTest::newRow("exponent with comma and sign") << cz << Line("5.3.2007", "2,5E-5") << march5 << 2.5e-5;
    QTest::newRow("blanks and a tab around") << cz << QStringLiteral("  Datum mereni:  5.3.2007  Namerena hodnota BMI:  22,9 \t")
                                         << march5 << 22.9;
    // The locale here writes 5.3.2007, yet padded, ISO and month/day forms are read too.
    QTest::newRow("dd.MM.yyyy") << cz << Line("05.03.2007", "22,9") << march5 << 22.9;
    QTest::newRow("yyyy-MM-dd") << cz << Line("2007-03-05", "22,9") << march5 << 22.9;
    QTest::newRow("M/d/yyyy") << cz << Line("3/5/2007", "22,9") << march5 << 22.9;
    QTest::newRow("two-digit year, 2000s") << cz << Line("5.3.07", "22,9") << march5 << 22.9;
    // These two rows pin the two-digit year split: 68 is the last year put in the 2000s and 69 the
    // first put in the 1900s.
    QTest::newRow("two-digit year 68 is 2068") << cz << Line("5.3.68", "22,9") << QDate(2068, 3, 5) << 22.9;
    QTest::newRow("two-digit year 69 is 1969") << cz << Line("5.3.69", "22,9") << QDate(1969, 3, 5) << 22.9;
    // The locale's own format comes first: under a day/month locale,
    // 05/03/2007 is the 5th of March, not the 3rd of May.
    QTest::newRow("British locale first") << QStringLiteral("%d/%m/%Y") << Line("05/03/2007", "22.9") << march5 << 22.9;
    // %D is month/day/two-digit year, so 03/05/07 is the 5th of March 2007.
    QTest::newRow("C locale %D, two-digit year") << QStringLiteral("%D") << Line("03/05/07", "22.9") << march5 << 22.9;
    QTest::newRow("padded day %e") << QStringLiteral("%e.%m.%Y") << Line(" 5.03.2007", "22,9") << march5 << 22.9;
    QTest::newRow("blanks inside the format") << QStringLiteral("%d. %m. %Y") << Line("05. 03. 2007", "22,9") << march5
                                           << 22.9;
    // Under a day.month locale an ISO date is still read, so the numeric forms are tried after the
    // locale's own.
    QTest::newRow("German locale, numeric forms after it") << QStringLiteral("%d.%m.%Y") << Line("2007-03-05", "22,9")
                                                        << march5 << 22.9;

    const QDate refused;
    QTest::newRow("header line") << cz << QStringLiteral("Jméno: Jan") << refused << 0.0;
    QTest::newRow("garbage") << cz << QStringLiteral("hello") << refused << 0.0;
    QTest::newRow("empty line") << cz << QString() << refused << 0.0;
    // A day the calendar lacks is refused, not rolled over into March.
    QTest::newRow("no such day") << cz << Line("31.2.2007", "22,9") << refused << 0.0;
    QTest::newRow("no year") << cz << Line("5.3.", "22,9") << refused << 0.0;
    QTest::newRow("three-digit year") << cz << Line("5.3.207", "22,9") << refused << 0.0;
    QTest::newRow("words for a date") << cz << Line("5. března 2007", "22,9") << refused << 0.0;
    QTest::newRow("two separators") << cz << Line("5.3.2007", "22,9,1") << refused << 0.0;
    QTest::newRow("unit after the value") << cz << Line("5.3.2007", "22,9 kg") << refused << 0.0;
    QTest::newRow("empty value") << cz << Line("5.3.2007", "") << refused << 0.0;
    QTest::newRow("separator alone") << cz << Line("5.3.2007", ",") << refused << 0.0;
    QTest::newRow("exponent without digits") << cz << Line("5.3.2007", "1E") << refused << 0.0;
    // A value that overflows a double, and a NaN, are refused, so only finite numbers reach the
    // history.
    QTest::newRow("beyond a double") << cz << Line("5.3.2007", "1E400") << refused << 0.0;
    QTest::newRow("not a number") << cz << Line("5.3.2007", "nan") << refused << 0.0;
    QTest::newRow("no value words") << cz << QStringLiteral("Datum mereni: 5.3.2007 22,9") << refused << 0.0;
    // The record words must be the unaccented ASCII forms exactly.
    QTest::newRow("record words with diacritics") << cz << QStringLiteral("Datum měření: 5.3.2007 Naměřená hodnota BMI: 22,9")
                                               << refused << 0.0;
}

void TestHistory::parseRecordLine()
{
    QFETCH(QString, format);
    QFETCH(QString, line);
    QFETCH(QDate, date);
    QFETCH(double, value);

    // Czech settings, with only the short date format replaced by the row's format.
    TFormatSettings fs = TFormatSettings::Czech();
    fs.shortDateFormat = format.toStdString();
    const std::optional<TRecord> record = ParseRecordLine(line, fs);
    if (!date.isValid()) {
        QVERIFY2(!record, qPrintable(line));
        return;
    }
    QVERIFY2(record, qPrintable(line));
    QCOMPARE(record->date, date);
    // QCOMPARE on doubles compares fuzzily, so 22.9 parsed from "22,9" matches the literal.
    QCOMPARE(record->value, value);
}

// Whatever short date format the locale has, a record written with it is
// read back as the same day.
void TestHistory::datesReadAsTheyAreWritten_data()
{
    QTest::addColumn<QString>("format");
    for (const char* format : {"%-d.%-m.%Y", "%d.%m.%Y", "%d.%m.%y", "%m/%d/%Y", "%d/%m/%y", "%Y-%m-%d", "%e.%m.%Y",
                               "%D", "%F", "%d. %m. %Y", "%-m/%-d/%y"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

// Each date is written with RecordLine and parsed back under the same format. 1999-12-31 under
// "%y" reads "99", which the year split turns back into 1999. 2030-11-01 reads "30", which gives
// 2030. 2024-02-29 checks a leap day.
void TestHistory::datesReadAsTheyAreWritten()
{
    QFETCH(QString, format);
    TFormatSettings fs = TFormatSettings::Czech();
    fs.shortDateFormat = format.toStdString();
    for (const QDate& date : {QDate(2007, 3, 5), QDate(1999, 12, 31), QDate(2024, 2, 29), QDate(2030, 11, 1)}) {
        const QString line = RecordLine(QStringLiteral("22,9"), fs, date);
        const std::optional<TRecord> record = ParseRecordLine(line, fs);
        QVERIFY2(record, qPrintable(line));
        QCOMPARE(record->date, date);
    }
}

// Records in date order (one day's in file order), the header's names, and
// every line that is neither a record nor part of a header counted.
void TestHistory::historyFromFile()
{
    // Two lines are unreadable: "Datum mereni: vcera" and the doctor's note. The blank line and
    // the second header are not counted, and the second header does not replace the names Jan
    // Novák.
    QStringList lines = Header(QStringLiteral("Jan"), QStringLiteral("Novák"));
    lines << Line("12.3.2024", "24,1") << Line("2.1.2024", "25,3") << QStringLiteral("Datum mereni: vcera")
          << Line("12.3.2024", "23.9") << QStringLiteral("poznámka od doktora") << Line("2024-02-01", "24,8")
          << QStringLiteral("   ") << Header(QStringLiteral("Petr"), QStringLiteral("Jiný"));
    const TBmiHistory history = BuildHistory(lines, TFormatSettings::Czech(), kToday);

    QCOMPARE(history.firstName, QStringLiteral("Jan"));
    QCOMPARE(history.surname, QStringLiteral("Novák"));
    QCOMPARE(history.PersonName(), QStringLiteral("Jan Novák"));
    // Both records of 12.3.2024 stay in file order, 24,1 before 23.9. A full stop is accepted as
    // the separator.
    QCOMPARE(Dates(history),
             (QList<QDate>{QDate(2024, 1, 2), QDate(2024, 2, 1), QDate(2024, 3, 12), QDate(2024, 3, 12)}));
    QCOMPARE(Values(history), (QList<double>{25.3, 24.8, 24.1, 23.9}));
    QCOMPARE(history.unreadableLines, 2);

    // A file with no header has no name at all.
    const TBmiHistory nameless = BuildHistory({Line("1.1.2024", "20")}, TFormatSettings::Czech(), kToday);
    QCOMPARE(nameless.PersonName(), QString());
    // An empty first name leaves the surname alone, with no leading space.
    QCOMPARE(BuildHistory(Header(QString(), QStringLiteral("Nováková")), TFormatSettings::Czech(), kToday).PersonName(),
             QStringLiteral("Nováková"));
}

// Each point takes the band the main window would show for its value,
// half-to-even rounding of the class included.
void TestHistory::bandOfEachPoint_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("name");
    QTest::newRow("18,5 underweight") << "18,5" << int(bcUnderweight) << "Podváha";
    QTest::newRow("19,4 underweight") << "19,4" << int(bcUnderweight) << "Podváha";
    QTest::newRow("19,5 normal") << "19,5" << int(bcNormal) << "Správná hmotnost";
    QTest::newRow("25,4 normal") << "25,4" << int(bcNormal) << "Správná hmotnost";
    QTest::newRow("25,5 overweight") << "25,5" << int(bcOverweight) << "Nadváha";
    QTest::newRow("30,5 overweight") << "30,5" << int(bcOverweight) << "Nadváha";
    QTest::newRow("30,6 obese") << "30,6" << int(bcObese) << "Obezita";
    QTest::newRow("40,5 obese") << "40,5" << int(bcObese) << "Obezita";
    QTest::newRow("40,6 severe") << "40,6" << int(bcSevere) << "Silná obezita";
    QTest::newRow("negative: severe") << "-3" << int(bcSevere) << "Silná obezita";
    // 0,3 rounds to class 0, which has no band; its name is "bez zařazení".
    QTest::newRow("0,3: no band") << "0,3" << int(bcNone) << "bez zařazení";
}

void TestHistory::bandOfEachPoint()
{
    QFETCH(QString, value);
    QFETCH(int, category);
    QFETCH(QString, name);
    // The values are plain ASCII, so toLatin1 keeps them exactly.
    const TBmiHistory history = BuildHistory({Line("1.1.2024", value.toLatin1().constData())}, TFormatSettings::Czech(),
                                             kToday);
    QCOMPARE(history.points.size(), std::size_t(1));
    QCOMPARE(int(history.points[0].category), category);
    QCOMPARE(BandName(history.points[0].category), name);
}

void TestHistory::bandStripesFollowTheClassification()
{
    // Six stripes over 0 to 50, one per category, with edges at the half values where the rounded
    // class changes.
    const std::vector<TBandStripe> stripes = BandStripes(0, 50);
    const QList<int> categories{bcNone, bcUnderweight, bcNormal, bcOverweight, bcObese, bcSevere};
    const QList<double> edges{0, 0.5, 19.5, 25.5, 30.5, 40.5, 50};
    QCOMPARE(stripes.size(), std::size_t(categories.size()));
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        QCOMPARE(int(stripes[i].category), categories[int(i)]);
        QVERIFY2(std::fabs(stripes[i].from - edges[int(i)]) < 1e-9, qPrintable(QString::number(stripes[i].from, 'g', 17)));
        QVERIFY2(std::fabs(stripes[i].to - edges[int(i) + 1]) < 1e-9, qPrintable(QString::number(stripes[i].to, 'g', 17)));
        // Every value a record can hold inside a stripe is of its band.
        for (double tenth = std::ceil(stripes[i].from * 10 + 1e-6); tenth < stripes[i].to * 10 - 1e-6; ++tenth)
            QCOMPARE(int(CategoryOfValue(tenth / 10)), int(stripes[i].category));
    }

    // Below -0.5 the core says severe, and the stripes say the same.
    const std::vector<TBandStripe> around = BandStripes(-3, 3);
    QCOMPARE(around.size(), std::size_t(3));
    QCOMPARE(int(around[0].category), int(bcSevere));
    QVERIFY(std::fabs(around[0].to + 0.5) < 1e-9);
    QCOMPARE(int(around[1].category), int(bcNone));
    QCOMPARE(int(around[2].category), int(bcUnderweight));

    // Inside one band: one stripe over the whole range.
    const std::vector<TBandStripe> inside = BandStripes(21, 23);
    QCOMPARE(inside.size(), std::size_t(1));
    QCOMPARE(inside[0].from, 21.0);
    QCOMPARE(inside[0].to, 23.0);
}

// Five weekly records, fitted by hand: x = 0, 7, 14, 21, 28 days, y = 25.0,
// 24.8, 24.7, 24.3, 24.2; mean x 14, mean y 24.6; Sxy = -14.7, Sxx = 490;
// slope -0.03 a day, 24.6 + 0.03 * 14 = 25.02 at the first record, and
// -0.03 * 365.25 / 12 = -0.913125 a month. A record older than 90 days and
// one dated in the future would pull the line far off; neither counts.
void TestHistory::trendFitsTheLast90Days()
{
    QStringList lines = Header(QStringLiteral("Jan"), QStringLiteral("Novák"));
    // 31.10.2024 lies on the 90th day back and 1.3.2025 after kToday, so only the five January
    // records are fitted.
    lines << Line("1.1.2025", "25,0") << Line("8.1.2025", "24,8") << Line("15.1.2025", "24,7")
          << Line("22.1.2025", "24,3") << Line("29.1.2025", "24,2") << Line("31.10.2024", "40,0")
          << Line("1.3.2025", "10,0");
    const TBmiHistory history = BuildHistory(lines, TFormatSettings::Czech(), kToday);

    QVERIFY(history.trend);
    const TTrend& trend = *history.trend;
    QCOMPARE(trend.count, 5);
    QCOMPARE(trend.from, QDate(2025, 1, 1));
    QCOMPARE(trend.to, QDate(2025, 1, 29));
    QVERIFY2(std::fabs(trend.slopePerDay - -0.03) < 1e-12, qPrintable(QString::number(trend.slopePerDay, 'g', 17)));
    QVERIFY(std::fabs(trend.valueAtFrom - 25.02) < 1e-12);
    // 25.02 - 0.03 * 28 = 24.18 on the last record's day.
    QVERIFY(std::fabs(trend.ValueAt(QDate(2025, 1, 29)) - 24.18) < 1e-12);
    QVERIFY(std::fabs(trend.SlopePerMonth() - -0.913125) < 1e-12);
}

void TestHistory::trendNeedsFiveRecordsOverTwoWeeks_data()
{
    // Days before kToday, one record per entry.
    QTest::addColumn<QList<int>>("daysAgo");
    QTest::addColumn<bool>("trend");
    QTest::addColumn<QString>("text");
    const QString few = QStringLiteral("Trend: za posledních 90 dní je méně než 5 záznamů");
    const QString narrow = QStringLiteral("Trend: záznamy za posledních 90 dní nepokrývají ani dva týdny");
    // A trend needs five records in the window and a span of at least 14 days. The window takes
    // day 89 back but not day 90, and takes no future day.
    QTest::newRow("five over 14 days") << QList<int>{14, 10, 7, 3, 0} << true << QString();
    QTest::newRow("five over 13 days") << QList<int>{13, 10, 7, 3, 0} << false << narrow;
    QTest::newRow("four over 60 days") << QList<int>{60, 40, 20, 0} << false << few;
    QTest::newRow("the 90th day back is out") << QList<int>{90, 60, 40, 20, 0} << false << few;
    QTest::newRow("the 89th day back is in") << QList<int>{89, 60, 40, 20, 0} << true << QString();
    // Only the three records not in the future fall in the window, which is fewer than five.
    QTest::newRow("days in the future are out") << QList<int>{20, 10, 0, -5, -10} << false << few;
    // Five records on one day span zero days, so the span rule refuses them.
    QTest::newRow("five on one day") << QList<int>{0, 0, 0, 0, 0} << false << narrow;
}

void TestHistory::trendNeedsFiveRecordsOverTwoWeeks()
{
    QFETCH(QList<int>, daysAgo);
    QFETCH(bool, trend);
    QFETCH(QString, text);
    const TFormatSettings fs = TFormatSettings::Czech();
    QStringList lines;
    for (int i = 0; i < daysAgo.size(); ++i)
        lines << RecordLine(QString::number(22 + i), fs, kToday.addDays(-daysAgo[i]));
    const TBmiHistory history = BuildHistory(lines, fs, kToday);
    QCOMPARE(bool(history.trend), trend);
    if (!trend)
        QCOMPARE(SummarizeHistory(history, fs).trend, text);
}

void TestHistory::summaryTexts()
{
    QStringList lines = Header(QStringLiteral("Jan"), QStringLiteral("Novák"));
    lines << Line("31.10.2024", "25,0") << Line("1.1.2025", "25,0") << Line("8.1.2025", "24,8") << QStringLiteral("??")
          << Line("15.1.2025", "24,7") << Line("22.1.2025", "24,3") << Line("29.1.2025", "24,2")
          << QStringLiteral("konec");
    const THistorySummary summary = SummarizeHistory(BuildHistory(lines, TFormatSettings::Czech(), kToday),
                                                     TFormatSettings::Czech());
    QCOMPARE(summary.lastValue, QStringLiteral("Poslední hodnota: 24,2 (Správná hmotnost), 29.1.2025"));
    // 24,2 - 25,0 = -0,8 since the first record and 24,2 - 24,3 = -0,1 since the previous one,
    // both with the true minus sign U+2212.
    QCOMPARE(summary.changes, QStringLiteral("Změna od prvního záznamu: \u22120,8, od předchozího: \u22120,1"));
    // The fitted -0.913125 a month, shown to one decimal.
    QCOMPARE(summary.trend, QStringLiteral("Trend: \u22120,9 za měsíc"));
    QCOMPARE(summary.count, QStringLiteral("Počet záznamů: 6"));
    QCOMPARE(summary.unreadable, QStringLiteral("2 řádky nelze přečíst"));

    // The locale decides the separator and the date.
    const TFormatSettings us{".", "%m/%d/%Y"};
    const THistorySummary american = SummarizeHistory(BuildHistory(lines, us, kToday), us);
    QCOMPARE(american.lastValue, QStringLiteral("Poslední hodnota: 24.2 (Správná hmotnost), 01/29/2025"));
    QCOMPARE(american.trend, QStringLiteral("Trend: \u22120.9 za měsíc"));
}

void TestHistory::summaryOfOneRecordAndNoTrend()
{
    const TFormatSettings fs = TFormatSettings::Czech();
    const THistorySummary one = SummarizeHistory(BuildHistory({Line("3.1.2025", "31")}, fs, kToday), fs);
    QCOMPARE(one.lastValue, QStringLiteral("Poslední hodnota: 31 (Obezita), 3.1.2025"));
    // With one record the change line says so instead of giving numbers, and no unreadable lines
    // give an empty text.
    QCOMPARE(one.changes, QStringLiteral("Změna: zatím je jen jeden záznam"));
    QCOMPARE(one.count, QStringLiteral("Počet záznamů: 1"));
    QCOMPARE(one.unreadable, QString());

    // A header with no records gives empty texts throughout, so the caller can tell there is
    // nothing to show.
    const THistorySummary none = SummarizeHistory(BuildHistory(Header(QStringLiteral("Jan"), QStringLiteral("Novák")), fs, kToday), fs);
    QVERIFY(none.lastValue.isEmpty() && none.changes.isEmpty() && none.trend.isEmpty() && none.count.isEmpty());
}

void TestHistory::signedValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("gain") << 1.2 << "+1,2";
    QTest::newRow("loss, true minus sign") << -0.3 << "\u22120,3";
    // 0.96 rounds to 1,0 and keeps its plus sign.
    QTest::newRow("rounds to one decimal") << 0.96 << "+1,0";
    // A value that rounds to zero is shown unsigned.
    QTest::newRow("nearly nothing is nothing, unsigned") << -0.04 << "0,0";
    // In a double this difference is a hair below -0.8, and it still shows as −0,8.
    QTest::newRow("difference of two tenths") << 24.2 - 25.0 << "\u22120,8";
    // Values too large for plain decimals are written with an exponent, still signed.
    QTest::newRow("far off the scale") << 2e20 << "+2E20";
}

void TestHistory::signedValues()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(SignedValueText(value, TFormatSettings::Czech()), text);
}

void TestHistory::unreadableLinePlurals()
{
    // Czech plurals: 1 takes "řádek" and 2 to 4 take "řádky". 5 and up, 22 included, take "řádků",
    // and 0 gives no text.
    QCOMPARE(UnreadableLinesText(0), QString());
    QCOMPARE(UnreadableLinesText(1), QStringLiteral("1 řádek nelze přečíst"));
    QCOMPARE(UnreadableLinesText(2), QStringLiteral("2 řádky nelze přečíst"));
    QCOMPARE(UnreadableLinesText(4), QStringLiteral("4 řádky nelze přečíst"));
    QCOMPARE(UnreadableLinesText(5), QStringLiteral("5 řádků nelze přečíst"));
    QCOMPARE(UnreadableLinesText(22), QStringLiteral("22 řádků nelze přečíst"));
}

// Values that a hand-edited file can hold, at both ends of a double: the
// differences and the trend stay finite and their texts readable.
void TestHistory::valuesFarOffTheScale()
{
    const TFormatSettings fs = TFormatSettings::Czech();
    QStringList lines;
    const char* values[] = {"1E308", "-1,7E308", "1E308", "-1E308", "22"};
    for (int i = 0; i < 5; ++i)
        lines << RecordLine(QString::fromLatin1(values[i]), fs, kToday.addDays(-7 * i));
    const TBmiHistory history = BuildHistory(lines, fs, kToday);
    QCOMPARE(Values(history), (QList<double>{22, -1e308, 1e308, -1.7e308, 1e308}));
    // -1E308 is negative and so falls in the severe band.
    QCOMPARE(int(history.points[1].category), int(bcSevere));
    const THistorySummary summary = SummarizeHistory(history, fs);
    // The last step, 2.7E308, is beyond a double.
    QCOMPARE(summary.changes, QStringLiteral("Změna od prvního záznamu: +1E308, od předchozího: +\u221E"));
    // All five records fall within 28 days inside the window, so a trend is fitted; only its
    // prefix is checked.
    QVERIFY(summary.trend.startsWith(QStringLiteral("Trend: ")));
    QVERIFY(!BandStripes(-1.7e308, 1e308).empty());
}

void TestHistory::readHistoryThroughStorage()
{
    TScratchDir dir;
    QVERIFY(dir.isValid());
    // The header is encoded in Windows-1250, so the ř in both names must survive the byte
    // decoding. The join leaves no line ending after the last header line, so the appended records
    // begin with their own CR LF.
    QByteArray bytes = EncodeCp1250(Header(QStringLiteral("Jiří"), QStringLiteral("Dvořák")).join(QStringLiteral("\r\n")));
    bytes += "\r\nDatum mereni: 5.3.2007 Namerena hodnota BMI: 22,9\r\nDatum mereni: 6.3.2007 Namerena hodnota BMI: 23\r\n";
    QFile file(dir.filePath(QStringLiteral("dvorak.log")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // ReadHistory is given only the bare file name.
    const TBmiHistory history = ReadHistory(QStringLiteral("dvorak.log"), TFormatSettings::Czech(), kToday);
    QCOMPARE(history.PersonName(), QStringLiteral("Jiří Dvořák"));
    QCOMPARE(Values(history), (QList<double>{22.9, 23}));
    QCOMPARE(history.unreadableLines, 0);

    try {
        ReadHistory(QStringLiteral("missing.log"), TFormatSettings::Czech(), kToday);
        // QFAIL returns from the test, so it is not caught by the catch below.
        QFAIL("a missing file was read");
    } catch (const EInOutError& e) {
        // A missing file fails with code 2.
        QCOMPARE(e.code, 2);
    }
    // A registry entry that is a path, not a bare name, is never opened.
    for (const QString& name : {QStringLiteral("../dvorak.log"), QStringLiteral("/etc/passwd"), QString()}) {
        try {
            ReadHistory(name, TFormatSettings::Czech(), kToday);
            QFAIL(qPrintable(name + QStringLiteral(" was read")));
        } catch (const EInOutError& e) {
            // A relative path, an absolute path or an empty name fails with code 3, distinct from
            // the missing-file code.
            QCOMPARE(e.code, 3);
        }
    }
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_storage_history.moc"
