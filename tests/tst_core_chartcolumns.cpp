/*
 * Checks how chart points are grouped into one-unit columns by the floor of x, which point indices
 * a line keeps to draw each column, and how the values in a column split into stretches. Described
 * turns each column run into one string, so a whole result compares in a single QCOMPARE. Each
 * data function fills QTest's column table for the test slot of the same name. Runs refer to
 * points by their index in the input vectors, so skipped points leave gaps in the indices instead
 * of renumbering them.
 */
#include "ChartColumns.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// A run as "column: first last lowest highest count".
QStringList Described(const std::vector<TColumnPoints>& columns)
{
    QStringList described;
    for (const TColumnPoints& c : columns)
        described << QStringLiteral("%1: %2 %3 %4 %5 %6")
                         .arg(c.column)
                         .arg(c.first)
                         .arg(c.last)
                         .arg(c.lowest)
                         .arg(c.highest)
                         .arg(c.count);
    return described;
}

} // namespace

class TestChartColumns : public QObject {
    Q_OBJECT

private slots:
    void pointsPerColumn_data();
    void pointsPerColumn();
    void lineThroughColumns_data();
    void lineThroughColumns();
    void aLineKeepsItsReach();
    void stretchesPerColumn_data();
    void stretchesPerColumn();
};

void TestChartColumns::pointsPerColumn_data()
{
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<std::vector<double>>("value");
    QTest::addColumn<QStringList>("columns");

    // NaN and infinity feed the last row, which shows that a point with a non-finite x or value is
    // skipped: from x {1.1, nan, 1.3, 1.4, inf} and values {4, 1, nan, 3, 2} only indices 0 and 3
    // remain, giving first 0, last 3, lowest 3 (value 3), highest 0 (value 4), count 2.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("none") << std::vector<double>{} << std::vector<double>{} << QStringList{};
    QTest::newRow("one") << std::vector<double>{7.5} << std::vector<double>{24.0} << QStringList{"7: 0 0 0 0 1"};
    QTest::newRow("one column, lowest in the middle")
        << std::vector<double>{3.1, 3.5, 3.9, 3.99} << std::vector<double>{25, 21, 27, 26}
        << QStringList{"3: 0 3 1 2 4"};
    // Columns come from the floor of x, so 4.0 opens column 4 and 5.0 opens column 5, while 3.999
    // stays in column 3.
    QTest::newRow("a pixel's edge belongs to the next")
        << std::vector<double>{3.999, 4.0, 4.5, 5.0} << std::vector<double>{1, 2, 3, 4}
        << QStringList{"3: 0 0 0 0 1", "4: 1 2 1 2 2", "5: 3 3 3 3 1"};
    // Flooring rather than truncating puts -0.5 and -0.1 in column -1, not in column 0.
    QTest::newRow("left of the origin") << std::vector<double>{-0.5, -0.1, 0.2} << std::vector<double>{5, 6, 7}
                                        << QStringList{"-1: 0 1 0 1 2", "0: 2 2 2 2 1"};
    // Ties pick the earliest index: values 5, 5, 9, 9 give lowest 0 and highest 2.
    QTest::newRow("equal values: the first of them") << std::vector<double>{2.1, 2.2, 2.3, 2.4}
                                                     << std::vector<double>{5, 5, 9, 9} << QStringList{"2: 0 3 0 2 4"};
    // Runs follow input order, not column number: coming back to column 1 after column 2 makes a
    // third run instead of extending the first.
    QTest::newRow("back to a column: a run of its own")
        << std::vector<double>{1.2, 2.5, 1.7} << std::vector<double>{1, 2, 3}
        << QStringList{"1: 0 0 0 0 1", "2: 1 1 1 1 1", "1: 2 2 2 2 1"};
    QTest::newRow("no numbers left out") << std::vector<double>{1.1, nan, 1.3, 1.4, inf}
                                         << std::vector<double>{4, 1, nan, 3, 2} << QStringList{"1: 0 3 3 0 2"};
}

void TestChartColumns::pointsPerColumn()
{
    QFETCH(std::vector<double>, x);
    QFETCH(std::vector<double>, value);
    QFETCH(QStringList, columns);
    // The runs are compared through Described, so all six fields of every run must match.
    QCOMPARE(Described(PointsPerColumn(x, value)), columns);
}

void TestChartColumns::lineThroughColumns_data()
{
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<std::vector<double>>("value");
    QTest::addColumn<std::vector<std::size_t>>("through");

    // Expected indices are ascending with no repeats; a column holding one point contributes just
    // that point.
    QTest::newRow("sparse: every point") << std::vector<double>{1.5, 3.5, 8.2} << std::vector<double>{1, 9, 4}
                                         << std::vector<std::size_t>{0, 1, 2};
    // All six points sit in column 5: first 0, highest 1 (value 8), lowest 3 (value 1), last 5;
    // they come out in index order, not in the order first, lowest, highest, last.
    QTest::newRow("highest before lowest") << std::vector<double>{5.0, 5.1, 5.2, 5.3, 5.4, 5.5}
                                           << std::vector<double>{3, 8, 4, 1, 5, 4}
                                           << std::vector<std::size_t>{0, 1, 3, 5};
    // An extreme that is also the first or last point is kept once: column 0 gives 0 (first and
    // lowest) and 2 (last and highest), column 1 gives 3 and 4.
    QTest::newRow("first is lowest, last is highest") << std::vector<double>{0.1, 0.2, 0.3, 1.1, 1.2}
                                                      << std::vector<double>{1, 2, 3, 7, 6}
                                                      << std::vector<std::size_t>{0, 2, 3, 4};
}

void TestChartColumns::lineThroughColumns()
{
    QFETCH(std::vector<double>, x);
    QFETCH(std::vector<double>, value);
    QFETCH(std::vector<std::size_t>, through);
    QCOMPARE(LineThroughColumns(PointsPerColumn(x, value)), through);
}

// Many points to a column: at most four are kept per column, and in each
// column the line still reaches as far up and down, and enters and leaves
// where it did.
void TestChartColumns::aLineKeepsItsReach()
{
    // x rises from 10 to just under 610 in steps of 600/36500, so the 36500 points fall into
    // columns 10 to 609, about 61 points each.
    std::vector<double> x;
    std::vector<double> value;
    for (int i = 0; i < 36500; ++i) {
        x.push_back(10 + i * 600.0 / 36500);
        // A slow sine with a period of about 1885 points plus a jitter of 0 to 1.2 from i * 7919 %
        // 13; the product stays below 2.9e8 and fits in an int.
        value.push_back(25 + 5 * std::sin(i / 300.0) + (i * 7919 % 13) / 10.0);
    }
    const std::vector<TColumnPoints> columns = PointsPerColumn(x, value);
    // Exactly 600 runs means each column forms a single run, as x only grows.
    QCOMPARE(columns.size(), std::size_t(600));
    const std::vector<std::size_t> through = LineThroughColumns(columns);
    // Four indices per column is the ceiling: first, last, lowest and highest.
    QVERIFY(through.size() <= 4 * columns.size());
    // Each run is checked against a brute-force scan of its index range: every point lies in the
    // run's column, and lowest and highest hold the true minimum and maximum values.
    for (const TColumnPoints& run : columns) {
        double low = value[run.first];
        double high = low;
        for (std::size_t i = run.first; i <= run.last; ++i) {
            QCOMPARE(long(std::floor(x[i])), run.column);
            low = std::min(low, value[i]);
            high = std::max(high, value[i]);
        }
        QCOMPARE(value[run.lowest], low);
        QCOMPARE(value[run.highest], high);
        // The binary searches rely on the ascending order of through that the final check
        // confirms.
        QVERIFY(std::binary_search(through.begin(), through.end(), run.first));
        QVERIFY(std::binary_search(through.begin(), through.end(), run.last));
    }
    QVERIFY(std::is_sorted(through.begin(), through.end()));
}

void TestChartColumns::stretchesPerColumn_data()
{
    QTest::addColumn<std::vector<double>>("x");
    QTest::addColumn<std::vector<double>>("value");
    QTest::addColumn<double>("gap");
    QTest::addColumn<QStringList>("stretches"); // "column: low-high count"

    // A single point makes a stretch of zero width.
    QTest::newRow("one point") << std::vector<double>{4.5} << std::vector<double>{22} << 0.5
                               << QStringList{"4: 22-22 1"};
    // Values in a column are grouped whatever their input order: 19 and 19.25 join, 30.75 and 31
    // join, and the 11.5 between the two groups exceeds 0.5; stretches are listed from the lowest
    // up.
    QTest::newRow("two clusters, in any order") << std::vector<double>{5.1, 5.3, 5.5, 5.7}
                                                << std::vector<double>{19, 31, 19.25, 30.75} << 0.5
                                                << QStringList{"5: 19-19.25 2", "5: 30.75-31 2"};
    // Sorted, the values 20, 21, 22 lie exactly 1.0 apart, the allowed gap, so a gap equal to the
    // limit still joins them into one stretch.
    QTest::newRow("a gap no wider than allowed joins") << std::vector<double>{1.0, 1.2, 1.4}
                                                       << std::vector<double>{21, 20, 22} << 1.0
                                                       << QStringList{"1: 20-22 3"};
    // Equal values in different columns stay separate stretches, listed column by column.
    QTest::newRow("each column apart") << std::vector<double>{1.5, 1.6, 2.5, 2.6}
                                       << std::vector<double>{20, 20.25, 20, 20.25} << 0.5
                                       << QStringList{"1: 20-20.25 2", "2: 20-20.25 2"};
}

void TestChartColumns::stretchesPerColumn()
{
    QFETCH(std::vector<double>, x);
    QFETCH(std::vector<double>, value);
    QFETCH(double, gap);
    QFETCH(QStringList, stretches);
    QStringList described;
    // Each stretch is rendered as "column: low-high count" to match the expected list.
    for (const TColumnStretch& s : StretchesPerColumn(x, value, gap))
        described << QStringLiteral("%1: %2-%3 %4").arg(s.column).arg(s.low).arg(s.high).arg(s.count);
    QCOMPARE(described, stretches);
}

QTEST_APPLESS_MAIN(TestChartColumns)
#include "tst_core_chartcolumns.moc"
