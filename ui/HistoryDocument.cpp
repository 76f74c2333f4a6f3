/*
 * Lays out and paints the printed BMI history report, on any paged device and as a PDF file. The
 * constructor works out the monthly statistics and a first layout for A4. Paint lays the pages out
 * again for the device's printable area, then paints each requested page through PaintPage.
 * PaintPage draws the head and chart on page 1, then the table slices placed by Layout and
 * PlaceTable, then the footer. Layout must run before PaintPage, because m_pages, m_chartTop and
 * m_chartHeight come from it and the footer's page total reads m_pages. All measures are in units
 * of 1/96 inch.
 */
#include "HistoryDocument.h"

#include "Controls.h"
#include "ExportFile.h"
#include "HistoryChart.h"
#include "HistoryText.h"
#include "QtDate.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

// Each font is built again on every call, and LineHeight measures it with QFontMetricsF, so the
// layout and the painting work from the same heights.
QFont TitleFont() { return PixelFont(22, true); }
QFont TextFont() { return PixelFont(13); }
QFont HeadingFont() { return PixelFont(13, true); }
QFont TableFont() { return PixelFont(12); }
QFont TableHeaderFont() { return PixelFont(12, true); }
QFont FooterFont() { return PixelFont(10); }
QFont ChartFont() { return PixelFont(11); }

qreal LineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

const QColor kInk(30, 30, 30);
const QColor kGrey(90, 90, 90);

// The records table: two blocks side by side, each with these columns.
constexpr int kRecordColumns = 2;
// kColumnGap separates the two record blocks. kRecordValueEnd is where the left-aligned date's
// rectangle and the right-aligned BMI cell both end, counted from the block's left edge, and the
// band swatch starts at kRecordBand. Each monthly number i is right-aligned in a rectangle running
// from the row's left edge to kMonthNumberEnds[i], so the four columns end at 230, 320, 410 and
// 500.
constexpr qreal kColumnGap = 24;
constexpr qreal kRecordValueEnd = 130;
constexpr qreal kRecordBand = 150;
// The monthly table: the month, then numbers right-aligned at these ends.
constexpr qreal kMonthNumberEnds[] = {230, 320, 410, 500};

} // namespace

QPageLayout HistoryPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

THistoryDocument::THistoryDocument(THistoryReport report, TFormatSettings fs, QDate printed, bool allRecords)
    : m_report(std::move(report)), m_fs(std::move(fs)), m_printed(printed), m_allRecords(allRecords)
{
    m_months = MonthlyStatistics(m_report.history);
    // A4 in 1/96 inch, until a device says otherwise.
    Layout(HistoryPageLayout().paintRect(QPageLayout::Inch).size() * 96);
}

QString THistoryDocument::Title() const
{
    const QString& name = m_report.personName;
    return QStringLiteral("Vývoj BMI – ") + (name.isEmpty() ? m_report.fileName : name);
}

// With the limit of 60, a history of 60 records is always listed one per row; one of 61 records is
// listed only when m_allRecords was set at construction.
bool THistoryDocument::ListsEveryRecord() const
{
    return m_allRecords || static_cast<int>(m_report.history.points.size()) <= kRecordRowsLimit;
}

// The table font's line height plus 5 units of padding; PlaceTable and PaintSlice both use it, so
// where rows are placed and where they are painted agree.
qreal THistoryDocument::RowHeight() const { return LineHeight(TableFont()) + 5; }

// The period line appears only when there are records, and the summary lines follow in a fixed
// order with empty ones dropped. So the number of lines, which Layout uses to place the chart,
// depends on the report's content.
QStringList THistoryDocument::FactLines() const
{
    QStringList lines;
    const TBmiHistory& history = m_report.history;
    if (!history.points.empty())
        lines << QStringLiteral("Období: %1, záznamy od %2 do %3")
                     .arg(PeriodName(m_report.period), DateText(history.points.front().date, m_fs),
                          DateText(history.points.back().date, m_fs));
    const THistorySummary summary = SummarizeHistory(history, m_report.unreadableLines, m_report.goal, m_fs);
    for (const QString& line :
         {summary.lastValue, summary.changes, summary.trend, summary.goal, summary.count, summary.unreadable})
        if (!line.isEmpty())
            lines << line;
    return lines;
}

// The tables on page 1 start 18 units below the chart.
qreal THistoryDocument::FirstPageTableTop() const { return m_chartTop + m_chartHeight + 18; }

void THistoryDocument::Layout(const QSizeF& area)
{
    m_area = area;
    m_pages.assign(1, TPage{});
    // Each layout starts again from one empty page. The chart is placed below the title, the file
    // line and the fact lines, with the same gaps PaintFirstPageHead draws with: 4 after the
    // title, 12 after the file line and 12 after the facts.
    m_chartTop = LineHeight(TitleFont()) + 4 + LineHeight(TextFont()) + 12
                 + FactLines().size() * LineHeight(TextFont()) + 12;
    // The chart takes 34% of the area's height, kept between 160 and 380 units; for the A4 height
    // of about 1009 units that is about 343.
    m_chartHeight = std::clamp(area.height() * 0.34, 160.0, 380.0);
    qreal y = FirstPageTableTop();
    const int records = static_cast<int>(m_report.history.points.size());
    // Up to kRecordRowsLimit records, the record table follows the chart directly and no monthly
    // table is made, so m_allRecords changes nothing.
    if (records <= kRecordRowsLimit) {
        PlaceTable(TTable::Records, records, y);
        return;
    }
    // Longer histories get the monthly table on page 1 instead. The full record list, when it is
    // asked for, starts at the top of a new page.
    PlaceTable(TTable::Months, static_cast<int>(m_months.size()), y);
    if (m_allRecords) {
        m_pages.push_back(TPage{});
        y = 0;
        PlaceTable(TTable::Records, records, y);
    }
}

// Splits a table's rows into slices, at most one per page, and moves y down past them. The first
// slice carries the heading and every slice its row of column titles; a records slice fills two
// columns. Whenever rows are left over, a new page follows with y at 0.
void THistoryDocument::PlaceTable(TTable table, int rows, qreal& y)
{
    const qreal row = RowHeight();
    const qreal headingHeight = LineHeight(HeadingFont()) + 4;
    // The table must end above the footer: the footer text's height plus 14 units, which leaves
    // room for the rule PaintFooter draws 4 units above its text.
    const qreal bottom = m_area.height() - LineHeight(FooterFont()) - 14;
    const int columns = table == TTable::Records ? kRecordColumns : 1;
    bool heading = true;
    for (int first = 0; first < rows;) {
        const qreal head = (heading ? headingHeight : 0) + row;
        // This is how many whole rows fit below y after the heading and the title row. A page is
        // skipped only when y > 0, so on a fresh page the slice stays, and max with 1 keeps at
        // least one row per slice so the loop always moves on.
        int perColumn = static_cast<int>(std::floor((bottom - y - head) / row));
        // A table does not start with a row or two at the foot of a page.
        if (perColumn < 3 && y > 0) {
            m_pages.push_back(TPage{});
            y = 0;
            continue;
        }
        perColumn = std::max(perColumn, 1);
        // For example, 100 records with perColumn 40 give a slice of 80 rows, 40 in each column,
        // and the next page takes the remaining 20.
        const int count = std::min(rows - first, perColumn * columns);
        m_pages.back().slices.push_back(TSlice{table, first, count, y, columns, heading});
        // y moves down by the head, by the rows of the first (longer) column rounded up, and by a
        // 14-unit gap; after the last slice it leaves the caller's y below the table.
        y += head + ((count + columns - 1) / columns) * row + 14;
        first += count;
        heading = false;
        if (first < rows) {
            m_pages.push_back(TPage{});
            y = 0;
        }
    }
}

// This uses the same gaps Layout assumed when it worked out m_chartTop, so a change of font or
// spacing here has to be made there as well.
void THistoryDocument::PaintFirstPageHead(QPainter& painter) const
{
    const qreal width = m_area.width();
    qreal y = 0;
    painter.setFont(TitleFont());
    painter.setPen(kInk);
    painter.drawText(QRectF(0, y, width, LineHeight(TitleFont())), Qt::AlignLeft | Qt::AlignVCenter, Title());
    y += LineHeight(TitleFont()) + 4;
    painter.setFont(TextFont());
    painter.setPen(kGrey);
    painter.drawText(QRectF(0, y, width, LineHeight(TextFont())), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Soubor %1, vytištěno %2").arg(m_report.fileName, QShortDate(m_printed, m_fs)));
    y += LineHeight(TextFont()) + 12;
    painter.setPen(kInk);
    for (const QString& line : FactLines()) {
        painter.drawText(QRectF(0, y, width, LineHeight(TextFont())), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += LineHeight(TextFont());
    }
    // The chart is drawn only when there are records, since PaintChart needs at least one; its
    // frame is worked out from the area Layout reserved.
    if (!m_report.history.points.empty()) {
        painter.setFont(ChartFont());
        const QRectF area(0, m_chartTop, width, m_chartHeight);
        PaintChart(painter, ChartFrame(m_report.history, area, ChartFont(), m_fs, m_report.goal), m_report.history,
                   m_fs);
    }
}

void THistoryDocument::PaintRecordRow(QPainter& painter, int index, const QRectF& row) const
{
    const THistoryPoint& point = m_report.history.points[static_cast<std::size_t>(index)];
    const qreal x = row.left();
    painter.setPen(kInk);
    painter.drawText(QRectF(x + 4, row.top(), kRecordValueEnd, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     DateText(point.date, m_fs));
    painter.drawText(QRectF(x, row.top(), kRecordValueEnd, row.height()), Qt::AlignRight | Qt::AlignVCenter,
                     OneDecimalText(point.value, m_fs));
    // A value outside the plausible BMI range gets no band swatch, and a fixed text takes the
    // place of its band name.
    const bool plausible = IsPlausibleBmi(point.value);
    // The swatch is 45% of the row's height and centred vertically; the band text starts 6 units
    // to its right.
    const qreal swatch = row.height() * 0.45;
    if (plausible)
        painter.fillRect(QRectF(x + kRecordBand, row.top() + (row.height() - swatch) / 2, swatch, swatch),
                         BandColor(point.category));
    painter.drawText(QRectF(x + kRecordBand + swatch + 6, row.top(), row.right() - x - kRecordBand - swatch - 6,
                            row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     plausible ? BandName(point.category) : QStringLiteral("mimo rozsah"));
}

void THistoryDocument::PaintMonthRow(QPainter& painter, int index, const QRectF& row) const
{
    const TMonthStatistics& month = m_months[static_cast<std::size_t>(index)];
    const QString cells[] = {QString::number(month.count), OneDecimalText(month.minimum, m_fs),
                             OneDecimalText(month.mean, m_fs), OneDecimalText(month.maximum, m_fs)};
    painter.setPen(kInk);
    painter.drawText(QRectF(row.left() + 4, row.top(), kMonthNumberEnds[0], row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, MonthText(month.month));
    for (std::size_t i = 0; i < std::size(cells); ++i)
        painter.drawText(QRectF(row.left(), row.top(), kMonthNumberEnds[i], row.height()),
                         Qt::AlignRight | Qt::AlignVCenter, cells[i]);
}

void THistoryDocument::PaintSlice(QPainter& painter, const TSlice& slice) const
{
    const qreal width = m_area.width();
    const qreal row = RowHeight();
    qreal y = slice.top;
    if (slice.heading) {
        // Above kRecordRowsLimit the record list follows the monthly table on its own pages, so
        // its heading differs from the short history's.
        const bool appended = static_cast<int>(m_report.history.points.size()) > kRecordRowsLimit;
        const QString heading = slice.table == TTable::Months ? QStringLiteral("Přehled po měsících")
                                : appended                    ? QStringLiteral("Všechny záznamy")
                                                              : QStringLiteral("Záznamy");
        painter.setFont(HeadingFont());
        painter.setPen(kInk);
        painter.drawText(QRectF(0, y, width, LineHeight(HeadingFont())), Qt::AlignLeft | Qt::AlignVCenter, heading);
        y += LineHeight(HeadingFont()) + 4;
    }
    // The blocks share the width less the gaps, and rows fill the first block before the second,
    // with perColumn rounded up so the first block is the longer. For example, 81 rows in 2 blocks
    // give 41 and 40.
    const qreal blockWidth = (width - (slice.columns - 1) * kColumnGap) / slice.columns;
    const int perColumn = (slice.count + slice.columns - 1) / slice.columns;
    for (int column = 0; column < slice.columns; ++column) {
        const int first = slice.first + column * perColumn;
        const int last = std::min(slice.first + slice.count, first + perColumn);
        // A later block with no rows ends the loop: for one row in two columns, column 1 gets
        // first equal to last.
        if (first >= last)
            break;
        const qreal x = column * (blockWidth + kColumnGap);
        qreal rowTop = y;
        // The column titles, repeated over every block on every page.
        painter.setFont(TableHeaderFont());
        painter.setPen(kInk);
        if (slice.table == TTable::Records) {
            painter.drawText(QRectF(x + 4, rowTop, kRecordValueEnd, row), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Datum"));
            painter.drawText(QRectF(x, rowTop, kRecordValueEnd, row), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("BMI"));
            painter.drawText(QRectF(x + kRecordBand, rowTop, blockWidth - kRecordBand, row),
                             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pásmo"));
        } else {
            const QString titles[] = {QStringLiteral("Záznamů"), QStringLiteral("Nejnižší"), QStringLiteral("Průměr"),
                                      QStringLiteral("Nejvyšší")};
            painter.drawText(QRectF(x + 4, rowTop, kMonthNumberEnds[0], row), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Měsíc"));
            for (std::size_t i = 0; i < std::size(titles); ++i)
                painter.drawText(QRectF(x, rowTop, kMonthNumberEnds[i], row), Qt::AlignRight | Qt::AlignVCenter,
                                 titles[i]);
        }
        rowTop += row;
        painter.setPen(QPen(QColor(120, 120, 120), 0.8));
        painter.drawLine(QPointF(x, rowTop), QPointF(x + blockWidth, rowTop));
        painter.setFont(TableFont());
        for (int i = first; i < last; ++i) {
            const QRectF cell(x, rowTop, blockWidth, row);
            // Every second row is shaded, counted from the block's own first row, so each block
            // starts unshaded.
            if ((i - first) % 2 == 1)
                painter.fillRect(cell, QColor(244, 244, 244));
            if (slice.table == TTable::Records)
                PaintRecordRow(painter, i, cell);
            else
                PaintMonthRow(painter, i, cell);
            rowTop += row;
        }
    }
}

void THistoryDocument::PaintFooter(QPainter& painter, int page) const
{
    const qreal width = m_area.width();
    const qreal footer = LineHeight(FooterFont());
    // The footer text sits at the very bottom of the area, with a rule 4 units above it. The page
    // total comes from the current layout.
    const qreal footerTop = m_area.height() - footer;
    painter.setPen(QPen(QColor(160, 160, 160), 0.8));
    painter.drawLine(QPointF(0, footerTop - 4), QPointF(width, footerTop - 4));
    painter.setFont(FooterFont());
    painter.setPen(kGrey);
    painter.drawText(QRectF(0, footerTop, width, footer), Qt::AlignLeft | Qt::AlignVCenter, Title());
    painter.drawText(QRectF(0, footerTop, width, footer), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Strana %1 z %2").arg(page).arg(PageCount()));
}

void THistoryDocument::PaintPage(QPainter& painter, int page) const
{
    // Pages outside 1 to PageCount are ignored.
    if (page < 1 || page > PageCount())
        return;
    if (page == 1)
        PaintFirstPageHead(painter);
    for (const TSlice& slice : m_pages[static_cast<std::size_t>(page - 1)].slices)
        PaintSlice(painter, slice);
    PaintFooter(painter, page);
}

bool THistoryDocument::Paint(QPagedPaintDevice& device, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // One unit per 1/96 inch, as the layout is measured.
    const qreal scale = device.logicalDpiX() / 96.0;
    // The layout is made again for this device before painting, which is why Paint is not const.
    // The area is the device's size divided by its dpi over 96: at 1200 dpi the scale is 12.5, and
    // a width of about 8504 pixels becomes about 680 units.
    Layout(QSizeF(device.width() / scale, device.height() / scale));
    // The range is clamped to the laid-out pages, so INT_MAX means every page; when first ends up
    // beyond last, nothing is painted.
    first = std::max(first, 1);
    last = std::min(last, PageCount());
    for (int page = first; page <= last; ++page) {
        if (page != first)
            device.newPage();
        // Saving and restoring the painter around each page keeps the scale from piling up from
        // one page to the next.
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

void WriteHistoryPdf(THistoryDocument& document, const QString& path)
{
    // The PDF is made in memory and written in one go, so that a failure
    // (a full disk, a folder that takes no files) is seen and leaves no
    // half-written file behind.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is gone before the buffer's bytes are handed to
        // WriteExportFile.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(HistoryPageLayout());
        writer.setTitle(document.Title());
        writer.setCreator(QStringLiteral("Quoralix"));
        // A failed paint becomes an exception with a Czech message, and no file is written.
        if (!document.Paint(writer, 1, INT_MAX))
            throw std::runtime_error("PDF nelze vytvořit.");
    }
    WriteExportFile(path, buffer.data());
}
