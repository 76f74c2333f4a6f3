#include "BmiHistory.h"
#include "ChartScale.h"
#include "CoreTestSupport.h"
#include "Goal.h"
#include "Trend.h"

#include <QTest>

#include <cmath>

namespace {

using namespace std::chrono;

const TDay kToday = Day(2025, 1, 29);

// Values on days counted back from today: {days ago, value}.
using TAges = QList<QPair<int, double>>;

std::vector<TMeasurement> Measurements(const TAges& ages)
{
    std::vector<TMeasurement> measurements;
    for (const auto& [age, value] : ages)
        measurements.push_back({kToday - days{age}, value});
    return measurements;
}

// Values on days counted from the first: {day, value}.
std::vector<TDayValue> Series(const TAges& points)
{
    std::vector<TDayValue> series;
    for (const auto& [day, value] : points)
        series.push_back({Day(2025, 1, 1) + days{day}, value});
    return series;
}

// Five weekly records ending today, falling by 0,8 in four weeks: the
// pairwise slopes (per day) are -1/70 twice, -3/140, -1/35 three times,
// -7/210, -1/28 twice and -2/35; their median is -1/35, and the line
// through the median of what it leaves of each value stands at 24,2 today.
const TAges kFiveWeeks{{28, 25.0}, {21, 24.8}, {14, 24.7}, {7, 24.3}, {0, 24.2}};

bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }

} // namespace

class TestTrend : public QObject {
    Q_OBJECT

private slots:
    void smoothedTrend_data();
    void smoothedTrend();
    void theilSenSlope_data();
    void theilSenSlope();
    void paceOfTheLastWeeks_data();
    void paceOfTheLastWeeks();
    void forecast_data();
    void forecast();
    void normalBandSpanFromTheClassification();
    void defaultGoal_data();
    void defaultGoal();
    void monthlyStatistics();
    void implausibleValuesStretchNothing();
};

void TestTrend::smoothedTrend_data()
{
    QTest::addColumn<TAges>("points");
    QTest::addColumn<QList<double>>("smoothed");
    QTest::addColumn<QList<bool>>("afterGap");
    QTest::newRow("one value is its own average") << TAges{{0, 22}} << QList<double>{22} << QList<bool>{false};
    // 20 + (1 - e^-1) * 10 = 26.321205588285576; then a day later
    // 26.3212... + (1 - e^(-1/14)) * (20 - 26.3212...) = 25.88543924610977.
    QTest::newRow("two weeks weigh 1 - 1/e, one day 1 - e^(-1/14)")
        << TAges{{0, 20}, {14, 30}, {15, 20}} << QList<double>{20, 26.321205588285576, 25.88543924610977}
        << QList<bool>{false, false, false};
    QTest::newRow("one day's records count as their mean")
        << TAges{{0, 21}, {0, 23}, {7, 22}} << QList<double>{22, 22} << QList<bool>{false, false};
    // 30 + (1 - e^(-60/14)) * (25 - 30) = 25.068818933665252: nearly all
    // the way.
    QTest::newRow("a return after two months catches up")
        << TAges{{0, 30}, {60, 25}} << QList<double>{30, 25.068818933665252} << QList<bool>{false, true};
    QTest::newRow("30 days are no gap, 31 are")
        << TAges{{0, 22}, {30, 22}, {61, 22}} << QList<double>{22, 22, 22} << QList<bool>{false, false, true};
}

void TestTrend::smoothedTrend()
{
    QFETCH(TAges, points);
    QFETCH(QList<double>, smoothed);
    QFETCH(QList<bool>, afterGap);
    const std::vector<TSmoothedPoint> got = SmoothedTrend(DailyMeans(Series(points)));
    QCOMPARE(got.size(), std::size_t(smoothed.size()));
    for (int i = 0; i < smoothed.size(); ++i) {
        QVERIFY2(Near(got[std::size_t(i)].value, smoothed[i]), qPrintable(QString::number(got[std::size_t(i)].value, 'g', 17)));
        QCOMPARE(got[std::size_t(i)].afterGap, afterGap[i]);
    }
}

void TestTrend::theilSenSlope_data()
{
    QTest::addColumn<TAges>("points");
    QTest::addColumn<double>("slope");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("level");
    // n = 5, N = 10, C = 1.6449 * sqrt(5 * 4 * 15 / 18) = 6.72: the ranks
    // (10 - 6.72) / 2 = 1.6, taken as 1, and (10 + 6.72) / 2 + 1 = 9.4,
    // taken as 10: the least and the greatest slope.
    QTest::newRow("five weekly records")
        << TAges{{0, 25.0}, {7, 24.8}, {14, 24.7}, {21, 24.3}, {28, 24.2}} << -1.0 / 35 << -2.0 / 35 << -1.0 / 70 << 24.2;
    // Of the 21 slopes, the 15 without the slip are -0,1; the six with it
    // lie at either end. n = 7: C = 1.6449 * sqrt(7 * 6 * 19 / 18) = 10.95,
    // ranks 5 and 17, both -0,1.
    QTest::newRow("a slip of the hand does not tip it")
        << TAges{{0, 22.0}, {1, 21.9}, {2, 21.8}, {3, 30.0}, {4, 21.6}, {5, 21.5}, {6, 21.4}} << -0.1 << -0.1 << -0.1
        << 21.4;
    QTest::newRow("flat") << TAges{{0, 22}, {7, 22}, {14, 22}, {21, 22}, {28, 22}} << 0.0 << 0.0 << 0.0 << 22.0;
    // Up, down, up, down: slopes -0,05 … +0,1 around a median of 0.
    QTest::newRow("noise without a direction")
        << TAges{{0, 22.0}, {7, 22.5}, {14, 22.0}, {21, 22.5}, {28, 22.0}} << 0.0 << -1.0 / 14 << 1.0 / 14 << 22.0;
}

void TestTrend::theilSenSlope()
{
    QFETCH(TAges, points);
    QFETCH(double, slope);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, level);
    const std::optional<TRobustSlope> fit = TheilSenSlope(DailyMeans(Series(points)));
    QVERIFY(fit);
    QVERIFY2(Near(fit->perDay, slope), qPrintable(QString::number(fit->perDay, 'g', 17)));
    QVERIFY2(Near(fit->lowerPerDay, lower), qPrintable(QString::number(fit->lowerPerDay, 'g', 17)));
    QVERIFY2(Near(fit->upperPerDay, upper), qPrintable(QString::number(fit->upperPerDay, 'g', 17)));
    QVERIFY2(Near(fit->levelAtLast, level), qPrintable(QString::number(fit->levelAtLast, 'g', 17)));
    QVERIFY(!TheilSenSlope(Series({{0, 22}})));
}

void TestTrend::paceOfTheLastWeeks_data()
{
    QTest::addColumn<TAges>("records");
    QTest::addColumn<int>("days"); // days the pace covers; 0: no pace
    QTest::newRow("five days over 14") << TAges{{14, 23}, {10, 23}, {7, 22}, {3, 22}, {0, 22}} << 5;
    QTest::newRow("five days over 13") << TAges{{13, 23}, {10, 23}, {7, 22}, {3, 22}, {0, 22}} << 0;
    QTest::newRow("five records on four days") << TAges{{14, 23}, {14, 23}, {7, 22}, {3, 22}, {0, 22}} << 0;
    QTest::newRow("the 56th day back is out") << TAges{{56, 23}, {40, 23}, {30, 22}, {20, 22}, {0, 22}} << 0;
    QTest::newRow("the 55th day back is in") << TAges{{55, 23}, {40, 23}, {30, 22}, {20, 22}, {0, 22}} << 5;
    QTest::newRow("days in the future are out") << TAges{{20, 23}, {10, 23}, {5, 22}, {0, 22}, {-3, 22}} << 0;
    QTest::newRow("values no person has are out") << TAges{{20, 23}, {10, 0}, {5, 22}, {3, 200}, {0, 22}} << 0;
}

void TestTrend::paceOfTheLastWeeks()
{
    QFETCH(TAges, records);
    QFETCH(int, days);
    const TBmiHistory history = BuildHistory(Measurements(records), kToday);
    QCOMPARE(history.pace ? history.pace->days : 0, days);
}

// Dates are the pace's last day (today) plus the goal's distance divided by
// the slope: for kFiveWeeks, 1,2 below the level at 2/35 a day is 21 days,
// at 1/70 a day 84 days.
void TestTrend::forecast_data()
{
    QTest::addColumn<TAges>("records");
    QTest::addColumn<double>("goal"); // 0: none
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("earliest");
    QTest::addColumn<QString>("latest"); // empty: beyond two years
    const int range = int(TForecastOutcome::Range);
    QTest::newRow("between two dates") << kFiveWeeks << 23.0 << range << "2025-02-19" << "2025-04-23";
    QTest::newRow("two units down: 35 and 140 days") << kFiveWeeks << 22.2 << range << "2025-03-05" << "2025-06-18";
    // 12,4 down: 217 days at the faster end, 868 at the slower.
    QTest::newRow("the slower end beyond two years") << kFiveWeeks << 11.8 << range << "2025-09-03" << "";
    QTest::newRow("reached") << kFiveWeeks << 24.2 << int(TForecastOutcome::Reached) << "" << "";
    QTest::newRow("away: the goal lies above") << kFiveWeeks << 24.3 << int(TForecastOutcome::Away) << "" << "";
    // A tenth of the pace: 4,92 down at 2/350 a day is 861 days.
    QTest::newRow("too slow")
        << TAges{{28, 25.00}, {21, 24.98}, {14, 24.97}, {7, 24.93}, {0, 24.92}} << 20.0
        << int(TForecastOutcome::TooSlow) << "" << "";
    QTest::newRow("flat") << TAges{{28, 22}, {21, 22}, {14, 22}, {7, 22}, {0, 22}} << 20.0
                          << int(TForecastOutcome::Flat) << "" << "";
    QTest::newRow("noise without a direction")
        << TAges{{28, 22.0}, {21, 22.5}, {14, 22.0}, {7, 22.5}, {0, 22.0}} << 20.0 << int(TForecastOutcome::Flat) << ""
        << "";
    QTest::newRow("too few records") << TAges{{21, 24.8}, {14, 24.7}, {7, 24.3}, {0, 24.2}} << 23.0
                                     << int(TForecastOutcome::TooFewRecords) << "" << "";
    QTest::newRow("reached without a pace") << TAges{{0, 24.9}} << 24.9 << int(TForecastOutcome::Reached) << "" << "";
    QTest::newRow("no goal") << kFiveWeeks << 0.0 << int(TForecastOutcome::NoGoal) << "" << "";
}

void TestTrend::forecast()
{
    QFETCH(TAges, records);
    QFETCH(double, goal);
    QFETCH(int, outcome);
    QFETCH(QString, earliest);
    QFETCH(QString, latest);
    const TForecast forecast
        = ForecastGoal(BuildHistory(Measurements(records), kToday), goal > 0 ? std::optional(goal) : std::nullopt);
    QCOMPARE(int(forecast.outcome), outcome);
    if (outcome != int(TForecastOutcome::Range))
        return;
    QCOMPARE(Iso(forecast.earliest), earliest);
    QCOMPARE(forecast.latest ? Iso(*forecast.latest) : QString(), latest);
}

// The band's captions read 18,5-25, but the core sorts by the rounded
// class: 19,5 (class 20) is the lowest normal value, 25,4 the highest.
void TestTrend::normalBandSpanFromTheClassification()
{
    QCOMPARE(NormalBandSpan().lowest, 19.5);
    QCOMPARE(NormalBandSpan().highest, 25.4);
}

void TestTrend::defaultGoal_data()
{
    QTest::addColumn<QList<double>>("values"); // a week apart, the last today
    QTest::addColumn<double>("goal");          // 0: none
    QTest::newRow("overweight: the upper edge") << QList<double>{27.3} << 25.4;
    QTest::newRow("just above") << QList<double>{25.5} << 25.4;
    QTest::newRow("underweight: the lower edge") << QList<double>{17.0} << 19.5;
    QTest::newRow("just below") << QList<double>{19.4} << 19.5;
    QTest::newRow("inside: none") << QList<double>{22.0} << 0.0;
    QTest::newRow("the upper edge is inside") << QList<double>{25.4} << 0.0;
    QTest::newRow("the last value counts") << QList<double>{30.0, 22.0} << 0.0;
    QTest::newRow("a value no person has does not") << QList<double>{30.0, 0.0} << 25.4;
    QTest::newRow("no values") << QList<double>{} << 0.0;
}

void TestTrend::defaultGoal()
{
    QFETCH(QList<double>, values);
    QFETCH(double, goal);
    TAges ages;
    for (int i = 0; i < values.size(); ++i)
        ages << qMakePair(7 * (int(values.size()) - 1 - i), values[i]);
    const std::optional<double> got = DefaultGoal(BuildHistory(Measurements(ages), kToday));
    QCOMPARE(got.value_or(0), goal);
}

void TestTrend::monthlyStatistics()
{
    const TBmiHistory history = BuildHistory({{Day(2024, 12, 30), 25.0},
                                              {Day(2025, 1, 2), 24.0},
                                              {Day(2024, 12, 2), 26.0},
                                              {Day(2025, 1, 20), 23.0},
                                              {Day(2025, 1, 25), 0.0},
                                              {Day(2025, 1, 28), 22.5},
                                              {Day(2025, 3, 1), 1e300}},
                                             kToday);
    const std::vector<TMonthStatistics> months = MonthlyStatistics(history);
    // March holds only a value no person has: no row.
    QCOMPARE(months.size(), std::size_t(2));
    QCOMPARE(months[0].month, year{2024} / December);
    QCOMPARE(months[0].count, 2);
    QCOMPARE(months[0].minimum, 25.0);
    QCOMPARE(months[0].mean, 25.5);
    QCOMPARE(months[0].maximum, 26.0);
    QCOMPARE(months[1].month, year{2025} / January);
    QCOMPARE(months[1].count, 3);
    QCOMPARE(months[1].minimum, 22.5);
    QCOMPARE(months[1].mean, 23.166666666666668);
    QCOMPARE(months[1].maximum, 24.0);
}

// Zero, negative values, values above 150: not drawn, so the axes cover the
// plausible values and the goal only; they are counted apart.
void TestTrend::implausibleValuesStretchNothing()
{
    const TBmiHistory history = BuildHistory(
        Measurements({{35, 24.0}, {28, -2.4e288}, {21, 0}, {14, 1e308}, {7, 150.1}, {0, 26.0}}), kToday);
    QCOMPARE(OutOfRangeCount(history), 4);
    QCOMPARE(LastPlausiblePoint(history)->value, 26.0);
    QCOMPARE(history.smoothed.size(), std::size_t(2));
    const TChartRanges ranges = HistoryRanges(history);
    QVERIFY2(ranges.valueFrom > 20 && ranges.valueTo < 30,
             qPrintable(QStringLiteral("%1 … %2").arg(double(ranges.valueFrom)).arg(double(ranges.valueTo))));
    const TChartRanges withGoal = HistoryRanges(history, 19.5);
    QVERIFY(withGoal.valueFrom < 19.5 && withGoal.valueTo > 26.0);
    QVERIFY(IsPlausibleBmi(150) && !IsPlausibleBmi(150.1) && !IsPlausibleBmi(0) && !IsPlausibleBmi(INFINITY)
            && !IsPlausibleBmi(NAN));
}

QTEST_APPLESS_MAIN(TestTrend)
#include "tst_core_trend.moc"
