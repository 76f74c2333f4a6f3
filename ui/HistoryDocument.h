#pragma once

#include "BmiHistory.h"
#include "FormatSettings.h"

#include <QDate>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The history on paper, for a doctor who has a minute: A4 pages, the first
// with the person, the period, the last value and its band, the change, the
// trend, the goal with its forecast and the chart; then the records, one row
// each when they are few and otherwise a row per month (count, lowest, mean,
// highest), with every record after that only when asked for, two columns to
// a page. Each page is numbered in its footer. Laid out in units of 1/96
// inch, whatever the device.

// What a report is about.
struct THistoryReport {
    QString fileName;   // the log file
    QString personName; // as its header names the person; may be empty
    TBmiHistory history;
    int unreadableLines = 0;
    THistoryPeriod period = THistoryPeriod::All;
    std::optional<double> goal;
};

// Up to this many records the report lists them one by one.
constexpr int kRecordRowsLimit = 60;

class THistoryDocument {
public:
    THistoryDocument(THistoryReport report, TFormatSettings fs, QDate printed, bool allRecords = false);

    // "Vývoj BMI – Jan Novák", or the file's name when the header names
    // no one.
    QString Title() const;
    // Whether every record is listed: few of them, or asked for.
    bool ListsEveryRecord() const;

    // Lays the pages out for a printable area of that size.
    void Layout(const QSizeF& area);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // Paints one page (1-based) with the painter's origin at the printable
    // area's corner and one unit per 1/96 inch.
    void PaintPage(QPainter& painter, int page) const;

    // Paints the pages from `first` to `last` (1-based, inclusive) on a
    // device whose page size and margins are set, laying the pages out for
    // its printable area first. False when painting could not begin.
    bool Paint(QPagedPaintDevice& device, int first, int last);

private:
    enum class TTable { Records, Months };
    // Rows [first, first + count) of a table on one page, from `top` down,
    // in `columns` blocks side by side; the table's heading above the
    // first of them.
    struct TSlice {
        TTable table;
        int first = 0;
        int count = 0;
        qreal top = 0;
        int columns = 1;
        bool heading = false;
    };
    struct TPage {
        std::vector<TSlice> slices;
    };

    QStringList FactLines() const;
    qreal RowHeight() const;
    qreal FirstPageTableTop() const;
    void PlaceTable(TTable table, int rows, qreal& y);
    void PaintFirstPageHead(QPainter& painter) const;
    void PaintSlice(QPainter& painter, const TSlice& slice) const;
    void PaintRecordRow(QPainter& painter, int index, const QRectF& row) const;
    void PaintMonthRow(QPainter& painter, int index, const QRectF& row) const;
    void PaintFooter(QPainter& painter, int page) const;

    THistoryReport m_report;
    TFormatSettings m_fs;
    QDate m_printed;
    bool m_allRecords = false;
    std::vector<TMonthStatistics> m_months;
    QSizeF m_area;
    qreal m_chartTop = 0;
    qreal m_chartHeight = 0;
    std::vector<TPage> m_pages;
};

// A4, portrait, 15 mm margins.
QPageLayout HistoryPageLayout();

// Writes the whole document as an A4 PDF file, replacing the file only once
// all of it is written (WriteExportFile). Throws std::runtime_error with the
// reason, a Czech clause, when the file cannot be written.
void WriteHistoryPdf(THistoryDocument& document, const QString& path);
