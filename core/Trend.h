#pragma once

#include "FormatSettings.h"

#include <optional>
#include <vector>

// The arithmetic of a trend that sees through day-to-day noise: one value a
// day, a moving average that knows how long ago the last value was, and a
// slope that a few odd records cannot tip, with how sure it is.

struct TDayValue {
    TDay date;
    double value = 0;
};

// The mean of each day's values, in date order; the input must be in date
// order. Several weighings of one day say no more about the direction than
// one does, so they count as one.
std::vector<TDayValue> DailyMeans(const std::vector<TDayValue>& values);

// Records further apart than this leave a gap: nothing is known between them.
constexpr int kGapDays = 30;
inline bool IsGap(TDay before, TDay after) { return (after - before).count() > kGapDays; }

// How quickly the smoothed trend forgets, in days: a value of n days ago
// weighs e^(-n/14) as much as today's. Two weeks keep a week's noise of
// weekly records and a day's of daily ones out of the line, and still
// follow a change within a month.
constexpr double kSmoothingDays = 14;

struct TSmoothedPoint {
    TDay date;
    double value = 0;
    bool afterGap = false; // the previous day with records lies more than kGapDays back
};

// An exponentially weighted moving average of daily means (DailyMeans()),
// its first value the first day's own. Each day's weight follows the days
// since the previous one, 1 - e^(-days / kSmoothingDays): after a day it
// takes 7 % of the way to the new value, after a week 39 %, after weeks
// without records nearly all of it, so a return after a break catches up
// at once instead of dragging the old level along.
std::vector<TSmoothedPoint> SmoothedTrend(const std::vector<TDayValue>& dailyMeans);

// A straight line fitted so that the median pairwise slope runs through
// the points (Theil and Sen), with Sen's confidence interval for the slope
// taken from the ordered pairwise slopes: a third of the values may be far
// off without moving it much. x in days.
struct TRobustSlope {
    double perDay = 0;
    double lowerPerDay = 0; // the interval the slope lies in at the level asked for
    double upperPerDay = 0;
    double levelAtLast = 0; // the line's value at the last point's day
};

// z of the two-sided 90 % interval of a normal distribution.
constexpr double kSlopeIntervalZ = 1.6448536269514722;

// At least two values on distinct days (as DailyMeans() gives them);
// nothing otherwise.
std::optional<TRobustSlope> TheilSenSlope(const std::vector<TDayValue>& dailyMeans, double z = kSlopeIntervalZ);
