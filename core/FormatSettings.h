#pragma once

#include <string>

// The two pieces of the user's locale the program depends on. They are read
// once at start-up and handed to whatever needs them, so that tests can pin
// them without touching the process locale.
struct TFormatSettings {
    // One character, UTF-8 encoded (almost always "," or ".").
    std::string decimalSeparator = ",";
    // A strftime() format for a date without time, e.g. "%-d.%-m.%Y".
    std::string shortDateFormat = "%-d.%-m.%Y";

    // Reads LC_NUMERIC and LC_TIME of the current C library locale; the caller
    // is expected to have run setlocale(LC_ALL, "") first.
    static TFormatSettings FromCLocale();

    // The settings of a Czech desktop: decimal comma and day.month.year.
    static TFormatSettings Czech() { return {}; }
};
