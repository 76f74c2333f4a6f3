#pragma once

#include "Bmi.h"
#include "FormatSettings.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A person's BMI history as a log file holds it: the dated values of its
// record lines, the person named in its header, and what the chart and its
// summary show of them. Nothing here touches a window; the log file itself
// is only ever read.

// One record line: "Datum mereni: <date> Namerena hodnota BMI: <value>".
struct TRecord {
    QDate date;
    double value = 0;
};

// Reads a record line. The date is read in the locale's short date format
// first, then as d.M.yyyy, yyyy-MM-dd or M/d/yyyy (day and month with or
// without a leading zero); a two-digit year is read as the C library reads
// %y (69 to 99 in the 1900s, 00 to 68 in the 2000s). The value takes a
// comma or a full stop and the exponent form of the value text ("1E20",
// "2,5E-5"). Nothing when the line is not a record.
std::optional<TRecord> ParseRecordLine(const QString& line, const TFormatSettings& fs);
std::optional<QDate> ParseRecordDate(const QString& text, const TFormatSettings& fs);
std::optional<double> ParseRecordValue(const QString& text);

// Whether the line is one a log file's header is made of (a blank line, the
// fixed texts, the name lines, the row of asterisks). Such lines are neither
// records nor unreadable, wherever they stand.
bool IsHeaderLine(const QString& line);

// The band caption of the main window's table ("Podváha" … "Silná
// obezita"); for bcNone, a text saying the value has no band.
QString BandName(TBmiCategory category);

// A stretch of BMI values that the core sorts into one band.
struct TBandStripe {
    double from = 0; // lower edge
    double to = 0;   // upper edge
    TBmiCategory category = bcNone;
};

// The stripes that cover [low, high], bounded where CategoryOfValue()
// changes its answer, lowest first.
std::vector<TBandStripe> BandStripes(double low, double high);

struct THistoryPoint {
    QDate date;
    double value = 0;
    TBmiCategory category = bcNone; // as the core classifies the value
};

// The straight line fitted by least squares to the records of the last 90
// days. value(date) = valueAtFrom + slopePerDay * from.daysTo(date).
struct TTrend {
    QDate from; // the first and last record the fit covers
    QDate to;
    int count = 0;
    double slopePerDay = 0;
    double valueAtFrom = 0;

    double ValueAt(const QDate& date) const { return valueAtFrom + slopePerDay * from.daysTo(date); }
    double SlopePerMonth() const;
};

// The trend is fitted when the last 90 days up to today hold at least this
// many records, spanning at least this many days.
constexpr int kTrendDays = 90;
constexpr int kTrendMinimumRecords = 5;
constexpr int kTrendMinimumSpanDays = 14;

struct TBmiHistory {
    QString firstName; // from the header's "Jméno:" and "Příjmení:" lines
    QString surname;
    std::vector<THistoryPoint> points; // date order; one day's records in file order
    int unreadableLines = 0;           // neither records nor header lines
    // The records of the last 90 days and the days between the first and
    // the last of them, which decide whether there is a trend.
    int recentRecords = 0;
    int recentSpanDays = 0;
    std::optional<TTrend> trend;

    // First name and surname joined by a space, either of them missing.
    QString PersonName() const;
};

TBmiHistory BuildHistory(const QStringList& lines, const TFormatSettings& fs, const QDate& today);

// Reads the log file through ReadLogFile(). Throws EInOutError for a name
// that cannot address a log file and for a file that cannot be read.
TBmiHistory ReadHistory(const QString& fileName, const TFormatSettings& fs, const QDate& today);

// The texts below the chart; all empty for a history without records.
struct THistorySummary {
    QString lastValue;  // "Poslední hodnota: 24,3 (Správná hmotnost), 12.3.2025"
    QString changes;    // "Změna od prvního záznamu: −1,2, od předchozího: +0,3"
    QString trend;      // "Trend: −0,3 za měsíc", or why there is none
    QString count;      // "Počet záznamů: 52"
    QString unreadable; // "2 řádky nelze přečíst"; empty when there are none
};

THistorySummary SummarizeHistory(const TBmiHistory& history, const TFormatSettings& fs);

// A difference of BMI values with one decimal, the locale's separator and a
// sign: "+1,2", "−0,3" (a true minus sign), "0,0".
QString SignedValueText(long double value, const TFormatSettings& fs);

// "1 řádek", "2 řádky", "5 řádků" … "nelze přečíst"; empty for 0.
QString UnreadableLinesText(int count);
