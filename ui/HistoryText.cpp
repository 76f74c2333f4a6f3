/*
 * Turns a BMI history, a goal forecast, dates, periods and read failures into the Czech sentences
 * the history window shows. SummarizeHistory is the main path: it keeps the plausible points, then
 * builds each line of THistorySummary with BandName, DateText, SignedValueText, the local
 * TrendText and ForecastText. Every number with decimals goes through DecimalText, so the locale's
 * separator from TFormatSettings appears throughout. Nothing here keeps state; each function works
 * only on its arguments.
 */
#include "HistoryText.h"

#include "Errors.h"
#include "LogFileName.h"
#include "QtDate.h"

#include <cfloat>
#include <cmath>

namespace {

// Formats through double with a fixed count of decimals, then swaps the dot for the locale's
// separator: 24.34 with 1 decimal and "," gives "24,3".
QString DecimalText(long double value, int decimals, const TFormatSettings& fs)
{
    QString text = QString::number(static_cast<double>(value), 'f', decimals);
    return text.replace(QLatin1Char('.'), QString::fromStdString(fs.decimalSeparator));
}

QString ValueText(double value, const TFormatSettings& fs) { return QString::fromStdString(BmiValueText(value, fs)); }

// Czech nouns after a count: one, two to four, five and more.
QString Plural(int count, const char* one, const char* few, const char* many)
{
    // 1 takes `one`, 2 to 4 take `few`, and everything else takes `many`, including 0, 5, 21 and
    // negative counts.
    return QString::fromUtf8(count == 1 ? one : count >= 2 && count <= 4 ? few : many);
}

QString TrendText(const TBmiHistory& history, const TFormatSettings& fs)
{
    // With a trend, its monthly slope is shown. Without one, the record count is checked first, so
    // a short history always gets that reason even when its span is also short.
    if (history.trend)
        return QStringLiteral("Trend: %1 za měsíc").arg(SignedValueText(history.trend->SlopePerMonth(), fs));
    if (history.recentRecords < kTrendMinimumRecords)
        return QStringLiteral("Trend: za posledních %1 dní je méně než %2 záznamů").arg(kTrendDays).arg(kTrendMinimumRecords);
    return QStringLiteral("Trend: záznamy za posledních %1 dní nepokrývají ani dva týdny").arg(kTrendDays);
}

} // namespace

QString BandName(TBmiCategory category)
{
    if (const TBmiBand* band = BmiBandOf(category))
        return QString::fromUtf8(band->name);
    return QStringLiteral("bez zařazení");
}

QString SignedValueText(long double value, const TFormatSettings& fs)
{
    // Rounding to a tenth comes before the zero test, so -0.04 shows as "0,0" with no sign. NaN
    // and infinities also give "0,0". For example, -1.25 becomes round(-12.5) / 10 = -1.3, which
    // shows as "−1,3".
    const long double rounded = std::round(value * 10) / 10;
    if (rounded == 0 || !std::isfinite(rounded))
        return DecimalText(0, 1, fs);
    const long double magnitude = std::fabs(rounded);
    // Beyond 15 digits the fixed form would spell out digits no double has.
    QString digits;
    // Values beyond the largest double cannot be converted, so they show as the infinity sign
    // after their sign.
    if (magnitude < 1e15L)
        digits = DecimalText(magnitude, 1, fs);
    else if (magnitude <= DBL_MAX)
        digits = QString::fromStdString(BmiValueText(static_cast<double>(magnitude), fs));
    else
        digits = QStringLiteral("\u221E");
    return (rounded < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")) + digits;
}

QString OneDecimalText(double value, const TFormatSettings& fs)
{
    // An implausible value keeps its log form through BmiValueText. A plausible one is rounded to
    // a tenth, so it always shows exactly one decimal.
    if (!IsPlausibleBmi(value))
        return ValueText(value, fs);
    return DecimalText(RoundedToTenth(value), 1, fs);
}

QString DateText(TDay day, const TFormatSettings& fs)
{
    const QString text = QShortDate(day, fs);
    // Falls back to d.M.yyyy when the locale's short format gives an empty text.
    return text.isEmpty() ? ToQDate(day).toString(QStringLiteral("d.M.yyyy")) : text;
}

QString MonthText(std::chrono::year_month month)
{
    static const char* const names[] = {"leden", "únor",  "březen", "duben",    "květen",   "červen",
                                        "červenec", "srpen", "září", "říjen", "listopad", "prosinec"};
    // Month 3 gives index 2, which is "březen". The `% 12` keeps the index inside the table even
    // for a month outside 1 to 12.
    const unsigned index = static_cast<unsigned>(month.month()) - 1;
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(names[index % 12])).arg(static_cast<int>(month.year()));
}

QString PeriodName(THistoryPeriod period)
{
    // All leaves the switch, so All and any value not listed both get "Vše".
    switch (period) {
    case THistoryPeriod::ThreeMonths:
        return QStringLiteral("3 měsíce");
    case THistoryPeriod::Year:
        return QStringLiteral("Rok");
    case THistoryPeriod::FiveYears:
        return QStringLiteral("5 let");
    case THistoryPeriod::All:
        break;
    }
    return QStringLiteral("Vše");
}

QString UnreadableLinesText(int count)
{
    // Zero or a negative count gives an empty text, which the summary treats as no unreadable
    // lines.
    if (count <= 0)
        return QString();
    return QStringLiteral("%1 %2 nelze přečíst").arg(count).arg(Plural(count, "řádek", "řádky", "řádků"));
}

QString ForecastText(const TForecast& forecast, const TFormatSettings& fs)
{
    const QString goal = DecimalText(forecast.goal, 1, fs);
    // Integer division, so the week count is rounded down.
    const QString weeks = QStringLiteral("za posledních %1 týdnů").arg(kPaceDays / 7);
    // Each outcome except Range returns its own sentence. Range leaves the switch for the date
    // sentence below.
    switch (forecast.outcome) {
    case TForecastOutcome::NoGoal:
        return QStringLiteral("Cíl BMI: není stanoven");
    case TForecastOutcome::Reached:
        return QStringLiteral("Cíle BMI %1 jste dosáhli").arg(goal);
    case TForecastOutcome::TooFewRecords:
        return QStringLiteral("Cíl BMI %1: %2 je na odhad data málo záznamů").arg(goal, weeks);
    case TForecastOutcome::Flat:
        return QStringLiteral("Cíl BMI %1: BMI se %2 zřetelně nemění, datum nelze odhadnout").arg(goal, weeks);
    case TForecastOutcome::Away:
        return QStringLiteral("Cíl BMI %1: BMI se %2 od cíle vzdaluje").arg(goal, weeks);
    case TForecastOutcome::TooSlow:
        return QStringLiteral("Cíl BMI %1: při současném tempu byste ho dosáhli až za více než dva roky").arg(goal);
    case TForecastOutcome::Range:
        break;
    }
    const QString prefix = QStringLiteral("Cíle BMI %1 dosáhnete při současném tempu ").arg(goal);
    const QString earliest = DateText(forecast.earliest, fs);
    // With no latest date, only the earliest is known. Equal dates give a single "kolem" date, and
    // different dates give a range.
    if (!forecast.latest)
        return prefix + QStringLiteral("nejdříve %1, možná až za více než dva roky").arg(earliest);
    if (*forecast.latest == forecast.earliest)
        return prefix + QStringLiteral("kolem %1").arg(earliest);
    return prefix + QStringLiteral("mezi %1 a %2").arg(earliest, DateText(*forecast.latest, fs));
}

THistorySummary SummarizeHistory(const TBmiHistory& history, int unreadableLines, std::optional<double> goal,
                                 const TFormatSettings& fs)
{
    THistorySummary summary;
    // An empty history leaves every field empty.
    if (history.points.empty())
        return summary;
    // Pointers keep the order of history.points, so `last`, `first` and `previous` are the
    // plausible points at those places in that order.
    std::vector<const THistoryPoint*> plausible;
    for (const THistoryPoint& point : history.points)
        if (IsPlausibleBmi(point.value))
            plausible.push_back(&point);
    if (!plausible.empty()) {
        const THistoryPoint& last = *plausible.back();
        summary.lastValue = QStringLiteral("Poslední hodnota: %1 (%2), %3")
                                .arg(ValueText(last.value, fs), BandName(last.category), DateText(last.date, fs));
        // The differences are taken in long double and then rounded by SignedValueText. For
        // example, 24.3 - 25.5 shows as "−1,2".
        if (plausible.size() >= 2) {
            const THistoryPoint& first = *plausible.front();
            const THistoryPoint& previous = *plausible[plausible.size() - 2];
            summary.changes = QStringLiteral("Změna od prvního záznamu: %1, od předchozího: %2")
                                  .arg(SignedValueText(static_cast<long double>(last.value) - first.value, fs),
                                       SignedValueText(static_cast<long double>(last.value) - previous.value, fs));
        } else {
            summary.changes = QStringLiteral("Změna: zatím je jen jeden záznam");
        }
        summary.trend = TrendText(history, fs);
        summary.goal = ForecastText(ForecastGoal(history, goal), fs);
    }
    summary.count = QStringLiteral("Počet záznamů: %1").arg(history.points.size());
    // Plural gives "není" for exactly one out-of-range record and "nejsou" for any other count.
    if (const int outside = OutOfRangeCount(history); outside > 0)
        summary.count += QStringLiteral(", z toho %1 mimo rozsah (v grafu %2)")
                             .arg(outside)
                             .arg(Plural(outside, "není", "nejsou", "nejsou"));
    summary.unreadable = UnreadableLinesText(unreadableLines);
    return summary;
}

QString ReadFailureText(const QString& fileName, const std::exception& failure)
{
    QString reason;
    // A refused name brings its own reason. Its first letter is lowered so that the reason
    // continues the sentence after the colon.
    if (const auto* refused = dynamic_cast<const ERefusedFileName*>(&failure)) {
        reason = refused->reason;
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
    } else if (const auto* io = dynamic_cast<const EInOutError*>(&failure)) {
        // Listed codes get fixed sentences, and any other code is shown by its number.
        switch (io->code) {
        case 2:
            reason = QStringLiteral("soubor neexistuje.");
            break;
        case 3:
            reason = QStringLiteral("název souboru není platný.");
            break;
        case 4:
            reason = QStringLiteral("program má otevřeno příliš mnoho souborů.");
            break;
        case 5:
            reason = QStringLiteral("přístup k souboru byl odepřen.");
            break;
        case 101:
            reason = QStringLiteral("disk je plný.");
            break;
        default:
            reason = QStringLiteral("chyba vstupu nebo výstupu č. %1.").arg(io->code);
            break;
        }
    } else {
        // Any other exception gets a general sentence.
        reason = QStringLiteral("soubor se nepodařilo načíst.");
    }
    return QStringLiteral("Soubor %1 nelze přečíst: %2").arg(VisibleFileName(fileName), reason);
}
