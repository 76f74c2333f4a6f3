#pragma once

#include "BmiHistory.h"

#include <QString>

#include <chrono>

// Days for the core's tables, written and shown without the core's own
// date texts, so that a fault there cannot hide in the expectation.

inline TDay Day(int y, unsigned m, unsigned d)
{
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}};
}

// "yyyy-mm-dd".
inline QString Iso(TDay d)
{
    const std::chrono::year_month_day date{d};
    return QString::asprintf("%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                             static_cast<unsigned>(date.day()));
}
