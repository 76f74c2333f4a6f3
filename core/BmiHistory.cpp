/*
 * Turns a list of saved BMI measurements into a date-ordered history and derives from it the
 * figures that charts and windows show. BuildHistory sorts the records and keeps only plausible
 * values for the least-squares trend of the last 90 days, the daily means, the smoothed trend and
 * the pace, storing all of it in one TBmiHistory. MonthlyStatistics, LastPlausiblePoint and
 * OutOfRangeCount read that history's date-ordered points, and HistorySince trims them to a period
 * whose first day PeriodStart gives. BandStripes needs no history: it splits a value range
 * wherever CategoryOfValue changes its answer.
 */
#include "BmiHistory.h"

#include <algorithm>
#include <cmath>

std::vector<TBandStripe> BandStripes(double low, double high)
{
    std::vector<TBandStripe> stripes;
    // Non-finite bounds give no stripes, and reversed bounds are swapped; when low equals high,
    // one stripe of zero width is returned.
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
    // The scan covers whole tenths strictly above the clamped low, up to the clamped high. For low
    // 18.43 and high 18.71, first is 184 and last is 188, so 18.5, 18.6 and 18.7 are tested, and
    // 18.8 ends the loop because it reaches high.
    const long double first = std::floor(std::clamp<long double>(low, -kScanLimit, kScanLimit) * 10);
    const long double last = std::ceil(std::clamp<long double>(high, -kScanLimit, kScanLimit) * 10);
    TBandStripe current{low, high, CategoryOfValue(low)};
    long double previous = low;
    for (long double tenth = first + 1; tenth <= last; ++tenth) {
        const long double x = tenth / 10;
        // Tenths at or below low only occur when low lies above the clamp of 1000, and no edge may
        // be placed below the stripe's start.
        if (x <= previous)
            continue;
        if (x >= high)
            break;
        const TBmiCategory category = CategoryOfValue(x);
        if (category != current.category) {
            long double below = previous;
            long double above = x;
            // Halving moves below while the middle still has the current band and moves above
            // otherwise. It stops after 64 steps or once no long double lies strictly between the
            // two, and the edge is their midpoint, narrowed to double.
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

// Expects a non-empty, date-ordered list whose dates are not all equal. BuildHistory only calls it
// with at least five records spanning fourteen days or more.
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
    // Days are counted from the first record, so the intercept is the value on that day. Records
    // of 20 on day 0 and 21 on day 14 give means 7 and 20.5, a slope of 1/14 and a valueAtFrom of
    // 20.
    trend.valueAtFrom = static_cast<double>(meanY - slope * meanX);
    // A slope or intercept that overflows a double yields no trend at all.
    if (!std::isfinite(trend.slopePerDay) || !std::isfinite(trend.valueAtFrom))
        return std::nullopt;
    return trend;
}

} // namespace

namespace {

std::optional<TPace> RecentPace(const std::vector<TDayValue>& dailyMeans, TDay today)
{
    std::vector<TDayValue> recent;
    for (const TDayValue& day : dailyMeans) {
        const auto age = (today - day.date).count();
        if (age >= 0 && age < kPaceDays)
            recent.push_back(day);
    }
    // The size test runs first, so front() and back() are only read on a non-empty list. Ages from
    // 0 to 55 are kept, and future days are dropped.
    if (static_cast<int>(recent.size()) < kPaceMinimumDays
        || (recent.back().date - recent.front().date).count() < kPaceMinimumSpanDays)
        return std::nullopt;
    const std::optional<TRobustSlope> slope = TheilSenSlope(recent);
    if (!slope)
        return std::nullopt;
    return TPace{recent.front().date, recent.back().date, static_cast<int>(recent.size()), *slope};
}

} // namespace

TBmiHistory BuildHistory(const std::vector<TMeasurement>& measurements, TDay today)
{
    TBmiHistory history;
    history.today = today;
    history.points.reserve(measurements.size());
    // source keeps each point's index in measurements before sorting, and the stable sort keeps
    // same-day records in their given order.
    for (std::size_t i = 0; i < measurements.size(); ++i)
        history.points.push_back(
            {measurements[i].date, measurements[i].value, CategoryOfValue(measurements[i].value), i});
    std::stable_sort(history.points.begin(), history.points.end(),
                     [](const THistoryPoint& a, const THistoryPoint& b) { return a.date < b.date; });

    // These point into history.points, which is not resized after the sort, so the pointers stay
    // valid while FitTrend reads them.
    std::vector<const THistoryPoint*> recent;
    std::vector<TDayValue> plausible;
    plausible.reserve(history.points.size());
    for (const THistoryPoint& point : history.points) {
        if (!IsPlausibleBmi(point.value))
            continue;
        plausible.push_back({point.date, point.value});
        const auto age = (today - point.date).count();
        // Records dated after today (negative age) and those 90 or more days old are left out of
        // the trend.
        if (age >= 0 && age < kTrendDays)
            recent.push_back(&point);
    }
    history.recentRecords = static_cast<int>(recent.size());
    if (!recent.empty())
        history.recentSpanDays = static_cast<int>((recent.back()->date - recent.front()->date).count());
    if (history.recentRecords >= kTrendMinimumRecords && history.recentSpanDays >= kTrendMinimumSpanDays)
        history.trend = FitTrend(recent);

    // Daily means, the smoothed trend and the pace use every plausible record, not only those of
    // the last 90 days.
    const std::vector<TDayValue> dailyMeans = DailyMeans(plausible);
    history.smoothed = SmoothedTrend(dailyMeans);
    history.pace = RecentPace(dailyMeans, today);
    return history;
}

int OutOfRangeCount(const TBmiHistory& history)
{
    return static_cast<int>(std::count_if(history.points.begin(), history.points.end(),
                                          [](const THistoryPoint& point) { return !IsPlausibleBmi(point.value); }));
}

const THistoryPoint* LastPlausiblePoint(const TBmiHistory& history)
{
    // The scan starts from the newest point, so among same-day records the last one given is
    // returned. The pointer is valid only while that history is unchanged.
    for (auto point = history.points.rbegin(); point != history.points.rend(); ++point)
        if (IsPlausibleBmi(point->value))
            return &*point;
    return nullptr;
}

std::vector<TMonthStatistics> MonthlyStatistics(const TBmiHistory& history)
{
    using namespace std::chrono;
    std::vector<TMonthStatistics> months;
    long double sum = 0;
    // Points are in date order, so each month's records are contiguous. A month's mean is finished
    // when the next month starts, or after the loop for the last month; values 20 and 22 give
    // count 2, minimum 20, maximum 22 and mean 21.
    for (const THistoryPoint& point : history.points) {
        if (!IsPlausibleBmi(point.value))
            continue;
        const year_month_day date{point.date};
        const year_month month = date.year() / date.month();
        if (months.empty() || months.back().month != month) {
            if (!months.empty())
                months.back().mean = static_cast<double>(sum / months.back().count);
            months.push_back({month, 0, point.value, 0, point.value});
            sum = 0;
        }
        TMonthStatistics& current = months.back();
        ++current.count;
        current.minimum = std::min(current.minimum, point.value);
        current.maximum = std::max(current.maximum, point.value);
        sum += point.value;
    }
    if (!months.empty())
        months.back().mean = static_cast<double>(sum / months.back().count);
    return months;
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
    // Subtracting months or years keeps the day number, so the 31st minus three months, or
    // February 29th minus a year, can name a day the month lacks; such a date becomes that month's
    // last day.
    if (!start.ok())
        start = start.year() / start.month() / last;
    return sys_days{start};
}

TBmiHistory HistorySince(const TBmiHistory& history, std::optional<TDay> from)
{
    if (!from)
        return history;
    // The copy keeps today, the trend, the pace and the recent counts of the full history. Each
    // point's source still indexes the original measurements.
    TBmiHistory since = history;
    since.points.clear();
    for (const THistoryPoint& point : history.points)
        if (point.date >= *from)
            since.points.push_back(point);
    since.smoothed.clear();
    for (const TSmoothedPoint& point : history.smoothed)
        if (point.date >= *from)
            since.smoothed.push_back(point);
    return since;
}
