#pragma once

#include "FormatSettings.h"

#include <QDate>
#include <QString>

// The core counts days from 1970-01-01; the toolkit counts Julian days.
constexpr qint64 kJulianDayOf1970 = 2440588;

inline TDay ToDay(const QDate& date)
{
    return TDay{std::chrono::days{date.toJulianDay() - kJulianDayOf1970}};
}

inline QDate ToQDate(TDay day) { return QDate::fromJulianDay(day.time_since_epoch().count() + kJulianDayOf1970); }

// ShortDateText() as a QString; empty for an invalid date.
inline QString QShortDate(TDay day, const TFormatSettings& fs) { return QString::fromStdString(ShortDateText(day, fs)); }
inline QString QShortDate(const QDate& date, const TFormatSettings& fs)
{
    return date.isValid() ? QShortDate(ToDay(date), fs) : QString();
}
