#pragma once

#include "BmiHistory.h"
#include "FormatSettings.h"

#include <cstddef>
#include <optional>
#include <vector>

// Where a BMI history goes on a chart, apart from any painting: the ranges
// of days and values it spans, the round values and dates the axes are
// labelled at, and the transformation of a day and a value into a point.
// The painter supplies the plot's rectangle; the rest is arithmetic.

// A linear map of [from, to] onto [pixelFrom, pixelTo]. Either end may be
// the larger: a value axis runs upwards, so its pixelFrom is the plot's
// bottom. Far beyond the plot, results stop at ±1e6 pixels, which points
// the right way and never overflows a painter.
struct TLinearScale {
    long double from = 0;
    long double to = 1;
    double pixelFrom = 0;
    double pixelTo = 1;

    double Map(long double x) const;
};

// The spans a history's chart covers: its records' days with a little room
// at either end (a fortnight at least, so one record sits in the middle of
// one), and their plausible values, the trend's ends and the goal with room
// above and below (four BMI units at least, so that small changes do not
// fill the height as if they were large). A value no person has is not
// drawn, so it stretches nothing. Days count from 1970-01-01.
struct TChartRanges {
    long double dayFrom = 0;
    long double dayTo = 1;
    long double valueFrom = 0;
    long double valueTo = 1;
};
TChartRanges HistoryRanges(const TBmiHistory& history, std::optional<double> goal = std::nullopt);

// 1, 2 or 5 times a power of ten: the least not below `raw`.
long double NiceStep(long double raw);

// Round values (multiples of one nice step) inside [low, high], as many as
// `room` allows or one more; at most 100.
std::vector<double> ValueTicks(long double low, long double high, int room);

// Steps of the date axis: whole days, weeks (from Mondays), months (from
// the first) or years (from the first of January).
enum class TStepUnit { Days, Weeks, Months, Years };
struct TDateStep {
    TStepUnit unit;
    int count;
    long double days; // about how long one step is
};

// The finest step of which no more than `room` fit into the span.
const TDateStep& DateStepFor(long double spanDays, long double room);

// The ticks of the step inside [dayFrom, dayTo]; at most `limit`.
std::vector<TDay> DateTicks(long double dayFrom, long double dayTo, const TDateStep& step, std::size_t limit = 200);

// The day and value axes of one plot.
struct TChartScale {
    TLinearScale days;   // day number → x, left to right
    TLinearScale values; // BMI → y, bottom to top

    // A plot whose left, right, top and bottom edges are given in pixels,
    // growing downwards as on screen.
    static TChartScale ForPlot(const TChartRanges& ranges, double left, double right, double top, double bottom);

    double X(TDay day) const { return days.Map(DayNumber(day)); }
    double Y(long double value) const { return values.Map(value); }
    static long double DayNumber(TDay day) { return static_cast<long double>(day.time_since_epoch().count()); }
};
