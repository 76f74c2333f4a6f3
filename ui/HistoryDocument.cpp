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

QFont TitleFont() { return PixelFont(22, true); }
QFont TextFont() { return PixelFont(13); }
QFont TableFont() { return PixelFont(12); }
QFont TableHeaderFont() { return PixelFont(12, true); }
QFont FooterFont() { return PixelFont(10); }
QFont ChartFont() { return PixelFont(11); }

qreal LineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

constexpr qreal kDateColumn = 0;
constexpr qreal kValueColumnEnd = 200;
constexpr qreal kBandColumn = 240;

QStringList SummaryLines(const THistorySummary& summary)
{
    QStringList lines;
    for (const QString& line : {summary.lastValue, summary.changes, summary.trend, summary.count, summary.unreadable})
        if (!line.isEmpty())
            lines << line;
    return lines;
}

} // namespace

QPageLayout HistoryPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

THistoryDocument::THistoryDocument(THistoryReport report, TFormatSettings fs, QDate printed)
    : m_report(std::move(report)), m_fs(std::move(fs)), m_printed(printed)
{
    // A4 in 1/96 inch, until a device says otherwise.
    Layout(HistoryPageLayout().paintRect(QPageLayout::Inch).size() * 96);
}

QString THistoryDocument::Title() const
{
    const QString& name = m_report.personName;
    return QStringLiteral("Vývoj BMI – ") + (name.isEmpty() ? m_report.fileName : name);
}

qreal THistoryDocument::RowHeight() const { return LineHeight(TableFont()) + 5; }

void THistoryDocument::Layout(const QSizeF& area)
{
    m_area = area;
    qreal y = LineHeight(TitleFont()) + 4 + LineHeight(TextFont()) + 12;
    y += SummaryLines(SummarizeHistory(m_report.history, m_report.unreadableLines, m_fs)).size() * LineHeight(TextFont()) + 12;
    const qreal chartHeight = std::clamp(area.height() * 0.34, 160.0, 380.0);
    y += chartHeight + 18;
    m_firstTableTop = y;

    const qreal tableBottom = area.height() - LineHeight(FooterFont()) - 14;
    const qreal row = RowHeight();
    m_rowsOnFirstPage = std::max(0, static_cast<int>(std::floor((tableBottom - m_firstTableTop - row) / row)));
    m_rowsPerPage = std::max(1, static_cast<int>(std::floor((tableBottom - row) / row)));
    const int rows = static_cast<int>(m_report.history.points.size());
    const int rest = std::max(0, rows - m_rowsOnFirstPage);
    m_pageCount = 1 + (rest + m_rowsPerPage - 1) / m_rowsPerPage;
}

int THistoryDocument::FirstRowOfPage(int page) const
{
    return page <= 1 ? 0 : m_rowsOnFirstPage + (page - 2) * m_rowsPerPage;
}

void THistoryDocument::PaintPage(QPainter& painter, int page) const
{
    const qreal width = m_area.width();
    const QColor ink(30, 30, 30);
    painter.setPen(ink);
    qreal y = 0;
    int rows = m_rowsPerPage;

    if (page == 1) {
        painter.setFont(TitleFont());
        painter.drawText(QRectF(0, y, width, LineHeight(TitleFont())), Qt::AlignLeft | Qt::AlignVCenter, Title());
        y += LineHeight(TitleFont()) + 4;
        painter.setFont(TextFont());
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(QRectF(0, y, width, LineHeight(TextFont())), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Soubor %1, vytištěno %2").arg(m_report.fileName, QShortDate(m_printed, m_fs)));
        y += LineHeight(TextFont()) + 12;
        painter.setPen(ink);
        for (const QString& line : SummaryLines(SummarizeHistory(m_report.history, m_report.unreadableLines, m_fs))) {
            painter.drawText(QRectF(0, y, width, LineHeight(TextFont())), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += LineHeight(TextFont());
        }
        y += 12;
        const qreal chartHeight = m_firstTableTop - 18 - y;
        if (!m_report.history.points.empty()) {
            painter.setFont(ChartFont());
            const QRectF area(0, y, width, chartHeight);
            PaintChart(painter, ChartFrame(m_report.history, area, ChartFont(), m_fs), m_report.history, m_fs);
        }
        y = m_firstTableTop;
        rows = m_rowsOnFirstPage;
    }

    // The table, its header repeated on every page.
    const qreal row = RowHeight();
    const int first = FirstRowOfPage(page);
    const int last = std::min(static_cast<int>(m_report.history.points.size()), first + rows);
    if (first < last) {
        painter.setFont(TableHeaderFont());
        painter.setPen(ink);
        painter.drawText(QRectF(kDateColumn + 4, y, kValueColumnEnd, row), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Datum"));
        painter.drawText(QRectF(kDateColumn, y, kValueColumnEnd - kDateColumn, row), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("BMI"));
        painter.drawText(QRectF(kBandColumn, y, width - kBandColumn, row), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Pásmo"));
        y += row;
        painter.setPen(QPen(QColor(120, 120, 120), 0.8));
        painter.drawLine(QPointF(0, y), QPointF(width, y));
        painter.setFont(TableFont());
        for (int i = first; i < last; ++i) {
            const THistoryPoint& point = m_report.history.points[static_cast<std::size_t>(i)];
            if ((i - first) % 2 == 1)
                painter.fillRect(QRectF(0, y, width, row), QColor(244, 244, 244));
            painter.setPen(ink);
            painter.drawText(QRectF(kDateColumn + 4, y, kValueColumnEnd, row), Qt::AlignLeft | Qt::AlignVCenter,
                             QShortDate(point.date, m_fs));
            painter.drawText(QRectF(kDateColumn, y, kValueColumnEnd - kDateColumn, row),
                             Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(BmiValueText(point.value, m_fs)));
            const qreal swatch = row * 0.45;
            painter.fillRect(QRectF(kBandColumn, y + (row - swatch) / 2, swatch, swatch), BandColor(point.category));
            painter.drawText(QRectF(kBandColumn + swatch + 6, y, width - kBandColumn - swatch - 6, row),
                             Qt::AlignLeft | Qt::AlignVCenter, BandName(point.category));
            y += row;
        }
    }

    const qreal footer = LineHeight(FooterFont());
    const qreal footerTop = m_area.height() - footer;
    painter.setPen(QPen(QColor(160, 160, 160), 0.8));
    painter.drawLine(QPointF(0, footerTop - 4), QPointF(width, footerTop - 4));
    painter.setFont(FooterFont());
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(QRectF(0, footerTop, width, footer), Qt::AlignLeft | Qt::AlignVCenter, Title());
    painter.drawText(QRectF(0, footerTop, width, footer), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Strana %1 z %2").arg(page).arg(m_pageCount));
}

bool THistoryDocument::Paint(QPagedPaintDevice& device, int first, int last)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // One unit per 1/96 inch, as the layout is measured.
    const qreal scale = device.logicalDpiX() / 96.0;
    Layout(QSizeF(device.width() / scale, device.height() / scale));
    first = std::max(first, 1);
    last = std::min(last, m_pageCount);
    for (int page = first; page <= last; ++page) {
        if (page != first)
            device.newPage();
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
        QPdfWriter writer(&buffer);
        writer.setPageLayout(HistoryPageLayout());
        writer.setTitle(document.Title());
        writer.setCreator(QStringLiteral("Quoralix"));
        if (!document.Paint(writer, 1, INT_MAX))
            throw std::runtime_error("PDF nelze vytvořit.");
    }
    WriteExportFile(path, buffer.data());
}
