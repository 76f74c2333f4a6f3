#pragma once

#include "Bmi.h"
#include "FormatSettings.h"

#include <cstddef>
#include <optional>
#include <vector>

// A person's BMI history as arithmetic: the dated values of their records in
// date order, the band of each, the stretches of values each band covers and
// the straight trend of the last 90 days. Where the values come from and how
// they are put into words is not its business.

// One saved value.
struct TMeasurement {
    TDay date;
    double value = 0;
};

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

struct TBmiHistory {
    std::vector<THistoryPoint> points; // date order; one day's records in the order given
    // The records of the last 90 days and the days between the first and
    // the last of them, which decide whether there is a trend.
    int recentRecords = 0;
    int recentSpanDays = 0;
    std::optional<TTrend> trend;
};

TBmiHistory BuildHistory(const std::vector<TMeasurement>& measurements, TDay today);

// How far back a history window looks.
enum class THistoryPeriod { ThreeMonths, Year, FiveYears, All };

// The first day of the period that ends today: the same day three months,
// one year or five years back (the month's last day where that month is
// shorter); nothing for the whole history.
std::optional<TDay> PeriodStart(THistoryPeriod period, TDay today);

// The history's points from `from` on (those dated after today included);
// everything before is left out. The trend, which only ever looks at the
// last 90 days, stays as it is.
TBmiHistory HistorySince(const TBmiHistory& history, std::optional<TDay> from);
