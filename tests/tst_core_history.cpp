/*
 * Checks the BMI history core against hand-worked values, all relative to a fixed today,
 * 2025-01-29. The cases cover sorting measurements into banded points, the band stripes, the
 * linear trend over recent records, period starts and period filtering, chart scale mapping and
 * ticks, and reading and writing dates through a format string. Each data-driven slot is paired
 * with a _data slot that declares columns and rows, which the slot then fetches by the same names.
 * Slots share only the constants and helpers in the anonymous namespace, and each builds its own
 * history.
 */
#include "BmiHistory.h"
#include "ChartScale.h"
#include "CoreTestSupport.h"
#include "FormatSettings.h"

#include <QTest>

#include <cmath>

namespace {

using namespace std::chrono;

// Reads text in the form "YYYY-MM-DD" by splitting on '-'. It needs at least three fields: the
// year is read as int, and the month and day as unsigned. Callers with a ".5" suffix cut the text
// to its first ten characters first, so the day field stays an integer.
TDay FromIso(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    return Day(parts[0].toInt(), parts[1].toUInt(), parts[2].toUInt());
}

// A fixed today keeps every result independent of the clock. The 90-day trend window and the
// exclusion of future records are both measured back from this day.
const TDay kToday = Day(2025, 1, 29);

// Collects point values in the history's order, so that a whole sequence can be compared in one
// QCOMPARE.
QList<double> Values(const TBmiHistory& history)
{
    QList<double> values;
    for (const THistoryPoint& point : history.points)
        values << point.value;
    return values;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class TestHistory : public QObject {
    Q_OBJECT

private slots:
    void pointsInDateOrderNamingTheirRecords();
    void bandOfEachPoint_data();
    void bandOfEachPoint();
    void bandStripesFollowTheClassification();
    void trendFitsTheLast90Days();
    void trendNeedsFiveRecordsOverTwoWeeks_data();
    void trendNeedsFiveRecordsOverTwoWeeks();
    void valuesFarOffTheScale();
    void periodStart_data();
    void periodStart();
    void historyOfAPeriod();

    // The chart scale cases follow: mapping to pixels, value and date ticks, and the ranges a
    // history asks for.
    void scaleDirectionAndPlacement_data();
    void scaleDirectionAndPlacement();
    void valueTicksAreRoundAndInside_data();
    void valueTicksAreRoundAndInside();
    void dateTicksOnWholeUnits_data();
    void dateTicksOnWholeUnits();
    void rangesOfAHistory();

    // The date text cases follow: formatting through strftime and reading back with the same
    // format language.
    void shortDate_data();
    void shortDate();
    void readDate_data();
    void readDate();
};

// Points in date order, one day's in the order given; each names the
// measurement it came from, so that a window can find its record.
void TestHistory::pointsInDateOrderNamingTheirRecords()
{
    // The input is out of date order, and two records share 2024-03-12. Those two keep their given
    // order, 24.1 (index 0) before 23.9 (index 2).
    const std::vector<TMeasurement> measurements{{Day(2024, 3, 12), 24.1},
                                                 {Day(2024, 1, 2), 25.3},
                                                 {Day(2024, 3, 12), 23.9},
                                                 {Day(2024, 2, 1), 24.8}};
    const TBmiHistory history = BuildHistory(measurements, kToday);
    QCOMPARE(Values(history), (QList<double>{25.3, 24.8, 24.1, 23.9}));
    QList<std::size_t> sources;
    for (const THistoryPoint& point : history.points)
        sources << point.source;
    // Sources are indices into the input: 01-02 is index 1, 02-01 is 3, then the two 03-12
    // records, 0 and 2.
    QCOMPARE(sources, (QList<std::size_t>{1, 3, 0, 2}));
    QCOMPARE(Iso(history.points.front().date), QStringLiteral("2024-01-02"));
    // An empty input gives an empty point list.
    QVERIFY(BuildHistory({}, kToday).points.empty());
}

// Each point takes the band the main window would show for its value,
// half-to-even rounding of the class included.
void TestHistory::bandOfEachPoint_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("category");
    // Each pair of rows pins one edge from both sides. Under half-to-even, 18.5 rounds to class
    // 18, 19.5 to 20, 25.5 to 26 and 30.5 to 30, so 30.5 stays overweight while 30.6 becomes
    // obese.
    QTest::newRow("18,5 underweight") << 18.5 << int(bcUnderweight);
    QTest::newRow("19,4 underweight") << 19.4 << int(bcUnderweight);
    QTest::newRow("19,5 normal") << 19.5 << int(bcNormal);
    QTest::newRow("25,4 normal") << 25.4 << int(bcNormal);
    QTest::newRow("25,5 overweight") << 25.5 << int(bcOverweight);
    QTest::newRow("30,5 overweight") << 30.5 << int(bcOverweight);
    QTest::newRow("30,6 obese") << 30.6 << int(bcObese);
    QTest::newRow("40,5 obese") << 40.5 << int(bcObese);
    QTest::newRow("40,6 severe") << 40.6 << int(bcSevere);
    // Every negative value is severe, not none.
    QTest::newRow("negative: severe") << -3.0 << int(bcSevere);
    // 0.3 rounds to class 0, which has no band.
    QTest::newRow("0,3: no band") << 0.3 << int(bcNone);
}

void TestHistory::bandOfEachPoint()
{
    QFETCH(double, value);
    QFETCH(int, category);
    // A single past record, so that only the value varies between rows.
    const TBmiHistory history = BuildHistory({{Day(2024, 1, 1), value}}, kToday);
    QCOMPARE(history.points.size(), std::size_t(1));
    QCOMPARE(int(history.points[0].category), category);
}

void TestHistory::bandStripesFollowTheClassification()
{
    // Stripes run from low to high, one per band met, each clipped to the asked range. The edges
    // sit at half units because the class is a rounded value.
    const std::vector<TBandStripe> stripes = BandStripes(0, 50);
    const QList<int> categories{bcNone, bcUnderweight, bcNormal, bcOverweight, bcObese, bcSevere};
    // Seven edges bound six stripes: stripe i spans edges[i] to edges[i + 1].
    const QList<double> edges{0, 0.5, 19.5, 25.5, 30.5, 40.5, 50};
    QCOMPARE(stripes.size(), std::size_t(categories.size()));
    // Besides the edges, the loop below walks every tenth strictly inside each stripe and checks
    // that CategoryOfValue agrees with the stripe's band.
    for (std::size_t i = 0; i < stripes.size(); ++i) {
        QCOMPARE(int(stripes[i].category), categories[int(i)]);
        // The tolerance absorbs floating-point error at the edges. On failure the edge is printed
        // with 17 significant digits.
        QVERIFY2(std::fabs(stripes[i].from - edges[int(i)]) < 1e-9, qPrintable(QString::number(stripes[i].from, 'g', 17)));
        QVERIFY2(std::fabs(stripes[i].to - edges[int(i) + 1]) < 1e-9, qPrintable(QString::number(stripes[i].to, 'g', 17)));
        // Every value a record can hold inside a stripe is of its band.
        for (double tenth = std::ceil(stripes[i].from * 10 + 1e-6); tenth < stripes[i].to * 10 - 1e-6; ++tenth)
            QCOMPARE(int(CategoryOfValue(tenth / 10)), int(stripes[i].category));
    }

    // Below -0.5 the core says severe, and the stripes say the same.
    const std::vector<TBandStripe> around = BandStripes(-3, 3);
    // Three stripes appear over -3 to 3: severe up to -0.5, none from -0.5 to 0.5, and underweight
    // from 0.5.
    QCOMPARE(around.size(), std::size_t(3));
    QCOMPARE(int(around[0].category), int(bcSevere));
    QVERIFY(std::fabs(around[0].to + 0.5) < 1e-9);
    QCOMPARE(int(around[1].category), int(bcNone));
    QCOMPARE(int(around[2].category), int(bcUnderweight));

    // Inside one band: one stripe over the whole range.
    const std::vector<TBandStripe> inside = BandStripes(21, 23);
    // A range inside one band gives a single stripe that matches the range exactly, with no band
    // edge inside it.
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
    // 2024-10-31 lies exactly 90 days before today (30 days of November, 31 of December, 29 of
    // January), and 2025-03-01 lies in the future.
    const TBmiHistory history = BuildHistory({{Day(2025, 1, 1), 25.0},
                                              {Day(2025, 1, 8), 24.8},
                                              {Day(2025, 1, 15), 24.7},
                                              {Day(2025, 1, 22), 24.3},
                                              {Day(2025, 1, 29), 24.2},
                                              {Day(2024, 10, 31), 40.0},
                                              {Day(2025, 3, 1), 10.0}},
                                             kToday);
    QVERIFY(history.trend);
    const TTrend& trend = *history.trend;
    // Only the five weekly records count; the two records outside the window are dropped.
    QCOMPARE(trend.count, 5);
    QCOMPARE(Iso(trend.from), QStringLiteral("2025-01-01"));
    QCOMPARE(Iso(trend.to), QStringLiteral("2025-01-29"));
    QVERIFY2(std::fabs(trend.slopePerDay - -0.03) < 1e-12, qPrintable(QString::number(trend.slopePerDay, 'g', 17)));
    QVERIFY(std::fabs(trend.valueAtFrom - 25.02) < 1e-12);
    // 25.02 - 0.03 * 28 days = 24.18 on the last record's day.
    QVERIFY(std::fabs(trend.ValueAt(Day(2025, 1, 29)) - 24.18) < 1e-12);
    // A month here is 365.25 / 12 = 30.4375 days, and -0.03 * 30.4375 = -0.913125.
    QVERIFY(std::fabs(trend.SlopePerMonth() - -0.913125) < 1e-12);
}

void TestHistory::trendNeedsFiveRecordsOverTwoWeeks_data()
{
    // Each row lists days before today, one record per entry. The recent count and span are
    // reported even when no trend is fitted.
    QTest::addColumn<QList<int>>("daysAgo");
    QTest::addColumn<bool>("trend");
    QTest::addColumn<int>("recentRecords");
    QTest::addColumn<int>("recentSpanDays");
    // The span threshold is inclusive: 14 days are enough, 13 are not.
    QTest::newRow("five over 14 days") << QList<int>{14, 10, 7, 3, 0} << true << 5 << 14;
    QTest::newRow("five over 13 days") << QList<int>{13, 10, 7, 3, 0} << false << 5 << 13;
    QTest::newRow("four over 60 days") << QList<int>{60, 40, 20, 0} << false << 4 << 60;
    // The record 90 days back falls out, which leaves four records over 60 days.
    QTest::newRow("the 90th day back is out") << QList<int>{90, 60, 40, 20, 0} << false << 4 << 60;
    QTest::newRow("the 89th day back is in") << QList<int>{89, 60, 40, 20, 0} << true << 5 << 89;
    // The -5 and -10 entries are future dates and drop out, leaving three records over 20 days.
    QTest::newRow("days in the future are out") << QList<int>{20, 10, 0, -5, -10} << false << 3 << 20;
    // Five records on one day give a span of 0, so no trend even though the count is met.
    QTest::newRow("five on one day") << QList<int>{0, 0, 0, 0, 0} << false << 5 << 0;
}

void TestHistory::trendNeedsFiveRecordsOverTwoWeeks()
{
    QFETCH(QList<int>, daysAgo);
    QFETCH(bool, trend);
    QFETCH(int, recentRecords);
    QFETCH(int, recentSpanDays);
    std::vector<TMeasurement> measurements;
    for (int i = 0; i < daysAgo.size(); ++i)
        measurements.push_back({kToday - days{daysAgo[i]}, 22.0 + i});
    const TBmiHistory history = BuildHistory(measurements, kToday);
    QCOMPARE(bool(history.trend), trend);
    QCOMPARE(history.recentRecords, recentRecords);
    QCOMPARE(history.recentSpanDays, recentSpanDays);
}

// Values that a hand-edited file can hold, at both ends of a double: points
// all the same, but no person has them, so they count towards no trend and
// stretch no axis.
void TestHistory::valuesFarOffTheScale()
{
    // Dates go back a week per index, so sorting reverses the order, with 22 first, as the
    // comparison below shows.
    const double values[] = {1e308, -1.7e308, 1e308, -1e308, 22};
    std::vector<TMeasurement> measurements;
    for (int i = 0; i < 5; ++i)
        measurements.push_back({kToday - days{7 * i}, values[i]});
    const TBmiHistory history = BuildHistory(measurements, kToday);
    QCOMPARE(Values(history), (QList<double>{22, -1e308, 1e308, -1.7e308, 1e308}));
    // Point 1 holds -1e308, which takes the severe band like any negative value.
    QCOMPARE(int(history.points[1].category), int(bcSevere));
    QCOMPARE(history.recentRecords, 1);
    QVERIFY(!history.trend);
    // Even a span near both ends of double still yields stripes.
    QVERIFY(!BandStripes(-1.7e308, 1e308).empty());
    const TChartRanges ranges = HistoryRanges(history);
    // Only 22 is plausible, so it gets four units centred on it: 20 to 24.
    QCOMPARE(static_cast<double>(ranges.valueFrom), 20.0);
    QCOMPARE(static_cast<double>(ranges.valueTo), 24.0);
}

void TestHistory::periodStart_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("start"); // empty: the whole history
    QTest::newRow("three months") << int(THistoryPeriod::ThreeMonths) << "2025-01-29" << "2024-10-29";
    // Three months before May 31 would be a nonexistent Feb 31, so the result falls on the month's
    // last day: 28 in 2025, 29 in 2024.
    QTest::newRow("three months from the 31st") << int(THistoryPeriod::ThreeMonths) << "2025-05-31" << "2025-02-28";
    QTest::newRow("three months, leap year") << int(THistoryPeriod::ThreeMonths) << "2024-05-31" << "2024-02-29";
    QTest::newRow("a year") << int(THistoryPeriod::Year) << "2025-01-29" << "2024-01-29";
    // A year before a leap day lands on Feb 28 of the year before.
    QTest::newRow("a year from a leap day") << int(THistoryPeriod::Year) << "2024-02-29" << "2023-02-28";
    QTest::newRow("five years") << int(THistoryPeriod::FiveYears) << "2025-01-29" << "2020-01-29";
    QTest::newRow("all") << int(THistoryPeriod::All) << "2025-01-29" << "";
}

void TestHistory::periodStart()
{
    QFETCH(int, period);
    QFETCH(QString, today);
    QFETCH(QString, start);
    const std::optional<TDay> got = PeriodStart(THistoryPeriod(period), FromIso(today));
    // A nullopt start is mapped to an empty QString, so one column covers both cases.
    QCOMPARE(got ? Iso(*got) : QString(), start);
}

// The period's points only, from its first day on; the trend stays.
void TestHistory::historyOfAPeriod()
{
    // The three-month start is 2024-10-29. The 10-28 record falls just outside, 10-29 is inside
    // because the start day counts, and 2025-02-03 after today stays a point.
    const TBmiHistory full = BuildHistory({{Day(2024, 1, 1), 30},
                                           {Day(2024, 10, 28), 26},
                                           {Day(2024, 10, 29), 25.0},
                                           {Day(2025, 1, 1), 24.9},
                                           {Day(2025, 1, 8), 24.8},
                                           {Day(2025, 1, 15), 24.7},
                                           {Day(2025, 1, 22), 24.3},
                                           {Day(2025, 1, 29), 24.2},
                                           {Day(2025, 2, 3), 24.0}},
                                          kToday);
    const TBmiHistory quarter = HistorySince(full, PeriodStart(THistoryPeriod::ThreeMonths, kToday));
    QCOMPARE(Values(quarter), (QList<double>{25.0, 24.9, 24.8, 24.7, 24.3, 24.2, 24.0}));
    // Source 2 is the input index of the 2024-10-29 record, not an index into the filtered list.
    QCOMPARE(quarter.points.front().source, std::size_t(2));
    QVERIFY(quarter.trend && full.trend);
    // The filtered history keeps the full history's trend instead of refitting on its own points.
    QCOMPARE(quarter.trend->slopePerDay, full.trend->slopePerDay);
    // A nullopt start keeps every point.
    QCOMPARE(HistorySince(full, std::nullopt).points.size(), full.points.size());
}

// A plot 400 pixels wide from x = 100 and 200 high from y = 50 (top) to
// y = 250 (bottom), over January 2025 and BMI 20 to 30: where things land is
// stated here, not asked of the scale.
void TestHistory::scaleDirectionAndPlacement_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("first day, lowest value: bottom left") << "2025-01-01" << 20.0 << 100.0 << 250.0;
    QTest::newRow("last day, highest value: top right") << "2025-01-31" << 30.0 << 500.0 << 50.0;
    // Jan 16 is 15 of 30 days, so x = 100 + 400 * 0.5 = 300. A value of 25 is halfway, so y = 250
    // - 200 * 0.5 = 150.
    QTest::newRow("middle") << "2025-01-16" << 25.0 << 300.0 << 150.0;
    // Day 7.5 of 30 is a quarter, so x = 200. The value 22.5 is a quarter up, so y = 250 - 50 =
    // 200.
    QTest::newRow("a quarter up, a quarter in") << "2025-01-08.5" << 22.5 << 200.0 << 200.0;
    // Values far outside the range are not mapped linearly; y stops at exactly -1e6 above and 1e6
    // below.
    QTest::newRow("beyond the top stops far away, upwards") << "2025-01-16" << 1e300 << 300.0 << -1e6;
    QTest::newRow("beyond the bottom stops far away, downwards") << "2025-01-16" << -1e300 << 300.0 << 1e6;
}

void TestHistory::scaleDirectionAndPlacement()
{
    QFETCH(QString, date);
    QFETCH(double, value);
    QFETCH(double, x);
    QFETCH(double, y);
    // The day range is January 1 to 31, 30 days across 400 pixels; values 20 to 30 span 200
    // pixels. ForPlot takes left 100, right 500, top 50 and bottom 250.
    const TChartRanges ranges{TChartScale::DayNumber(Day(2025, 1, 1)), TChartScale::DayNumber(Day(2025, 1, 31)), 20, 30};
    const TChartScale scale = TChartScale::ForPlot(ranges, 100, 500, 50, 250);
    // Half days are where a day's records would sit between two ticks.
    const bool half = date.endsWith(QLatin1String(".5"));
    // date.left(10) strips the ".5" before FromIso, and the half day is then added to the day
    // number.
    const long double dayNumber = TChartScale::DayNumber(FromIso(date.left(10))) + (half ? 0.5L : 0.0L);
    // days.Map takes a day number, including fractions, while X takes a TDay.
    QCOMPARE(scale.days.Map(dayNumber), x);
    QCOMPARE(scale.Y(value), y);

    // Whatever the numbers: a higher value is higher on screen, a later day
    // further right.
    QVERIFY(scale.Y(25.1) < scale.Y(25.0));
    QVERIFY(scale.X(Day(2025, 1, 11)) > scale.X(Day(2025, 1, 10)));
}

void TestHistory::valueTicksAreRoundAndInside_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<double>>("ticks");
    // In each row the ticks number no more than room. The steps are 2, 1, 0.2, 5 and 2, and every
    // tick lies inside low to high. For example, 21.3 to 27.8 at step 1 would give six ticks, more
    // than room 4, so the step is 2.
    QTest::newRow("a usual chart") << 21.3 << 27.8 << 4 << QList<double>{22, 24, 26};
    QTest::newRow("room for more") << 21.3 << 27.8 << 8 << QList<double>{22, 23, 24, 25, 26, 27};
    // 22.0 lies below 22.05, so the first tick at step 0.2 is 22.2.
    QTest::newRow("a narrow span: tenths, two apart") << 22.05 << 22.95 << 5 << QList<double>{22.2, 22.4, 22.6, 22.8};
    QTest::newRow("fives") << 12.0 << 48.0 << 8 << QList<double>{15, 20, 25, 30, 35, 40, 45};
    // With step 2, -4 and 4 fall outside -3 to 3, leaving three ticks.
    QTest::newRow("around zero") << -3.0 << 3.0 << 3 << QList<double>{-2, 0, 2};
}

void TestHistory::valueTicksAreRoundAndInside()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, room);
    QFETCH(QList<double>, ticks);
    const std::vector<double> got = ValueTicks(low, high, room);
    QCOMPARE(got.size(), std::size_t(ticks.size()));
    for (int i = 0; i < ticks.size(); ++i)
        QVERIFY2(std::fabs(got[std::size_t(i)] - ticks[i]) < 1e-9, qPrintable(QString::number(got[std::size_t(i)], 'g', 17)));
}

void TestHistory::dateTicksOnWholeUnits_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("room");
    QTest::addColumn<QStringList>("ticks");
    QTest::newRow("a week, daily") << "2025-01-01" << "2025-01-05" << 10.0
                                   << QStringList{"2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04", "2025-01-05"};
    // 2025-01-06 is the first Monday in range, since January 1, 2025 is a Wednesday.
    QTest::newRow("a month, weekly from Mondays") << "2025-01-01" << "2025-01-31" << 5.0
                                                  << QStringList{"2025-01-06", "2025-01-13", "2025-01-20", "2025-01-27"};
    QTest::newRow("half a year, monthly on the first") << "2025-01-10" << "2025-06-20" << 6.0
                                                       << QStringList{"2025-02-01", "2025-03-01", "2025-04-01",
                                                                      "2025-05-01", "2025-06-01"};
    QTest::newRow("two years, quarterly") << "2024-01-01" << "2025-12-31" << 8.0
                                          << QStringList{"2024-01-01", "2024-04-01", "2024-07-01", "2024-10-01",
                                                         "2025-01-01", "2025-04-01", "2025-07-01", "2025-10-01"};
    // Ticks fall on even years here. 2016 is the first January inside the range, and 2026 lies
    // past its end.
    QTest::newRow("ten years, every other January") << "2015-06-01" << "2025-06-01" << 6.0
                                                    << QStringList{"2016-01-01", "2018-01-01", "2020-01-01",
                                                                   "2022-01-01", "2024-01-01"};
}

void TestHistory::dateTicksOnWholeUnits()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, room);
    QFETCH(QStringList, ticks);
    const long double dayFrom = TChartScale::DayNumber(FromIso(from));
    const long double dayTo = TChartScale::DayNumber(FromIso(to));
    QStringList got;
    // DateStepFor chooses the step from the span in days and the room. DateTicks yields the
    // whole-unit days within from to to.
    for (const TDay tick : DateTicks(dayFrom, dayTo, DateStepFor(dayTo - dayFrom, room)))
        got << Iso(tick);
    QCOMPARE(got, ticks);
}

// One record sits in the middle of a fortnight; values close together get
// four BMI units; the trend's ends count.
void TestHistory::rangesOfAHistory()
{
    const TChartRanges one = HistoryRanges(BuildHistory({{Day(2025, 1, 15), 22.9}}, kToday));
    // A single record sits at the midpoint of a day range at least 14 days wide.
    QCOMPARE(static_cast<double>((one.dayFrom + one.dayTo) / 2), static_cast<double>(TChartScale::DayNumber(Day(2025, 1, 15))));
    QVERIFY(one.dayTo - one.dayFrom >= 14);
    QVERIFY(one.valueFrom < 22.9 && one.valueTo > 22.9);
    // Values close together are widened to exactly four BMI units around them.
    QCOMPARE(static_cast<double>(one.valueTo - one.valueFrom), 4.0);

    const TChartRanges spread = HistoryRanges(BuildHistory({{Day(2024, 1, 1), 20}, {Day(2025, 1, 1), 30}}, kToday));
    // A spread of 20 to 30 gets less than one unit of padding on each side, and the day range
    // reaches past both records.
    QVERIFY(spread.valueFrom < 20 && spread.valueFrom > 19);
    QVERIFY(spread.valueTo > 30 && spread.valueTo < 31);
    QVERIFY(spread.dayFrom < TChartScale::DayNumber(Day(2024, 1, 1)));
    QVERIFY(spread.dayTo > TChartScale::DayNumber(Day(2025, 1, 1)));
}

// The date goes through strftime(), so every field of the struct tm that a
// format may use has to be right, the weekday and day of year included.
void TestHistory::shortDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("text");

    // %-d and %-m drop the zero padding that %d and %m keep.
    QTest::newRow("Czech") << "%-d.%-m.%Y" << "2007-03-05" << "5.3.2007";
    QTest::newRow("padded") << "%d.%m.%Y" << "2007-03-05" << "05.03.2007";
    QTest::newRow("US") << "%m/%d/%y" << "2007-03-05" << "03/05/07";
    QTest::newRow("ISO") << "%Y-%m-%d" << "1999-12-31" << "1999-12-31";
    // %e pads the day with a blank, hence two spaces before the 5.
    QTest::newRow("weekday and month name, C locale") << "%a %e %b %Y" << "2007-03-05" << "Mon  5 Mar 2007";
    // %A reads the weekday field, so tm_wday must be set.
    QTest::newRow("Sunday") << "%A" << "2007-03-04" << "Sunday";
    // 2008 is a leap year, so 31 + 29 + 1 = 61, printed as "061" from tm_yday.
    QTest::newRow("day of the year") << "%j" << "2008-03-01" << "061";
    QTest::newRow("literal text") << "den %-d" << "2007-03-05" << "den 5";
    // An output of 304 characters must come back whole.
    QTest::newRow("long output") << QString(300, u'x') + "%Y" << "2007-03-05" << QString(300, u'x') + "2007";
    // An empty format gives empty text.
    QTest::newRow("empty format") << "" << "2007-03-05" << "";
}

void TestHistory::shortDate()
{
    QFETCH(QString, format);
    QFETCH(QString, date);
    QFETCH(QString, text);
    // Only shortDateFormat is set; every other setting keeps its default.
    TFormatSettings fs;
    fs.shortDateFormat = format.toStdString();
    QCOMPARE(QString::fromStdString(ShortDateText(FromIso(date), fs)), text);
}

void TestHistory::readDate_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date"); // empty: refused

    QTest::newRow("Czech") << "%-d.%-m.%Y" << "5.3.2007" << "2007-03-05";
    // A no-padding field still accepts leading zeros when reading.
    QTest::newRow("leading zeros read too") << "%-d.%-m.%Y" << "05.03.2007" << "2007-03-05";
    QTest::newRow("blanks around") << "%-d.%-m.%Y" << " \t5.3.2007 " << "2007-03-05";
    // The blank that %e writes before a one-digit day is accepted back.
    QTest::newRow("%e's blank") << "%e.%m.%Y" << " 5.03.2007" << "2007-03-05";
    // A blank in the format matches zero or more blanks in the text.
    QTest::newRow("blank in the format takes none") << "%d. %m. %Y" << "05.03.2007" << "2007-03-05";
    QTest::newRow("%D") << "%D" << "03/05/07" << "2007-03-05";
    QTest::newRow("%F") << "%F" << "2007-03-05" << "2007-03-05";
    // Two-digit years 68 and below read as 20xx; 69 and above read as 19xx.
    QTest::newRow("68 is 2068") << "%d.%m.%y" << "1.1.68" << "2068-01-01";
    QTest::newRow("69 is 1969") << "%d.%m.%y" << "1.1.69" << "1969-01-01";
    // When both %Y and %y are present, %Y decides, giving 1950, not 2050.
    QTest::newRow("a full year says more than a short one") << "%d.%m.%Y %y" << "01.01.1950 50" << "1950-01-01";
    // %% in the format matches a literal percent sign.
    QTest::newRow("percent sign") << "%d%%%m%%%Y" << "5%3%2007" << "2007-03-05";
    QTest::newRow("leap day") << "%Y-%m-%d" << "2024-02-29" << "2024-02-29";
    // Impossible calendar days, month 13, year 0, a three-digit %Y, trailing text, month names and
    // empty text are all refused.
    QTest::newRow("no such leap day") << "%Y-%m-%d" << "2023-02-29" << "";
    QTest::newRow("no such month") << "%Y-%m-%d" << "2023-13-01" << "";
    QTest::newRow("year 0") << "%Y-%m-%d" << "0000-01-01" << "";
    QTest::newRow("three-digit year") << "%d.%m.%Y" << "5.3.207" << "";
    QTest::newRow("trailing text") << "%d.%m.%Y" << "5.3.2007 x" << "";
    QTest::newRow("month names are not read") << "%d %b %Y" << "5 Mar 2007" << "";
    QTest::newRow("empty") << "%d.%m.%Y" << "" << "";
}

void TestHistory::readDate()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, date);
    const std::optional<TDay> read = ReadDate(text.toStdString(), format.toStdString());
    if (date.isEmpty()) {
        // If a date that should be refused is read, the message shows what was read.
        QVERIFY2(!read, qPrintable(read ? Iso(*read) : QString()));
        return;
    }
    QVERIFY(read);
    QCOMPARE(Iso(*read), date);
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication. The .moc include supplies the
// meta-object code that the Q_OBJECT class needs, since it is declared in this .cpp.
QTEST_APPLESS_MAIN(TestHistory)
#include "tst_core_history.moc"
