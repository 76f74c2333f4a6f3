/*
 * Derives goals and forecasts from a history. NormalBandSpan finds the normal band's edges once by
 * asking the classification, DefaultGoal proposes the nearer edge, and ForecastGoal compares the
 * change still needed with the pace's slope interval and a horizon.
 */
#include "Goal.h"

#include <algorithm>
#include <cmath>

// nearbyint in the default rounding mode rounds halves to even: 22.25 gives 222.5, then 222, so
// 22.2.
double RoundedToTenth(double value) { return static_cast<double>(std::nearbyint(static_cast<long double>(value) * 10) / 10); }

bool IsGoalInRange(double goal) { return goal >= kLowestGoal && goal <= kHighestGoal; }

TValueSpan NormalBandSpan()
{
    // Tenths as a record holds them: a double, read from one decimal.
    static const TValueSpan span = [] {
        TValueSpan found{0, 0};
        bool any = false;
        // Scans every tenth from 0.1 up to the highest plausible value; if no value is normal, the
        // span stays {0, 0}.
        for (int tenths = 1; tenths <= static_cast<int>(kHighestPlausibleBmi) * 10; ++tenths) {
            const double value = tenths / 10.0;
            if (CategoryOfValue(value) != bcNormal)
                continue;
            if (!any)
                found.lowest = value;
            found.highest = value;
            any = true;
        }
        return found;
    }();
    return span;
}

std::optional<double> DefaultGoal(const TBmiHistory& history)
{
    const THistoryPoint* last = LastPlausiblePoint(history);
    if (!last || CategoryOfValue(last->value) == bcNormal)
        return std::nullopt;
    const TValueSpan normal = NormalBandSpan();
    return last->value < normal.lowest ? normal.lowest : normal.highest;
}

TForecast ForecastGoal(const TBmiHistory& history, std::optional<double> goal)
{
    TForecast forecast;
    if (!goal)
        return forecast;
    forecast.goal = *goal;
    const THistoryPoint* last = LastPlausiblePoint(history);
    if (!last) {
        forecast.outcome = TForecastOutcome::TooFewRecords;
        return forecast;
    }
    forecast.level = history.pace ? history.pace->slope.levelAtLast : last->value;
    const double needed = *goal - forecast.level;
    // This test comes before the pace check, so a goal already reached reads Reached even with too
    // few records.
    if (std::fabs(needed) < 0.05) {
        forecast.outcome = TForecastOutcome::Reached;
        return forecast;
    }
    if (!history.pace) {
        forecast.outcome = TForecastOutcome::TooFewRecords;
        return forecast;
    }
    const TRobustSlope& slope = history.pace->slope;
    if (slope.lowerPerDay <= 0 && slope.upperPerDay >= 0) {
        forecast.outcome = TForecastOutcome::Flat;
        return forecast;
    }
    // Both ends now share a sign; a slope whose sign differs from the needed change leads away.
    if ((slope.lowerPerDay > 0) != (needed > 0)) {
        forecast.outcome = TForecastOutcome::Away;
        return forecast;
    }
    // The steeper end reaches the goal first: the upper end for a rise, the lower end for a fall.
    const double faster = needed > 0 ? slope.upperPerDay : slope.lowerPerDay;
    const double slower = needed > 0 ? slope.lowerPerDay : slope.upperPerDay;
    const TDay from = history.pace->to;
    // Example: a pace that ends ten days before today gives a horizon of 740 days from the pace's
    // last day.
    const double horizon = static_cast<double>((history.today - from).count() + kForecastHorizonDays);
    const double fastDays = needed / faster;
    const double slowDays = needed / slower;
    // Example: needing −2 with slopes of −0.02 to −0.01 per day gives 100 and 200 days. A NaN
    // count also fails this test.
    if (!(fastDays <= horizon)) {
        forecast.outcome = TForecastOutcome::TooSlow;
        return forecast;
    }
    // A line that passed the goal between its last record and today says
    // "now", not a day gone by.
    const auto dayAfter = [&](double days) { return std::max(history.today, from + std::chrono::days{std::lround(days)}); };
    forecast.outcome = TForecastOutcome::Range;
    forecast.earliest = dayAfter(fastDays);
    if (slowDays <= horizon)
        forecast.latest = dayAfter(slowDays);
    return forecast;
}
