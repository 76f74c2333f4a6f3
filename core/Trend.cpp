#include "Trend.h"

#include <algorithm>
#include <cmath>

std::vector<TDayValue> DailyMeans(const std::vector<TDayValue>& values)
{
    std::vector<TDayValue> means;
    for (std::size_t i = 0; i < values.size();) {
        std::size_t end = i;
        long double sum = 0;
        for (; end < values.size() && values[end].date == values[i].date; ++end)
            sum += values[end].value;
        means.push_back({values[i].date, static_cast<double>(sum / static_cast<long double>(end - i))});
        i = end;
    }
    return means;
}

std::vector<TSmoothedPoint> SmoothedTrend(const std::vector<TDayValue>& dailyMeans)
{
    std::vector<TSmoothedPoint> smoothed;
    smoothed.reserve(dailyMeans.size());
    double level = 0;
    for (std::size_t i = 0; i < dailyMeans.size(); ++i) {
        const TDayValue& day = dailyMeans[i];
        bool afterGap = false;
        if (i == 0) {
            level = day.value;
        } else {
            const TDay previous = dailyMeans[i - 1].date;
            const double days = static_cast<double>((day.date - previous).count());
            const double weight = 1 - std::exp(-days / kSmoothingDays);
            // Between the old level and the new value, also where rounding
            // would step outside: 150 + (1e-130 - 150) is 0, not 1e-130.
            level = std::clamp(level + weight * (day.value - level), std::min(level, day.value),
                               std::max(level, day.value));
            afterGap = IsGap(previous, day.date);
        }
        smoothed.push_back({day.date, level, afterGap});
    }
    return smoothed;
}

namespace {

double Median(std::vector<double>& values)
{
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 != 0)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return lower + (upper - lower) / 2;
}

} // namespace

std::optional<TRobustSlope> TheilSenSlope(const std::vector<TDayValue>& dailyMeans, double z)
{
    const std::size_t n = dailyMeans.size();
    if (n < 2)
        return std::nullopt;
    const TDay last = dailyMeans.back().date;
    const auto x = [last](const TDayValue& point) { return static_cast<double>((point.date - last).count()); };

    std::vector<double> slopes;
    slopes.reserve(n * (n - 1) / 2);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (const double dx = x(dailyMeans[j]) - x(dailyMeans[i]); dx != 0)
                slopes.push_back((dailyMeans[j].value - dailyMeans[i].value) / dx);
    if (slopes.empty())
        return std::nullopt;
    std::sort(slopes.begin(), slopes.end());

    TRobustSlope fit;
    std::vector<double> work = slopes;
    fit.perDay = Median(work);

    // Sen's interval: of the N ordered slopes, those of the ranks
    // (N - C) / 2 and (N + C) / 2 + 1, where C = z times the standard
    // deviation of Kendall's S for n values without ties. Ranks between two
    // whole numbers are taken outwards, so the interval errs on the wide side.
    const double count = static_cast<double>(slopes.size());
    const double nn = static_cast<double>(n);
    const double c = z * std::sqrt(nn * (nn - 1) * (2 * nn + 5) / 18);
    const double lowerRank = std::max(1.0, std::floor((count - c) / 2));
    const double upperRank = std::min(count, std::ceil((count + c) / 2) + 1);
    fit.lowerPerDay = slopes[static_cast<std::size_t>(lowerRank) - 1];
    fit.upperPerDay = slopes[static_cast<std::size_t>(upperRank) - 1];

    // The line through the median of what the slope leaves of each value.
    std::vector<double> levels;
    levels.reserve(n);
    for (const TDayValue& point : dailyMeans)
        levels.push_back(point.value - fit.perDay * x(point));
    fit.levelAtLast = Median(levels);
    return fit;
}
