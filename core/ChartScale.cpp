/*
 * Places a history on a plot and picks its axis labels. HistoryRanges finds padded spans of days
 * and values, ForPlot lays them onto the pixel rectangle through two TLinearScale maps, and
 * ValueTicks and DateTicks choose round labels inside those spans. Date labels take a step from
 * DateStepFor; FirstTick aligns the first label to it, and NextTick walks on until the span, the
 * calendar or the limit ends.
 */
#include "ChartScale.h"

#include "Goal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr long double kCoordinateLimit = 1e6L;

// Julian day numbers keep the two-day and two-week steps where they have
// always been.
constexpr long long kJulianDayOf1970 = 2440588;

// Finest step first: DateStepFor takes the first entry that fits, so the order must stay
// ascending. The days field only sizes a step; the calendar places the ticks.
constexpr TDateStep kDateSteps[] = {
    {TStepUnit::Days, 1, 1},       {TStepUnit::Days, 2, 2},        {TStepUnit::Weeks, 1, 7},
    {TStepUnit::Weeks, 2, 14},     {TStepUnit::Months, 1, 30.44L}, {TStepUnit::Months, 2, 60.9L},
    {TStepUnit::Months, 3, 91.3L}, {TStepUnit::Months, 6, 182.6L}, {TStepUnit::Years, 1, 365.25L},
    {TStepUnit::Years, 2, 730.5L}, {TStepUnit::Years, 5, 1826L},   {TStepUnit::Years, 10, 3652L},
    {TStepUnit::Years, 20, 7305L}, {TStepUnit::Years, 50, 18262L}, {TStepUnit::Years, 100, 36525L},
    {TStepUnit::Years, 1000, 365250L},
};

long long JulianDay(TDay day) { return day.time_since_epoch().count() + kJulianDayOf1970; }

// The first tick of the step on or after the day; nothing beyond the
// calendar's range.
std::optional<TDay> FirstTick(TDay from, const TDateStep& step)
{
    using namespace std::chrono;
    switch (step.unit) {
    case TStepUnit::Days: {
        TDay day = from;
        while (JulianDay(day) % step.count != 0)
            day += days{1};
        return day;
    }
    case TStepUnit::Weeks: {
        // Mondays, and for two-week steps every other one.
        TDay day = from + days{(8 - static_cast<int>(weekday{from}.iso_encoding())) % 7};
        if (step.count == 2 && (JulianDay(day) / 7) % 2 != 0)
            day += days{7};
        return day;
    }
    case TStepUnit::Months: {
        const year_month_day date{from};
        year_month_day first = date.year() / date.month() / 1;
        if (sys_days{first} < from)
            first = first + months{1};
        // For a three-month step this leaves January, April, July and October.
        while ((static_cast<unsigned>(first.month()) - 1) % static_cast<unsigned>(step.count) != 0)
            first = first + months{1};
        if (!first.ok())
            return std::nullopt;
        return sys_days{first};
    }
    case TStepUnit::Years: {
        const year_month_day date{from};
        int y = static_cast<int>(date.year());
        if (sys_days{year{y} / January / 1} < from)
            ++y;
        // Year zero is skipped. Example: a five-year step from 2023-03-01 starts at 2024, since 1
        // January 2023 lies before it, and walks on to 2025.
        while (y % step.count != 0 || y == 0)
            ++y;
        const year_month_day first = year{y} / January / 1;
        if (!first.ok())
            return std::nullopt;
        return sys_days{first};
    }
    }
    return from;
}

std::optional<TDay> NextTick(TDay day, const TDateStep& step)
{
    using namespace std::chrono;
    switch (step.unit) {
    case TStepUnit::Days:
        return day + days{step.count};
    case TStepUnit::Weeks:
        return day + days{7 * step.count};
    case TStepUnit::Months:
    case TStepUnit::Years: {
        const year_month_day date{day};
        // From the first of a month, adding months or years stays on the first; a result beyond
        // the calendar's years fails ok() and ends the ticks.
        const year_month_day next = step.unit == TStepUnit::Months ? date + months{step.count} : date + years{step.count};
        if (!next.ok())
            return std::nullopt;
        return sys_days{next};
    }
    }
    return day + days{1};
}

} // namespace

double TLinearScale::Map(long double x) const
{
    // Example: mapping 0 to 10 onto pixels 100 down to 0, x = 2.5 gives 100 + 0.25 × (−100) = 75.
    const long double pixel = pixelFrom + (x - from) / (to - from) * (static_cast<long double>(pixelTo) - pixelFrom);
    return static_cast<double>(std::clamp(pixel, -kCoordinateLimit, kCoordinateLimit));
}

TChartRanges HistoryRanges(const TBmiHistory& history, std::optional<double> goal)
{
    TChartRanges ranges;
    if (history.points.empty())
        return ranges;

    long double first = TChartScale::DayNumber(history.points.front().date);
    long double last = TChartScale::DayNumber(history.points.back().date);
    // Example: a single record on day d spans d − 7 to d + 7.
    if (last - first < 14) {
        const long double middle = (first + last) / 2;
        first = middle - 7;
        last = middle + 7;
    }
    // Example: a 100-day span gets 4 days of room either side, and a 14-day span gets 0.56.
    const long double dayPad = std::max<long double>((last - first) * 0.04L, 0.5L);
    ranges.dayFrom = first - dayPad;
    ranges.dayTo = last + dayPad;

    std::vector<long double> values;
    for (const THistoryPoint& point : history.points)
        if (IsPlausibleBmi(point.value))
            values.push_back(point.value);
    if (history.trend && !values.empty()) {
        for (const TDay end : {history.trend->from, history.trend->to})
            values.push_back(history.trend->ValueAt(end));
    }
    if (goal && std::isfinite(*goal))
        values.push_back(*goal);
    // Nothing to draw: the scale still has to stand somewhere.
    if (values.empty())
        values.push_back((NormalBandSpan().lowest + NormalBandSpan().highest) / 2);
    long double low = *std::min_element(values.begin(), values.end());
    long double high = *std::max_element(values.begin(), values.end());
    // Example: values 22 and 23 grow by 0.08 to 21.92 and 23.08; that span of 1.16 is under four,
    // so the range becomes 20.5 to 24.5 around 22.5.
    const long double valuePad = (high - low) * 0.08L;
    low -= valuePad;
    high += valuePad;
    // Far from zero four units may be below the values' own precision; the
    // span then grows with them, so that the top and bottom stay apart.
    const long double middle = low / 2 + high / 2;
    const long double minimumSpan = std::max<long double>(4, std::fabs(middle) * 1e-12L);
    if (high - low < minimumSpan) {
        low = middle - minimumSpan / 2;
        high = middle + minimumSpan / 2;
    }
    ranges.valueFrom = low;
    ranges.valueTo = high;
    return ranges;
}

long double NiceStep(long double raw)
{
    // NaN fails this test too, so it gives 1 like zero does.
    if (!(raw > 0))
        return 1;
    // Example: raw 3.7 has power 1 and gives 5; raw 0.23 has power 0.1 and gives 0.5.
    const long double power = std::pow(10.0L, std::floor(std::log10(raw)));
    for (const long double multiple : {1.0L, 2.0L, 5.0L, 10.0L})
        if (power * multiple >= raw)
            return power * multiple;
    return power * 10;
}

std::vector<double> ValueTicks(long double low, long double high, int room)
{
    std::vector<double> ticks;
    const long double step = NiceStep((high - low) / std::max(room, 1));
    // The loop starts at the first multiple of the step not below low: 20.5 to 24.5 with room 4
    // gives step 1 and ticks 21 to 24. The cap of 100 also ends a loop whose step no longer
    // changes a huge tick.
    for (long double tick = std::ceil(low / step) * step; tick <= high && ticks.size() < 100; tick += step)
        ticks.push_back(static_cast<double>(std::clamp<long double>(tick, -DBL_MAX, DBL_MAX)));
    return ticks;
}

const TDateStep& DateStepFor(long double spanDays, long double room)
{
    // Example: a 200-day span with room 8 rejects days (200 ticks) through two weeks (14.3) and
    // takes one month (6.6).
    for (const TDateStep& candidate : kDateSteps)
        if (spanDays / candidate.days <= room)
            return candidate;
    return kDateSteps[std::size(kDateSteps) - 1];
}

std::vector<TDay> DateTicks(long double dayFrom, long double dayTo, const TDateStep& step, std::size_t limit)
{
    std::vector<TDay> ticks;
    // Beyond the calendar's years there is nothing to label.
    constexpr long double kLastDay = 11'000'000;
    // Clamping keeps the day count within what the calendar conversions handle; ceil makes the
    // first tick fall on or after dayFrom.
    const long double start = std::clamp<long double>(std::ceil(dayFrom), -kLastDay, kLastDay);
    const TDay from{std::chrono::days{static_cast<long long>(start)}};
    for (std::optional<TDay> tick = FirstTick(from, step);
         tick && TChartScale::DayNumber(*tick) <= dayTo && ticks.size() < limit; tick = NextTick(*tick, step))
        ticks.push_back(*tick);
    return ticks;
}

TChartScale TChartScale::ForPlot(const TChartRanges& ranges, double left, double right, double top, double bottom)
{
    TChartScale scale;
    scale.days = TLinearScale{ranges.dayFrom, ranges.dayTo, left, right};
    // valueFrom goes to the bottom and valueTo to the top, so larger values get smaller y.
    scale.values = TLinearScale{ranges.valueFrom, ranges.valueTo, bottom, top};
    return scale;
}
