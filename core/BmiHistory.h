#pragma once

#include "Bmi.h"
#include "FormatSettings.h"
#include "Trend.h"

#include <cstddef>
#include <optional>
#include <vector>

// A person's BMI history as arithmetic: the dated values of their records in
// date order, the band of each, the stretches of values each band covers,
// the straight trend of the last 90 days, the smoothed trend and the pace
// of the last weeks. Where the values come from and how they are put into
// words is not its business.

// One saved value.
struct TMeasurement {
    TDay date;
    double value = 0;
};

// No person has a BMI of zero or below, or above 150: such a record is a
// slip of the hand or a file edited by hand. It stays in the history (a
// window lists it) but is neither drawn nor counted in any trend, and it
// never stretches a chart's axes.
constexpr double kHighestPlausibleBmi = 150;
inline bool IsPlausibleBmi(double value) { return value > 0 && value <= kHighestPlausibleBmi; }

struct THistoryPoint {
    TDay date;
    double value = 0;
    TBmiCategory category = bcNone; // as the core classifies the value
    std::size_t source = 0;         // its measurement's index in the list the history was built from
};

// A stretch of BMI values that the core sorts into one band.
struct TBandStripe {
    double from = 0; // lower edge
    double to = 0;   // upper edge
    TBmiCategory category = bcNone;
};

// The stripes that cover [low, high], bounded where CategoryOfValue()
// changes its answer, lowest first.
std::vector<TBandStripe> BandStripes(double low, double high);

// The straight line fitted by least squares to the records of the last 90
// days. ValueAt(d) = valueAtFrom + slopePerDay * (d - from) in days.
struct TTrend {
    TDay from; // the first and last record the fit covers
    TDay to;
    int count = 0;
    double slopePerDay = 0;
    double valueAtFrom = 0;

    double ValueAt(TDay date) const { return valueAtFrom + slopePerDay * static_cast<double>((date - from).count()); }
    // An average month: a twelfth of a year of 365.25 days.
    double SlopePerMonth() const { return slopePerDay * 365.25 / 12; }
};

// The trend is fitted when the last 90 days up to today hold at least this
// many records, spanning at least this many days.
constexpr int kTrendDays = 90;
constexpr int kTrendMinimumRecords = 5;
constexpr int kTrendMinimumSpanDays = 14;

// How fast the values have been moving over the last weeks: the robust
// slope of the daily means of the last eight weeks up to today, when they
// hold at least five days with records spanning two weeks or more.
constexpr int kPaceDays = 56;
constexpr int kPaceMinimumDays = 5;
constexpr int kPaceMinimumSpanDays = 14;

struct TPace {
    TDay from; // the first and last day with records the slope covers
    TDay to;
    int days = 0; // days with records
    TRobustSlope slope;
};

struct TBmiHistory {
    TDay today; // the day the history was built for
    std::vector<THistoryPoint> points; // date order; one day's records in the order given
    // The records of the last 90 days and the days between the first and
    // the last of them, which decide whether there is a trend.
    int recentRecords = 0;
    int recentSpanDays = 0;
    std::optional<TTrend> trend;
    // One point a day with records, over the whole history, whatever part
    // of it is shown: a period's first day is not where the average starts.
    std::vector<TSmoothedPoint> smoothed;
    std::optional<TPace> pace;
};

// Only plausible values (IsPlausibleBmi) count towards the trend, the
// smoothed trend and the pace; every record is a point.
TBmiHistory BuildHistory(const std::vector<TMeasurement>& measurements, TDay today);

// The points whose values no person has.
int OutOfRangeCount(const TBmiHistory& history);
// The last point with a plausible value; nothing when there is none.
const THistoryPoint* LastPlausiblePoint(const TBmiHistory& history);

// What a month's plausible values were.
struct TMonthStatistics {
    std::chrono::year_month month;
    int count = 0;
    double minimum = 0;
    double mean = 0;
    double maximum = 0;
};
// One entry per month with plausible values, in date order.
std::vector<TMonthStatistics> MonthlyStatistics(const TBmiHistory& history);

// How far back a history window looks.
enum class THistoryPeriod { ThreeMonths, Year, FiveYears, All };

// The first day of the period that ends today: the same day three months,
// one year or five years back (the month's last day where that month is
// shorter); nothing for the whole history.
std::optional<TDay> PeriodStart(THistoryPeriod period, TDay today);

// The history's points and smoothed trend from `from` on (those dated
// after today included); everything before is left out. The trend and the
// pace, which only ever look at the last weeks, stay as they are.
TBmiHistory HistorySince(const TBmiHistory& history, std::optional<TDay> from);
