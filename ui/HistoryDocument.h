#pragma once

#include "BmiHistory.h"
#include "FormatSettings.h"

#include <QDate>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// The history on paper, for a doctor's visit: A4 pages with a title naming
// the person, the summary, the chart and a table of every record (date,
// value, band) that continues onto further pages, each page numbered in its
// footer. Laid out in units of 1/96 inch, whatever the device.
// What a report is about.
struct THistoryReport {
    QString fileName;   // the log file
    QString personName; // as its header names the person; may be empty
    TBmiHistory history;
    int unreadableLines = 0;
};

class THistoryDocument {
public:
    THistoryDocument(THistoryReport report, TFormatSettings fs, QDate printed);

    // "Vývoj BMI – Jan Novák", or the file's name when the header names
    // no one.
    QString Title() const;

    // Lays the pages out for a printable area of that size.
    void Layout(const QSizeF& area);
    int PageCount() const { return m_pageCount; }
    // Paints one page (1-based) with the painter's origin at the printable
    // area's corner and one unit per 1/96 inch.
    void PaintPage(QPainter& painter, int page) const;

    // Paints the pages from `first` to `last` (1-based, inclusive) on a
    // device whose page size and margins are set, laying the pages out for
    // its printable area first. False when painting could not begin.
    bool Paint(QPagedPaintDevice& device, int first, int last);

private:
    qreal RowHeight() const;
    int FirstRowOfPage(int page) const;

    THistoryReport m_report;
    TFormatSettings m_fs;
    QDate m_printed;
    QSizeF m_area;
    qreal m_firstTableTop = 0;
    int m_rowsOnFirstPage = 0;
    int m_rowsPerPage = 0;
    int m_pageCount = 1;
};

// A4, portrait, 15 mm margins.
QPageLayout HistoryPageLayout();

// Writes the whole document as an A4 PDF file, replacing the file only once
// all of it is written (WriteExportFile). Throws std::runtime_error with the
// reason, a Czech clause, when the file cannot be written.
void WriteHistoryPdf(THistoryDocument& document, const QString& path);
