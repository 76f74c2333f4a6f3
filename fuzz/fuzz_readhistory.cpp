// Fuzzes reading a person's history, two ways at once.
//
// The first bytes choose a short date format, made of the pieces locales
// build theirs from, and a day between 1900 and 2079: a record line written
// under that format must be read back as a record of that day (of the same
// text, where a two-digit year leaves the century open), whenever the format
// can be read at all, that is unless a number of varying width runs straight
// into the next number.
//
// The rest of the bytes are a log file. Whatever it holds, the history read
// from it has valid dates and finite values in date order, a finite trend,
// smoothed trend and pace if any, and chart ranges and band stripes that are
// finite and cover the plausible values (and only plausible ones: a value
// no person has stretches nothing).

#include "BmiHistory.h"
#include "ChartScale.h"
#include "FuzzCheck.h"
#include "Goal.h"
#include "LogFormat.h"
#include "QtDate.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>

namespace {

enum class TPiece { Fixed, Varying, Literal };

struct TFormatPiece {
    const char* text;
    TPiece kind;
    bool twoDigitYear;
};

constexpr TFormatPiece kPieces[] = {
    {"%d", TPiece::Fixed, false},    {"%m", TPiece::Fixed, false},    {"%Y", TPiece::Fixed, false},
    {"%y", TPiece::Fixed, true},     {"%D", TPiece::Fixed, true},     {"%F", TPiece::Fixed, false},
    {"%0e", TPiece::Fixed, false},   {"%-d", TPiece::Varying, false}, {"%-m", TPiece::Varying, false},
    {"%e", TPiece::Varying, false},  {"%_m", TPiece::Varying, false}, {".", TPiece::Literal, false},
    {"/", TPiece::Literal, false},   {"-", TPiece::Literal, false},   {" ", TPiece::Literal, false},
    {". ", TPiece::Literal, false},  {"%%", TPiece::Literal, false},  {"r", TPiece::Literal, false},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::size_t formatLength = data[0] % 8;
    if (size < 3 + formatLength)
        return 0;
    std::string format;
    bool readable = true;
    bool twoDigitYear = false;
    TPiece previous = TPiece::Literal;
    for (std::size_t i = 0; i < formatLength; ++i) {
        const TFormatPiece& piece = kPieces[data[1 + i] % std::size(kPieces)];
        format += piece.text;
        if (previous == TPiece::Varying && piece.kind != TPiece::Literal)
            readable = false;
        previous = piece.kind;
        twoDigitYear = twoDigitYear || piece.twoDigitYear;
    }
    const int offset = (data[1 + formatLength] << 8) | data[2 + formatLength];
    const QDate date = QDate(1900, 1, 1).addDays(offset);
    const QByteArray log(reinterpret_cast<const char*>(data + 3 + formatLength),
                         static_cast<qsizetype>(size - 3 - formatLength));

    TFormatSettings fs = TFormatSettings::Czech();
    fs.shortDateFormat = format;
    const QString written = RecordDateText(date, fs);
    const std::optional<TLogRecord> record = ParseRecordLine(RecordLine(QStringLiteral("22,9"), fs, date), fs);
    // A format without a day, a month and a year reads nothing of its own;
    // what the numeric forms then make of its text is not promised.
    const bool complete = (format.find("%F") != std::string::npos || format.find("%D") != std::string::npos)
                          || ((format.find('d') != std::string::npos || format.find('e') != std::string::npos)
                              && format.find('m') != std::string::npos
                              && (format.find('Y') != std::string::npos || format.find('y') != std::string::npos));
    if (readable && complete) {
        FUZZ_CHECK(record, "format \"%s\": \"%s\" not read back", format.c_str(), qPrintable(written));
        FUZZ_CHECK(RecordDateText(record->date, fs) == written, "format \"%s\": \"%s\" read as %s", format.c_str(),
                   qPrintable(written), qPrintable(record->date.toString(Qt::ISODate)));
        FUZZ_CHECK(twoDigitYear || record->date == date, "format \"%s\": \"%s\" read as %s", format.c_str(),
                   qPrintable(written), qPrintable(record->date.toString(Qt::ISODate)));
        FUZZ_CHECK(record->value == 22.9, "value read as %.17g", record->value);
    }

    const TLogContents contents = ParseLogContents(log, fs);
    qsizetype lastLine = -1;
    for (const TLogRecord& r : contents.records) {
        FUZZ_CHECK(r.date.isValid(), "invalid date on line %lld", static_cast<long long>(r.line));
        FUZZ_CHECK(std::isfinite(r.value), "value %g on line %lld", r.value, static_cast<long long>(r.line));
        FUZZ_CHECK(r.line > lastLine, "records out of file order");
        lastLine = r.line;
    }
    const TBmiHistory history = BuildHistory(Measurements(contents), ToDay(QDate(2025, 1, 29)));
    FUZZ_CHECK(history.points.size() == contents.records.size(), "points lost");
    for (std::size_t i = 1; i < history.points.size(); ++i)
        FUZZ_CHECK(history.points[i - 1].date <= history.points[i].date, "points out of date order");
    if (history.trend)
        FUZZ_CHECK(std::isfinite(history.trend->slopePerDay) && std::isfinite(history.trend->valueAtFrom),
                   "trend not finite");
    for (const TSmoothedPoint& point : history.smoothed)
        FUZZ_CHECK(IsPlausibleBmi(point.value), "smoothed value %g outside the values", point.value);
    if (history.pace) {
        const TRobustSlope& slope = history.pace->slope;
        FUZZ_CHECK(slope.lowerPerDay <= slope.perDay && slope.perDay <= slope.upperPerDay,
                   "slope %g outside its interval [%g, %g]", slope.perDay, slope.lowerPerDay, slope.upperPerDay);
        FUZZ_CHECK(std::isfinite(slope.levelAtLast), "pace level not finite");
    }
    const TForecast forecast = ForecastGoal(history, 24.9);
    if (forecast.outcome == TForecastOutcome::Range)
        FUZZ_CHECK(forecast.earliest >= history.today && (!forecast.latest || *forecast.latest >= forecast.earliest),
                   "forecast dates out of order");
    if (!history.points.empty()) {
        const TChartRanges ranges = HistoryRanges(history);
        FUZZ_CHECK(ranges.dayFrom < ranges.dayTo && ranges.valueFrom < ranges.valueTo, "empty chart range");
        FUZZ_CHECK(ranges.valueFrom >= -20 && ranges.valueTo <= 2 * kHighestPlausibleBmi, "range [%Lg, %Lg] stretched",
                   ranges.valueFrom, ranges.valueTo);
        for (const THistoryPoint& point : history.points)
            FUZZ_CHECK(!IsPlausibleBmi(point.value) || (ranges.valueFrom <= point.value && point.value <= ranges.valueTo),
                       "value %g off the chart", point.value);
        const std::vector<TBandStripe> stripes
            = BandStripes(static_cast<double>(std::max<long double>(ranges.valueFrom, -1.7e308)),
                          static_cast<double>(std::min<long double>(ranges.valueTo, 1.7e308)));
        FUZZ_CHECK(!stripes.empty(), "no stripes");
        for (std::size_t i = 1; i < stripes.size(); ++i)
            FUZZ_CHECK(stripes[i - 1].to == stripes[i].from && stripes[i].from < stripes[i].to, "stripes apart");
    }
    return 0;
}
