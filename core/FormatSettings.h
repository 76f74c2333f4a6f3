#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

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

// A calendar day. The log files date their records to the day, without a
// time of day or a time zone.
using TDay = std::chrono::sys_days;

// The day as the short date format writes it, in the C library's multibyte
// encoding (UTF-8 under any UTF-8 locale); empty when the format is empty or
// gives nothing.
std::string ShortDateText(TDay day, const TFormatSettings& fs);

// Reads a date by a strftime() format: the conversions a short date format
// is made of (%d %e %m %y %Y %D %F, with glibc's flags and widths), %n, %t
// and %% as the C library's strptime() reads them, and every other byte
// literally. White space in the format matches any run of blanks, also none;
// blanks around the text are ignored. A two-digit year is read as strptime()
// reads %y (69 to 99 in the 1900s, 00 to 68 in the 2000s). Names of months
// and days depend on the process locale, which dates are not read by, so a
// format with them reads nothing; so does a year 0, which no calendar the
// program shows has.
std::optional<TDay> ReadDate(std::string_view text, std::string_view format);

// A date in the locale's short format first, then in the numeric forms the
// program's files have carried under other locales: d.M.yyyy, yyyy-MM-dd
// and M/d/yyyy (day and month with or without a leading zero), and the
// two-digit-year twins of the first and the last.
std::optional<TDay> ReadShortOrNumericDate(std::string_view text, const TFormatSettings& fs);
