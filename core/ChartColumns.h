#pragma once

#include <cstddef>
#include <vector>

// A chart of many more records than its plot has columns of pixels shows,
// in each column, no more than where its points begin and end and how far
// up and down they reach. Drawing that much, and nothing more, keeps the
// time a chart takes to the width of its plot, not the length of its
// history.

// What falls into one column of pixels: a run of consecutive points whose x
// rounds down to the same pixel.
struct TColumnPoints {
    long column = 0;         // the pixel column
    std::size_t first = 0;   // indices of the run's first and last point
    std::size_t last = 0;
    std::size_t lowest = 0;  // of the least and the greatest value (the
    std::size_t highest = 0; // first of equal ones)
    std::size_t count = 0;   // the points in the run
};

// The runs of points, in order. `x` (in pixels, left to right for a chart
// in date order) and `value` hold one entry per point; points whose x or
// value is not a finite number are left out.
std::vector<TColumnPoints> PointsPerColumn(const std::vector<double>& x, const std::vector<double>& value);

// The points a line through all the points may be drawn through instead:
// per run its first, lowest, highest and last point, in the line's order
// and each once. A line one pixel wide looks the same either way.
std::vector<std::size_t> LineThroughColumns(const std::vector<TColumnPoints>& columns);

// Where in a column the values of a cloud of points lie: a stretch from the
// least to the greatest value of points whose values lie no more than
// `gap` apart, one after the other. Two clusters of values are two
// stretches, however many points each holds.
struct TColumnStretch {
    long column = 0;
    double low = 0;
    double high = 0;
    std::size_t count = 0; // the points in the stretch
};

// The stretches per run of PointsPerColumn(), lowest first within a run.
std::vector<TColumnStretch> StretchesPerColumn(const std::vector<double>& x, const std::vector<double>& value,
                                               double gap);
