#pragma once

#include "BmiHistory.h"

#include <optional>

// A person's BMI goal: the one proposed when they set none, and when the
// pace of the last weeks reaches it.

// A goal is a value with one decimal within these bounds.
constexpr double kLowestGoal = 10;
constexpr double kHighestGoal = 60;
// The value with one decimal, halves to even as the display rounds.
double RoundedToTenth(double value);
bool IsGoalInRange(double goal);

// The lowest and the highest value with one decimal that the core sorts
// into the normal band, found by asking the classification itself.
struct TValueSpan {
    double lowest = 0;
    double highest = 0;
};
TValueSpan NormalBandSpan();

// The goal proposed to a person who has set none: the edge of "Správná
// hmotnost" nearest to the last plausible value; nothing when that value
// is inside the band or there is none.
std::optional<double> DefaultGoal(const TBmiHistory& history);

enum class TForecastOutcome {
    NoGoal,
    Reached,       // the current level is the goal, to one decimal
    TooFewRecords, // no pace: too few days with records in the last weeks
    Flat,          // the slope's interval holds zero: no clear direction
    Away,          // the whole interval leads away from the goal
    TooSlow,       // even at the faster end the goal is beyond the horizon
    Range,         // between two dates
};

// Forecasts further than two years are not made.
constexpr int kForecastHorizonDays = 730;

struct TForecast {
    TForecastOutcome outcome = TForecastOutcome::NoGoal;
    double goal = 0;
    double level = 0; // where the values stand now: the pace's line at its last day, else the last value
    // Range: the day the goal is reached at the faster and at the slower
    // end of the slope's interval, counted from the pace's last day; no
    // latest when that lies beyond the horizon.
    TDay earliest;
    std::optional<TDay> latest;
};

// When the history's pace reaches the goal; the horizon counts from the
// history's today.
TForecast ForecastGoal(const TBmiHistory& history, std::optional<double> goal);
