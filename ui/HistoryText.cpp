#include "HistoryText.h"

#include "QtDate.h"

#include <cfloat>
#include <cmath>

namespace {

QString DecimalText(long double value, int decimals, const TFormatSettings& fs)
{
    QString text = QString::number(static_cast<double>(value), 'f', decimals);
    return text.replace(QLatin1Char('.'), QString::fromStdString(fs.decimalSeparator));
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
    const long double rounded = std::round(value * 10) / 10;
    if (rounded == 0 || !std::isfinite(rounded))
        return DecimalText(0, 1, fs);
    const long double magnitude = std::fabs(rounded);
    // Beyond 15 digits the fixed form would spell out digits no double has.
    QString digits;
    if (magnitude < 1e15L)
        digits = DecimalText(magnitude, 1, fs);
    else if (magnitude <= DBL_MAX)
        digits = QString::fromStdString(BmiValueText(static_cast<double>(magnitude), fs));
    else
        digits = QStringLiteral("\u221E");
    return (rounded < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")) + digits;
}

QString UnreadableLinesText(int count)
{
    if (count <= 0)
        return QString();
    const char* noun = count == 1 ? "řádek" : count <= 4 ? "řádky" : "řádků";
    return QStringLiteral("%1 %2 nelze přečíst").arg(count).arg(QString::fromUtf8(noun));
}

THistorySummary SummarizeHistory(const TBmiHistory& history, int unreadableLines, const TFormatSettings& fs)
{
    THistorySummary summary;
    if (history.points.empty())
        return summary;
    const THistoryPoint& last = history.points.back();
    summary.lastValue = QStringLiteral("Poslední hodnota: %1 (%2), %3")
                            .arg(QString::fromStdString(BmiValueText(last.value, fs)), BandName(last.category),
                                 QShortDate(last.date, fs));
    if (history.points.size() >= 2) {
        const THistoryPoint& first = history.points.front();
        const THistoryPoint& previous = history.points[history.points.size() - 2];
        summary.changes = QStringLiteral("Změna od prvního záznamu: %1, od předchozího: %2")
                              .arg(SignedValueText(static_cast<long double>(last.value) - first.value, fs),
                                   SignedValueText(static_cast<long double>(last.value) - previous.value, fs));
    } else {
        summary.changes = QStringLiteral("Změna: zatím je jen jeden záznam");
    }
    if (history.trend) {
        summary.trend = QStringLiteral("Trend: %1 za měsíc").arg(SignedValueText(history.trend->SlopePerMonth(), fs));
    } else if (history.recentRecords < kTrendMinimumRecords) {
        summary.trend = QStringLiteral("Trend: za posledních %1 dní je méně než %2 záznamů")
                            .arg(kTrendDays)
                            .arg(kTrendMinimumRecords);
    } else {
        summary.trend = QStringLiteral("Trend: záznamy za posledních %1 dní nepokrývají ani dva týdny").arg(kTrendDays);
    }
    summary.count = QStringLiteral("Počet záznamů: %1").arg(history.points.size());
    summary.unreadable = UnreadableLinesText(unreadableLines);
    return summary;
}
