#pragma once

#include "BmiHistory.h"
#include "FormatSettings.h"
#include "Goal.h"

#include <QString>

#include <exception>
#include <optional>

// The history window's sentences: what a BMI history says about a person,
// in Czech.

// The band's caption in the main window's table (the core's band table);
// for bcNone, a text saying the value has no band.
QString BandName(TBmiCategory category);

// The texts below the chart; all empty for a history without records.
struct THistorySummary {
    QString lastValue;  // "Poslední hodnota: 24,3 (<band>), 12.3.2025"
    QString changes;    // "Změna od prvního záznamu: −1,2, od předchozího: +0,3"
    QString trend;      // "Trend: −0,3 za měsíc", or why there is none
    QString goal;       // the goal and when it is reached (ForecastText)
    QString count;      // "Počet záznamů: 52", and how many of them are out of range
    QString unreadable; // "2 řádky nelze přečíst"; empty when there are none
};

// Values no person has count as records but say nothing else: the last
// value, the changes and the trend are those of the plausible ones.
THistorySummary SummarizeHistory(const TBmiHistory& history, int unreadableLines, std::optional<double> goal,
                                 const TFormatSettings& fs);

// The sentence for a forecast: "Cíle BMI 24,9 dosáhnete při současném tempu
// mezi 3.3.2027 a 20.4.2027", or plainly why there is no date.
QString ForecastText(const TForecast& forecast, const TFormatSettings& fs);

// A difference of BMI values with one decimal, the locale's separator and a
// sign: "+1,2", "−0,3" (a true minus sign), "0,0".
QString SignedValueText(long double value, const TFormatSettings& fs);
// A value with exactly one decimal ("23,0"), so that a column of them lines
// up at the separator; a value no person has as the log file writes it.
QString OneDecimalText(double value, const TFormatSettings& fs);
// A date in the locale's short format, or as d.M.yyyy when it gives none.
QString DateText(TDay day, const TFormatSettings& fs);
// "březen 2025".
QString MonthText(std::chrono::year_month month);
// The period choice's caption: "3 měsíce", "Rok", "5 let", "Vše".
QString PeriodName(THistoryPeriod period);

// "1 řádek", "2 řádky", "5 řádků" … "nelze přečíst"; empty for 0.
QString UnreadableLinesText(int count);

// Why a log file could not be read, as a whole Czech sentence: "Soubor
// zmizel.log nelze přečíst: soubor neexistuje."
QString ReadFailureText(const QString& fileName, const std::exception& failure);
