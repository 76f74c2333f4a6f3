#include "HistoryChart.h"

#include "UserLocale.h"
#include "Controls.h"
#include "HistoryText.h"
#include "QtDate.h"
#include "QtColor.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

double ToDouble(long double value) { return static_cast<double>(std::clamp<long double>(value, -DBL_MAX, DBL_MAX)); }

QString ValueLabel(double value, const TFormatSettings& fs)
{
    return QString::fromStdString(BmiValueText(value, fs));
}

// The stripes' tints: a light wash of the band's colour. A band drawn in the
// same colour as the band below it gets a deeper wash, so that the two stay
// apart (obesity and severe obesity are both red).
double TintStrength(TBmiCategory category)
{
    const auto& bands = BmiBands();
    bool deeper = false;
    for (std::size_t i = 0; i < std::size(bands); ++i) {
        deeper = i > 0 && bands[i].highlightColor == bands[i - 1].highlightColor && !deeper;
        if (bands[i].category == category)
            return deeper ? 0.36 : 0.2;
    }
    return 0;
}

QColor Blend(const QColor& color, const QColor& base, double strength)
{
    const auto channel = [strength](int from, int to) { return int(std::lround(from + (to - from) * strength)); };
    return QColor(channel(base.red(), color.red()), channel(base.green(), color.green()),
                  channel(base.blue(), color.blue()));
}

// A text colour of the band that reads on white: the table's yellow would not.
QColor BandTextColor(TBmiCategory category)
{
    const QColor color = BandColor(category);
    return color.lightnessF() > 0.4 ? color.darker(220) : color;
}

// Smaller points where they would crowd each other.
qreal PointRadius(const TBmiHistory& history, const TChartFrame& frame)
{
    return static_cast<qreal>(history.points.size()) * 5 > frame.plot.width() ? 2.5 : 3.5;
}

} // namespace

QColor BandColor(TBmiCategory category)
{
    if (const TBmiBand* band = BmiBandOf(category))
        return ToQColor(band->highlightColor);
    return QColor(128, 128, 128);
}

QColor BandTint(TBmiCategory category)
{
    if (!BmiBandOf(category))
        return Qt::white;
    return Blend(BandColor(category), Qt::white, TintStrength(category));
}

TChartFrame ChartFrame(const TBmiHistory& history, const QRectF& area, const QFont& font, const TFormatSettings& fs)
{
    TChartFrame frame;
    frame.area = area;
    if (history.points.empty())
        return frame;
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height();
    frame.ranges = HistoryRanges(history);

    const qreal top = area.top() + lineHeight + 6;
    const qreal bottom = area.bottom() - lineHeight - 8;
    const qreal plotHeight = std::max<qreal>(bottom - top, 1);
    const int valueTickRoom = std::max(2, static_cast<int>(plotHeight / (lineHeight * 2.2)));
    frame.valueTicks = ValueTicks(frame.ranges.valueFrom, frame.ranges.valueTo, valueTickRoom);

    qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("BMI"));
    for (const double tick : frame.valueTicks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(ValueLabel(tick, fs)));
    qreal bandWidth = 0;
    for (const TBmiBand& band : BmiBands())
        bandWidth = std::max(bandWidth, metrics.horizontalAdvance(BandName(band.category)));
    const qreal left = area.left() + labelWidth + 10;
    const qreal right = area.right() - bandWidth - 12;
    frame.plot = QRectF(QPointF(left, top), QPointF(std::max(right, left + 1), top + plotHeight));
    frame.scale = TChartScale::ForPlot(frame.ranges, frame.plot.left(), frame.plot.right(), frame.plot.top(),
                                       frame.plot.bottom());

    // Date labels as many as fit side by side, on whole days, weeks,
    // months or years.
    using namespace std::chrono;
    const TDay lastDay = history.points.back().date;
    const TDay yearEnd = sys_days{year_month_day{lastDay}.year() / December / 28};
    qreal dateWidth = 0;
    for (const TDay sample : {history.points.front().date, lastDay, yearEnd})
        dateWidth = std::max(dateWidth, metrics.horizontalAdvance(QShortDate(sample, fs)));
    const long double dateRoom = std::max<long double>(1, std::floor(frame.plot.width() / (dateWidth + 16)));
    frame.dateTicks = DateTicks(frame.ranges.dayFrom, frame.ranges.dayTo,
                                DateStepFor(frame.ranges.dayTo - frame.ranges.dayFrom, dateRoom));
    return frame;
}

void PaintChart(QPainter& painter, const TChartFrame& frame, const TBmiHistory& history, const TFormatSettings& fs,
                int selected)
{
    if (history.points.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(frame.area, Qt::white);
    const QFontMetricsF metrics(painter.font());
    const QRectF& plot = frame.plot;

    // Bands, where the core's classification changes, with their names
    // beside the plot.
    const std::vector<TBandStripe> stripes = BandStripes(ToDouble(frame.ranges.valueFrom), ToDouble(frame.ranges.valueTo));
    for (const TBandStripe& stripe : stripes) {
        const QRectF band(QPointF(plot.left(), frame.Y(stripe.to)), QPointF(plot.right(), frame.Y(stripe.from)));
        painter.fillRect(band.normalized(), BandTint(stripe.category));
        if (stripe.category == bcNone || band.height() < metrics.height())
            continue;
        painter.setPen(BandTextColor(stripe.category));
        painter.drawText(QRectF(plot.right() + 6, band.top(), frame.area.right() - plot.right() - 6, band.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, BandName(stripe.category));
    }
    painter.setPen(QPen(QColor(0, 0, 0, 60), 0.8));
    for (std::size_t i = 1; i < stripes.size(); ++i) {
        const qreal y = frame.Y(stripes[i].from);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    // Grid and labels.
    painter.setPen(QPen(QColor(0, 0, 0, 28), 1));
    for (const double tick : frame.valueTicks)
        painter.drawLine(QPointF(plot.left(), frame.Y(tick)), QPointF(plot.right(), frame.Y(tick)));
    for (const TDay tick : frame.dateTicks) {
        const qreal x = frame.X(tick);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    painter.setPen(QPen(QColor(110, 110, 110), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    painter.setPen(QColor(40, 40, 40));
    const qreal labelRight = plot.left() - 6;
    for (const double tick : frame.valueTicks) {
        const QRectF box(frame.area.left(), frame.Y(tick) - metrics.height() / 2, labelRight - frame.area.left(),
                         metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, ValueLabel(tick, fs));
    }
    painter.drawText(QRectF(frame.area.left(), frame.area.top() + 2, labelRight - frame.area.left(), metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("BMI"));
    qreal lastLabelEnd = -DBL_MAX;
    for (const TDay tick : frame.dateTicks) {
        const QString text = QShortDate(tick, fs);
        const qreal width = metrics.horizontalAdvance(text);
        qreal x = frame.X(tick) - width / 2;
        x = std::clamp(x, frame.area.left(), frame.area.right() - width);
        if (x < lastLabelEnd + 8)
            continue;
        painter.drawText(QRectF(x, plot.bottom() + 4, width, metrics.height()), Qt::AlignCenter, text);
        lastLabelEnd = x + width;
    }

    // The records, joined in date order, then the trend, then the points on
    // top so that the line never hides a point's colour.
    painter.setClipRect(plot.adjusted(-6, -6, 6, 6));
    QPainterPath line;
    for (std::size_t i = 0; i < history.points.size(); ++i) {
        const QPointF at = frame.Map(history.points[i].date, history.points[i].value);
        if (i == 0)
            line.moveTo(at);
        else
            line.lineTo(at);
    }
    painter.setPen(QPen(QColor(70, 70, 70), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);

    if (history.trend) {
        const TTrend& trend = *history.trend;
        QPen pen(QColor(20, 60, 170), 2, Qt::DashLine, Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(frame.Map(trend.from, trend.ValueAt(trend.from)), frame.Map(trend.to, trend.ValueAt(trend.to)));
    }

    const qreal radius = PointRadius(history, frame);
    for (const THistoryPoint& point : history.points) {
        const QColor color = BandColor(point.category);
        painter.setPen(QPen(color.darker(170), 1));
        painter.setBrush(color);
        painter.drawEllipse(frame.Map(point.date, point.value), radius, radius);
    }
    if (selected >= 0 && static_cast<std::size_t>(selected) < history.points.size()) {
        const THistoryPoint& point = history.points[static_cast<std::size_t>(selected)];
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 20, 20), 2));
        painter.drawEllipse(frame.Map(point.date, point.value), radius + 4, radius + 4);
    }
    painter.restore();
}

TBmiChart::TBmiChart(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBmiChart::SetHistory(const TBmiHistory& history)
{
    m_history = history;
    m_selected = -1;
    m_message.clear();
    setAccessibleDescription(QString());
    update();
}

void TBmiChart::SetMessage(const QString& message)
{
    m_history = TBmiHistory();
    m_selected = -1;
    m_message = message;
    // The sentence is drawn, so a screen reader learns it only from here.
    setAccessibleDescription(message);
    update();
}

TChartFrame TBmiChart::Frame() const { return ChartFrame(m_history, QRectF(rect()), font(), FormatSettings()); }

QPointF TBmiChart::PointPosition(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_history.points.size())
        return QPointF();
    const THistoryPoint& point = m_history.points[static_cast<std::size_t>(index)];
    return Frame().Map(point.date, point.value);
}

int TBmiChart::PointAt(const QPoint& position) const
{
    if (!ShowsChart())
        return -1;
    const TChartFrame frame = Frame();
    const auto distance = [&](std::size_t i) {
        const QPointF d = frame.Map(m_history.points[i].date, m_history.points[i].value) - QPointF(position);
        return d.x() * d.x() + d.y() * d.y();
    };
    // The point the user sees there: later points are drawn over earlier
    // ones, so the last whose mark covers the position.
    const qreal covered = PointRadius(m_history, frame) + 0.5;
    for (std::size_t i = m_history.points.size(); i-- > 0;)
        if (distance(i) <= covered * covered)
            return static_cast<int>(i);
    // Otherwise the nearest close enough to mean; on a tie the one on top.
    int nearest = -1;
    qreal nearestDistance = 7 * 7;
    for (std::size_t i = 0; i < m_history.points.size(); ++i) {
        if (const qreal d = distance(i); d <= nearestDistance) {
            nearestDistance = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

QString TBmiChart::ToolTipText(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_history.points.size())
        return QString();
    const THistoryPoint& point = m_history.points[static_cast<std::size_t>(index)];
    const TFormatSettings& fs = FormatSettings();
    return QShortDate(point.date, fs) + QStringLiteral("\nBMI ") + QString::fromStdString(BmiValueText(point.value, fs))
           + QLatin1Char('\n') + BandName(point.category);
}

QSize TBmiChart::minimumSizeHint() const { return QSize(320, 180); }
QSize TBmiChart::sizeHint() const { return QSize(700, 360); }

void TBmiChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (ShowsChart()) {
        painter.setFont(font());
        PaintChart(painter, Frame(), m_history, FormatSettings(), m_selected);
        return;
    }
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QFont large = font();
    large.setPixelSize(std::max(13, font().pixelSize() + 2));
    painter.setFont(large);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect text = rect().adjusted(32, 24, -32, -24);
    painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, m_message);
}

void TBmiChart::SetSelectedPoint(int index)
{
    if (index < -1 || index >= static_cast<int>(m_history.points.size()))
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    update();
}

void TBmiChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const int index = PointAt(event->position().toPoint()); index >= 0) {
            SetSelectedPoint(index);
            emit PointClicked(index);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

bool TBmiChart::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = PointAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const QPoint at = PointPosition(index).toPoint();
        QToolTip::showText(help->globalPos(), ToolTipText(index), this, QRect(at - QPoint(7, 7), QSize(15, 15)));
        return true;
    }
    return QWidget::event(event);
}
