/*
 * Reduces many chart points to what each screen column needs for drawing. PointsPerColumn groups
 * consecutive drawable points by the whole part of their x. LineThroughColumns picks at most four
 * indices per run, and StretchesPerColumn splits each run's sorted values where they lie more than
 * gap apart.
 */
#include "ChartColumns.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond the range of a long lies no pixel of any screen or page.
bool Drawable(double x, double value) { return std::isfinite(x) && std::isfinite(value) && std::fabs(x) <= 1e15; }

} // namespace

std::vector<TColumnPoints> PointsPerColumn(const std::vector<double>& x, const std::vector<double>& value)
{
    std::vector<TColumnPoints> columns;
    const std::size_t count = std::min(x.size(), value.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!Drawable(x[i], value[i]))
            continue;
        // Only consecutive points share a run, so a column reached again after another one starts
        // a new entry. On ties, the earliest index stays lowest or highest.
        const long column = static_cast<long>(std::floor(x[i]));
        if (columns.empty() || columns.back().column != column) {
            columns.push_back(TColumnPoints{column, i, i, i, i, 1});
            continue;
        }
        TColumnPoints& run = columns.back();
        run.last = i;
        ++run.count;
        if (value[i] < value[run.lowest])
            run.lowest = i;
        if (value[i] > value[run.highest])
            run.highest = i;
    }
    return columns;
}

std::vector<std::size_t> LineThroughColumns(const std::vector<TColumnPoints>& columns)
{
    std::vector<std::size_t> through;
    through.reserve(columns.size() * 4);
    for (const TColumnPoints& run : columns) {
        // For first 3, highest 4, lowest 5 and last 6 this gives 3, 4, 5, 6. Skipping repeats
        // reduces a single-point run to its one index.
        std::size_t points[] = {run.first, std::min(run.lowest, run.highest), std::max(run.lowest, run.highest),
                                run.last};
        for (const std::size_t point : points)
            if (through.empty() || through.back() != point)
                through.push_back(point);
    }
    return through;
}

std::vector<TColumnStretch> StretchesPerColumn(const std::vector<double>& x, const std::vector<double>& value,
                                               double gap)
{
    std::vector<TColumnStretch> stretches;
    std::vector<double> values;
    for (const TColumnPoints& run : PointsPerColumn(x, value)) {
        values.clear();
        // Undrawable points may lie between a run's first and last index, so each is tested again.
        for (std::size_t i = run.first; i <= run.last; ++i)
            if (Drawable(x[i], value[i]))
                values.push_back(value[i]);
        std::sort(values.begin(), values.end());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // With gap 2, values 1, 2 and 5 give stretches 1 to 2 (count 2) and 5 to 5 (count 1).
            // A NaN gap splits every value.
            if (i == 0 || !(values[i] - values[i - 1] <= gap))
                stretches.push_back(TColumnStretch{run.column, values[i], values[i], 0});
            stretches.back().high = values[i];
            ++stretches.back().count;
        }
    }
    return stretches;
}
