#pragma once

#include "BmiHistory.h"
#include "FormatSettings.h"

#include <QString>

// The history window's sentences: what a BMI history says about a person,
// in Czech.

// The band caption of the main window's table ("Podváha" … "Silná
// obezita"); for bcNone, a text saying the value has no band.
QString BandName(TBmiCategory category);

// The texts below the chart; all empty for a history without records.
struct THistorySummary {
    QString lastValue;  // "Poslední hodnota: 24,3 (Správná hmotnost), 12.3.2025"
    QString changes;    // "Změna od prvního záznamu: −1,2, od předchozího: +0,3"
    QString trend;      // "Trend: −0,3 za měsíc", or why there is none
    QString count;      // "Počet záznamů: 52"
    QString unreadable; // "2 řádky nelze přečíst"; empty when there are none
};

THistorySummary SummarizeHistory(const TBmiHistory& history, int unreadableLines, const TFormatSettings& fs);

// A difference of BMI values with one decimal, the locale's separator and a
// sign: "+1,2", "−0,3" (a true minus sign), "0,0".
QString SignedValueText(long double value, const TFormatSettings& fs);

// "1 řádek", "2 řádky", "5 řádků" … "nelze přečíst"; empty for 0.
QString UnreadableLinesText(int count);
