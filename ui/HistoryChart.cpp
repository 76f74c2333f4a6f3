#include "HistoryChart.h"

#include "UserLocale.h"
#include "Controls.h"
#include "LogFile.h"
#include "QtColor.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// How far beyond the plot a mapped coordinate may lie; a value far off the
// scale is still drawn towards its side, but never at a coordinate that
// the painter would overflow on.
constexpr long double kCoordinateLimit = 1e6L;

double ToDouble(long double value) { return static_cast<double>(std::clamp<long double>(value, -DBL_MAX, DBL_MAX)); }

long double JulianDay(const QDate& date) { return static_cast<long double>(date.toJulianDay()); }

// 1, 2 or 5 times a power of ten, the least not below `raw`.
long double NiceStep(long double raw)
{
    if (!(raw > 0))
        return 1;
    const long double power = std::pow(10.0L, std::floor(std::log10(raw)));
    for (const long double multiple : {1.0L, 2.0L, 5.0L, 10.0L})
        if (power * multiple >= raw)
            return power * multiple;
    return power * 10;
}

enum class TStepUnit { Days, Weeks, Months, Years };

struct TDateStep {
    TStepUnit unit;
    int count;
    long double days; // about how long one step is
};

constexpr TDateStep kDateSteps[] = {
    {TStepUnit::Days, 1, 1},       {TStepUnit::Days, 2, 2},        {TStepUnit::Weeks, 1, 7},
    {TStepUnit::Weeks, 2, 14},     {TStepUnit::Months, 1, 30.44L}, {TStepUnit::Months, 2, 60.9L},
    {TStepUnit::Months, 3, 91.3L}, {TStepUnit::Months, 6, 182.6L}, {TStepUnit::Years, 1, 365.25L},
    {TStepUnit::Years, 2, 730.5L}, {TStepUnit::Years, 5, 1826L},   {TStepUnit::Years, 10, 3652L},
    {TStepUnit::Years, 20, 7305L}, {TStepUnit::Years, 50, 18262L}, {TStepUnit::Years, 100, 36525L},
    {TStepUnit::Years, 1000, 365250L},
};

// The first tick of the step on or after the date.
QDate FirstTick(const QDate& from, const TDateStep& step)
{
    switch (step.unit) {
    case TStepUnit::Days: {
        QDate date = from;
        while (date.toJulianDay() % step.count != 0)
            date = date.addDays(1);
        return date;
    }
    case TStepUnit::Weeks: {
        // Mondays, and for two-week steps every other one.
        QDate date = from.addDays((8 - from.dayOfWeek()) % 7);
        if (step.count == 2 && (date.toJulianDay() / 7) % 2 != 0)
            date = date.addDays(7);
        return date;
    }
    case TStepUnit::Months: {
        QDate date(from.year(), from.month(), 1);
        if (date < from)
            date = date.addMonths(1);
        while ((date.month() - 1) % step.count != 0)
            date = date.addMonths(1);
        return date;
    }
    case TStepUnit::Years: {
        int year = from.year();
        if (QDate(year, 1, 1) < from)
            ++year;
        while (year % step.count != 0 || year == 0)
            ++year;
        return QDate(year, 1, 1);
    }
    }
    return from;
}

QDate NextTick(const QDate& date, const TDateStep& step)
{
    switch (step.unit) {
    case TStepUnit::Days:
        return date.addDays(step.count);
    case TStepUnit::Weeks:
        return date.addDays(7 * step.count);
    case TStepUnit::Months:
        return date.addMonths(step.count);
    case TStepUnit::Years:
        return date.addYears(step.count);
    }
    return date.addDays(1);
}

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

qreal TChartFrame::X(const QDate& date) const
{
    const long double x = plot.left() + (JulianDay(date) - dayFrom) / (dayTo - dayFrom) * plot.width();
    return ToDouble(std::clamp(x, -kCoordinateLimit, kCoordinateLimit));
}

qreal TChartFrame::Y(long double value) const
{
    const long double y = plot.bottom() - (value - valueFrom) / (valueTo - valueFrom) * plot.height();
    return ToDouble(std::clamp(y, -kCoordinateLimit, kCoordinateLimit));
}

QPointF TChartFrame::Map(const QDate& date, double value) const { return QPointF(X(date), Y(value)); }

TChartFrame ChartFrame(const TBmiHistory& history, const QRectF& area, const QFont& font, const TFormatSettings& fs)
{
    TChartFrame frame;
    frame.area = area;
    if (history.points.empty())
        return frame;
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height();

    // Dates: the span of the records, a little room at either end, and at
    // least a fortnight around a single day.
    long double first = JulianDay(history.points.front().date);
    long double last = JulianDay(history.points.back().date);
    if (last - first < 14) {
        const long double middle = (first + last) / 2;
        first = middle - 7;
        last = middle + 7;
    }
    const long double dayPad = std::max<long double>((last - first) * 0.04L, 0.5L);
    frame.dayFrom = first - dayPad;
    frame.dayTo = last + dayPad;

    // Values: those of the records and the trend's ends, with room above and
    // below, and at least four BMI units, so that small changes do not fill
    // the height as if they were large.
    long double low = history.points.front().value;
    long double high = low;
    for (const THistoryPoint& point : history.points) {
        low = std::min<long double>(low, point.value);
        high = std::max<long double>(high, point.value);
    }
    if (history.trend) {
        for (const QDate& end : {history.trend->from, history.trend->to}) {
            low = std::min<long double>(low, history.trend->ValueAt(end));
            high = std::max<long double>(high, history.trend->ValueAt(end));
        }
    }
    const long double valuePad = (high - low) * 0.08L;
    low -= valuePad;
    high += valuePad;
    // Far from zero four units may be below the values' own precision; the
    // span then grows with them, so that the top and bottom stay apart.
    const long double middle = low / 2 + high / 2;
    const long double minimumSpan = std::max<long double>(4, std::fabs(middle) * 1e-12L);
    if (high - low < minimumSpan) {
        low = middle - minimumSpan / 2;
        high = middle + minimumSpan / 2;
    }
    frame.valueFrom = low;
    frame.valueTo = high;

    const qreal top = area.top() + lineHeight + 6;
    const qreal bottom = area.bottom() - lineHeight - 8;
    const qreal plotHeight = std::max<qreal>(bottom - top, 1);
    const int valueTickRoom = std::max(2, static_cast<int>(plotHeight / (lineHeight * 2.2)));
    const long double valueStep = NiceStep((high - low) / valueTickRoom);
    for (long double tick = std::ceil(low / valueStep) * valueStep;
         tick <= high && frame.valueTicks.size() < 100; tick += valueStep)
        frame.valueTicks.push_back(ToDouble(tick));

    qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("BMI"));
    for (const double tick : frame.valueTicks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(ValueLabel(tick, fs)));
    qreal bandWidth = 0;
    for (const TBmiBand& band : BmiBands())
        bandWidth = std::max(bandWidth, metrics.horizontalAdvance(BandName(band.category)));
    const qreal left = area.left() + labelWidth + 10;
    const qreal right = area.right() - bandWidth - 12;
    frame.plot = QRectF(QPointF(left, top), QPointF(std::max(right, left + 1), top + plotHeight));

    // Date labels as many as fit side by side, on whole days, weeks,
    // months or years.
    qreal dateWidth = 0;
    for (const QDate& sample : {history.points.front().date, history.points.back().date,
                                QDate(history.points.back().date.year(), 12, 28)})
        dateWidth = std::max(dateWidth, metrics.horizontalAdvance(ShortDateText(sample, fs)));
    const long double dateRoom = std::max<long double>(1, std::floor(frame.plot.width() / (dateWidth + 16)));
    const TDateStep* step = &kDateSteps[std::size(kDateSteps) - 1];
    for (const TDateStep& candidate : kDateSteps) {
        if ((frame.dayTo - frame.dayFrom) / candidate.days <= dateRoom) {
            step = &candidate;
            break;
        }
    }
    const QDate from = QDate::fromJulianDay(static_cast<qint64>(std::ceil(frame.dayFrom)));
    for (QDate tick = FirstTick(from, *step); tick.isValid() && JulianDay(tick) <= frame.dayTo;
         tick = NextTick(tick, *step)) {
        frame.dateTicks.push_back(tick);
        if (frame.dateTicks.size() > 200)
            break;
    }
    return frame;
}

void PaintChart(QPainter& painter, const TChartFrame& frame, const TBmiHistory& history, const TFormatSettings& fs)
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
    const std::vector<TBandStripe> stripes = BandStripes(ToDouble(frame.valueFrom), ToDouble(frame.valueTo));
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
    for (const QDate& tick : frame.dateTicks) {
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
    for (const QDate& tick : frame.dateTicks) {
        const QString text = ShortDateText(tick, fs);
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

    const qreal radius = history.points.size() * 5 > plot.width() ? 2.5 : 3.5;
    for (const THistoryPoint& point : history.points) {
        const QColor color = BandColor(point.category);
        painter.setPen(QPen(color.darker(170), 1));
        painter.setBrush(color);
        painter.drawEllipse(frame.Map(point.date, point.value), radius, radius);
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
    m_message.clear();
    setAccessibleDescription(QString());
    update();
}

void TBmiChart::SetMessage(const QString& message)
{
    m_history = TBmiHistory();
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
    int nearest = -1;
    qreal nearestDistance = 7 * 7;
    // Later points are drawn over earlier ones; on a tie the one on top wins.
    for (std::size_t i = 0; i < m_history.points.size(); ++i) {
        const QPointF at = frame.Map(m_history.points[i].date, m_history.points[i].value);
        const QPointF d = at - QPointF(position);
        const qreal distance = d.x() * d.x() + d.y() * d.y();
        if (distance <= nearestDistance) {
            nearestDistance = distance;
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
    return ShortDateText(point.date, fs) + QStringLiteral("\nBMI ") + QString::fromStdString(BmiValueText(point.value, fs))
           + QLatin1Char('\n') + BandName(point.category);
}

QSize TBmiChart::minimumSizeHint() const { return QSize(320, 180); }
QSize TBmiChart::sizeHint() const { return QSize(700, 360); }

void TBmiChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (ShowsChart()) {
        painter.setFont(font());
        PaintChart(painter, Frame(), m_history, FormatSettings());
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
