#include "BmiHistory.h"

#include <algorithm>
#include <cmath>

std::vector<TBandStripe> BandStripes(double low, double high)
{
    std::vector<TBandStripe> stripes;
    if (!std::isfinite(low) || !std::isfinite(high))
        return stripes;
    if (low > high)
        std::swap(low, high);

    // Values are written with one decimal, so the classification is looked
    // at tenth by tenth; where it changes between two neighbouring tenths,
    // the exact edge is found by halving. Beyond a thousand either way the
    // classification is taken to stay as it is at that point: no band there
    // is narrower than the chart that would show it.
    constexpr long double kScanLimit = 1000;
    const long double first = std::floor(std::clamp<long double>(low, -kScanLimit, kScanLimit) * 10);
    const long double last = std::ceil(std::clamp<long double>(high, -kScanLimit, kScanLimit) * 10);
    TBandStripe current{low, high, CategoryOfValue(low)};
    long double previous = low;
    for (long double tenth = first + 1; tenth <= last; ++tenth) {
        const long double x = tenth / 10;
        if (x <= previous)
            continue;
        if (x >= high)
            break;
        const TBmiCategory category = CategoryOfValue(x);
        if (category != current.category) {
            long double below = previous;
            long double above = x;
            for (int step = 0; step < 64 && above - below > 0; ++step) {
                const long double middle = below + (above - below) / 2;
                if (middle <= below || middle >= above)
                    break;
                (CategoryOfValue(middle) == current.category ? below : above) = middle;
            }
            const double edge = static_cast<double>(below + (above - below) / 2);
            current.to = edge;
            stripes.push_back(current);
            current = TBandStripe{edge, high, category};
        }
        previous = x;
    }
    current.to = high;
    stripes.push_back(current);
    return stripes;
}

namespace {

std::optional<TTrend> FitTrend(const std::vector<const THistoryPoint*>& recent)
{
    TTrend trend;
    trend.from = recent.front()->date;
    trend.to = recent.back()->date;
    trend.count = static_cast<int>(recent.size());
    // Days are counted from the first record, so the sums stay small.
    const auto day = [&trend](const THistoryPoint* point) {
        return static_cast<long double>((point->date - trend.from).count());
    };
    long double meanX = 0;
    long double meanY = 0;
    for (const THistoryPoint* point : recent) {
        meanX += day(point);
        meanY += point->value;
    }
    meanX /= trend.count;
    meanY /= trend.count;
    long double sxy = 0;
    long double sxx = 0;
    for (const THistoryPoint* point : recent) {
        const long double dx = day(point) - meanX;
        sxy += dx * (point->value - meanY);
        sxx += dx * dx;
    }
    const long double slope = sxy / sxx; // sxx > 0: the records span two weeks
    trend.slopePerDay = static_cast<double>(slope);
    trend.valueAtFrom = static_cast<double>(meanY - slope * meanX);
    if (!std::isfinite(trend.slopePerDay) || !std::isfinite(trend.valueAtFrom))
        return std::nullopt;
    return trend;
}

} // namespace

TBmiHistory BuildHistory(const std::vector<TMeasurement>& measurements, TDay today)
{
    TBmiHistory history;
    history.points.reserve(measurements.size());
    for (std::size_t i = 0; i < measurements.size(); ++i)
        history.points.push_back(
            {measurements[i].date, measurements[i].value, CategoryOfValue(measurements[i].value), i});
    std::stable_sort(history.points.begin(), history.points.end(),
                     [](const THistoryPoint& a, const THistoryPoint& b) { return a.date < b.date; });

    std::vector<const THistoryPoint*> recent;
    for (const THistoryPoint& point : history.points) {
        const auto age = (today - point.date).count();
        if (age >= 0 && age < kTrendDays)
            recent.push_back(&point);
    }
    history.recentRecords = static_cast<int>(recent.size());
    if (!recent.empty())
        history.recentSpanDays = static_cast<int>((recent.back()->date - recent.front()->date).count());
    if (history.recentRecords >= kTrendMinimumRecords && history.recentSpanDays >= kTrendMinimumSpanDays)
        history.trend = FitTrend(recent);
    return history;
}

std::optional<TDay> PeriodStart(THistoryPeriod period, TDay today)
{
    using namespace std::chrono;
    const year_month_day date{today};
    year_month_day start = date;
    switch (period) {
    case THistoryPeriod::ThreeMonths:
        start = date - months{3};
        break;
    case THistoryPeriod::Year:
        start = date - years{1};
        break;
    case THistoryPeriod::FiveYears:
        start = date - years{5};
        break;
    case THistoryPeriod::All:
        return std::nullopt;
    }
    if (!start.ok())
        start = start.year() / start.month() / last;
    return sys_days{start};
}

TBmiHistory HistorySince(const TBmiHistory& history, std::optional<TDay> from)
{
    if (!from)
        return history;
    TBmiHistory since = history;
    since.points.clear();
    for (const THistoryPoint& point : history.points)
        if (point.date >= *from)
            since.points.push_back(point);
    return since;
}
