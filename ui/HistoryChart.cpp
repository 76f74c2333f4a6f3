#include "HistoryChart.h"

#include "UserLocale.h"
#include "ChartColumns.h"
#include "Controls.h"
#include "HistoryText.h"
#include "QtDate.h"
#include "QtColor.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>

namespace {

double ToDouble(long double value) { return static_cast<double>(std::clamp<long double>(value, -DBL_MAX, DBL_MAX)); }

QString ValueLabel(double value, const TFormatSettings& fs)
{
    return QString::fromStdString(BmiValueText(value, fs));
}

// Per band, underweight first: a pale stripe, its points in the same hue
// darker, and its name darker still where the point colour would not read
// on white (4.5:1). Blue, green, yellow, orange and purple differ in
// lightness as well as hue, so that neighbouring bands stay apart for
// people who do not tell red from green: checked on screenshots through a
// simulation of deuteranopia and protanopia (Machado et al. 2009).
struct TBandPaint {
    QRgb stripe;
    QRgb point;
    QRgb text;
};
constexpr TBandPaint kBandPaint[] = {
    {0xCDE2F6, 0x3B7FC4, 0x2F66A0}, // underweight
    {0xDDF2DA, 0x1A8A5A, 0x167A4F}, // normal
    {0xFFF3B0, 0xC9A000, 0x8A6D00}, // overweight
    {0xF5B27C, 0xB85000, 0xB85000}, // obese
    {0xD4ABD9, 0x7B2D8E, 0x7B2D8E}, // severely obese
};
constexpr TBandPaint kNoBandPaint{0xFFFFFF, 0x808080, 0x646464};

const TBandPaint& PaintOf(TBmiCategory category)
{
    const int index = static_cast<int>(category) - static_cast<int>(bcUnderweight);
    return index >= 0 && index < static_cast<int>(std::size(kBandPaint)) ? kBandPaint[index] : kNoBandPaint;
}

const QColor kInk(40, 40, 40);
const QColor kSmoothedColor(25, 25, 25);
const QColor kTrendColor(10, 60, 160);
const QColor kGoalColor(170, 0, 110);

// Points closer than this are drawn smaller and fainter; at more than one
// a pixel the line joining them is only a smear, and is left out.
constexpr qreal kCrowdedPointsPerPixel = 0.2;
constexpr qreal kDensePointsPerPixel = 1;

QPen JoinPen() { return QPen(QColor(120, 120, 120, 200), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
// Where nothing was measured the line only says which points follow each
// other.
QPen GapPen() { return QPen(QColor(120, 120, 120, 110), 1, Qt::DashLine, Qt::FlatCap); }
QPen SmoothedPen() { return QPen(kSmoothedColor, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
QPen TrendPen() { return QPen(kTrendColor, 2.5, Qt::DashLine, Qt::FlatCap); }
QPen GoalPen() { return QPen(kGoalColor, 2, Qt::DashDotLine, Qt::FlatCap); }
// A white edge under a line keeps it apart from whatever it crosses.
QPen HaloPen(qreal width)
{
    return QPen(QColor(255, 255, 255, 200), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

qreal PointRadius(const TChartFrame& frame)
{
    return frame.pointsPerPixel > kDensePointsPerPixel ? 2.0 : frame.pointsPerPixel > kCrowdedPointsPerPixel ? 2.5 : 3.5;
}
int PointAlpha(const TChartFrame& frame)
{
    return frame.pointsPerPixel > kDensePointsPerPixel ? 90 : frame.pointsPerPixel > kCrowdedPointsPerPixel ? 170 : 255;
}

std::vector<const THistoryPoint*> DrawnPoints(const TBmiHistory& history)
{
    std::vector<const THistoryPoint*> drawn;
    drawn.reserve(history.points.size());
    for (const THistoryPoint& point : history.points)
        if (IsPlausibleBmi(point.value))
            drawn.push_back(&point);
    return drawn;
}

bool HasGap(const std::vector<const THistoryPoint*>& drawn)
{
    for (std::size_t i = 1; i < drawn.size(); ++i)
        if (IsGap(drawn[i - 1]->date, drawn[i]->date))
            return true;
    return false;
}

QString GoalLabel(double goal, const TFormatSettings& fs)
{
    return QStringLiteral("cíl %1").arg(OneDecimalText(goal, fs));
}

constexpr qreal kLegendSample = 22;

std::vector<TLegendItem> LegendItems(const TBmiHistory& history, std::optional<double> goal, const TFormatSettings& fs)
{
    const std::vector<const THistoryPoint*> drawn = DrawnPoints(history);
    std::vector<TLegendItem> items{{TLegendKind::Points, QStringLiteral("záznamy"), {}}};
    if (history.smoothed.size() >= 2)
        items.push_back({TLegendKind::Smoothed, QStringLiteral("vyhlazený trend"), {}});
    if (history.trend)
        items.push_back({TLegendKind::Trend, QStringLiteral("trend %1 dní").arg(kTrendDays), {}});
    if (goal)
        items.push_back({TLegendKind::Goal, GoalLabel(*goal, fs), {}});
    if (HasGap(drawn))
        items.push_back({TLegendKind::Gap, QStringLiteral("přes %1 dní bez záznamu").arg(kGapDays), {}});
    return items;
}

// Lays the items out in rows from `left` to `right`, from `top` down;
// returns the bottom of the last row.
qreal LayOutLegend(std::vector<TLegendItem>& items, const QFontMetricsF& metrics, qreal left, qreal right, qreal top)
{
    const qreal height = metrics.height();
    qreal x = left;
    qreal y = top;
    for (TLegendItem& item : items) {
        const qreal width = kLegendSample + 5 + metrics.horizontalAdvance(item.text);
        if (x > left && x + width > right) {
            x = left;
            y += height;
        }
        item.rect = QRectF(x, y, width, height);
        x += width + 16;
    }
    return y + height;
}

void PaintStripes(QPainter& painter, const TChartFrame& frame, const QFontMetricsF& metrics)
{
    const QRectF& plot = frame.plot;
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
}

void PaintGridAndLabels(QPainter& painter, const TChartFrame& frame, const QFontMetricsF& metrics,
                        const TFormatSettings& fs)
{
    const QRectF& plot = frame.plot;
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

    painter.setPen(kInk);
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
}

// Named in the legend: a label at the line would cover records.
void PaintGoal(QPainter& painter, const TChartFrame& frame)
{
    if (!frame.goal)
        return;
    const QRectF& plot = frame.plot;
    const qreal y = frame.Y(*frame.goal);
    painter.setPen(GoalPen());
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
}

// Adds a narrow rectangle in pieces of at most 24 rows, cut on whole rows
// so that no seam shows. The toolkit shares a fill of about a hundred
// spans or more out among threads, and handing out the work of such a
// narrow one takes longer than doing it.
void AddNarrowRect(std::vector<QRectF>& rects, const QRectF& rect)
{
    constexpr qreal kRows = 24;
    qreal top = rect.top();
    while (rect.bottom() - top > kRows) {
        const qreal cut = std::floor(top) + kRows;
        rects.emplace_back(rect.left(), top, rect.width(), cut - top);
        top = cut;
    }
    rects.emplace_back(rect.left(), top, rect.width(), rect.bottom() - top);
}

// More records than columns of pixels. In each column, where the values
// lie close (their points would touch), one stretch from the least to the
// greatest, in the colours of the bands it crosses, or one point where
// they are all the same. The time this takes grows with the plot's width,
// not with the records.
void PaintDenseRecords(QPainter& painter, const TChartFrame& frame, const std::vector<const THistoryPoint*>& drawn)
{
    std::vector<double> x;
    std::vector<double> value;
    x.reserve(drawn.size());
    value.reserve(drawn.size());
    for (const THistoryPoint* point : drawn) {
        x.push_back(frame.X(point->date));
        value.push_back(point->value);
    }
    const std::vector<TBandStripe> stripes = BandStripes(ToDouble(frame.ranges.valueFrom), ToDouble(frame.ranges.valueTo));
    const qreal radius = PointRadius(frame);
    const int alpha = PointAlpha(frame);
    const qreal pixelsPerValue = std::abs(frame.Y(1) - frame.Y(0));
    const double touching = pixelsPerValue > 0 ? 2 * radius / pixelsPerValue : 0;
    // Drawn a colour at a time: one call for many rectangles costs the
    // toolkit far less than as many calls.
    std::map<TBmiCategory, std::vector<QRectF>> stretches;
    painter.setPen(Qt::NoPen);
    for (const TColumnStretch& stretch : StretchesPerColumn(x, value, touching)) {
        const qreal left = qreal(stretch.column) + 0.5 - radius;
        if (stretch.low == stretch.high) {
            QColor fill = BandColor(CategoryOfValue(stretch.low));
            fill.setAlpha(alpha);
            painter.setBrush(fill);
            painter.drawEllipse(QPointF(left + radius, frame.Y(stretch.low)), radius, radius);
            continue;
        }
        for (const TBandStripe& stripe : stripes) {
            if (stripe.to <= stretch.low || stripe.from >= stretch.high)
                continue;
            // As far up and down as the points' own edges reach.
            const qreal top = stripe.to >= stretch.high ? frame.Y(stretch.high) - radius : frame.Y(stripe.to);
            const qreal bottom = stripe.from <= stretch.low ? frame.Y(stretch.low) + radius : frame.Y(stripe.from);
            AddNarrowRect(stretches[stripe.category], QRectF(left, top, 2 * radius, bottom - top));
        }
    }
    for (const auto& [category, rects] : stretches) {
        QColor fill = BandColor(category);
        fill.setAlpha(alpha);
        painter.setBrush(fill);
        painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    }
}

void PaintRecords(QPainter& painter, const TChartFrame& frame, const std::vector<const THistoryPoint*>& drawn)
{
    // At more than a point a pixel the line joining them would only be a
    // smear, and is left out.
    const bool dense = frame.pointsPerPixel > kDensePointsPerPixel;
    QPainterPath joined;
    QPainterPath gaps;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const bool gap = i > 0 && IsGap(drawn[i - 1]->date, drawn[i]->date);
        if (gap) {
            gaps.moveTo(frame.Map(drawn[i - 1]->date, drawn[i - 1]->value));
            gaps.lineTo(frame.Map(drawn[i]->date, drawn[i]->value));
        }
        if (dense)
            continue;
        const QPointF at = frame.Map(drawn[i]->date, drawn[i]->value);
        if (i == 0 || gap)
            joined.moveTo(at);
        else
            joined.lineTo(at);
    }
    // An empty path would still reach a PDF as a stray "close path".
    painter.setBrush(Qt::NoBrush);
    if (!gaps.isEmpty()) {
        painter.setPen(GapPen());
        painter.drawPath(gaps);
    }
    if (dense) {
        PaintDenseRecords(painter, frame, drawn);
        return;
    }
    if (joined.elementCount() > 1) {
        painter.setPen(JoinPen());
        painter.drawPath(joined);
    }

    const qreal radius = PointRadius(frame);
    const int alpha = PointAlpha(frame);
    const bool edged = frame.pointsPerPixel <= kCrowdedPointsPerPixel;
    for (const THistoryPoint* point : drawn) {
        QColor fill = BandColor(point->category);
        QColor edge = fill.darker(150);
        fill.setAlpha(alpha);
        painter.setPen(edged ? QPen(edge, 1) : Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(frame.Map(point->date, point->value), radius, radius);
    }
}

// A line through many points is stroked a few dozen segments at a time:
// the toolkit's rasteriser takes far longer over one long outline than over
// its pieces. The pen is opaque, and where two pieces' round ends overlap
// they look like the round join they stand for.
void StrokeInPieces(QPainter& painter, const std::vector<QPointF>& points)
{
    constexpr std::size_t kSegments = 32;
    for (std::size_t from = 0; from + 1 < points.size(); from += kSegments) {
        QPainterPath piece(points[from]);
        for (std::size_t i = from + 1; i < points.size() && i <= from + kSegments; ++i)
            piece.lineTo(points[i]);
        painter.drawPath(piece);
    }
}

// A line through more points than it crosses columns of pixels, drawn a
// column at a time: from as high to as low as the line passes there (its
// points, and on to the next column's first), as wide as the pen.
void PaintDenseLine(QPainter& painter, const std::vector<double>& x, const std::vector<double>& y,
                    const std::vector<TColumnPoints>& columns, const QPen& pen)
{
    const qreal half = pen.widthF() / 2;
    std::vector<QRectF> rects;
    rects.reserve(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const TColumnPoints& run = columns[k];
        qreal top = y[run.lowest];
        qreal bottom = y[run.highest];
        if (k + 1 < columns.size()) {
            const std::size_t next = columns[k + 1].first;
            if (columns[k + 1].column == run.column + 1) {
                top = std::min<qreal>(top, y[next]);
                bottom = std::max<qreal>(bottom, y[next]);
            } else {
                painter.drawLine(QPointF(x[run.last], y[run.last]), QPointF(x[next], y[next]));
            }
        }
        AddNarrowRect(rects, QRectF(qreal(run.column) + 0.5 - half, top - half, 2 * half, bottom - top + 2 * half));
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    painter.restore();
}

void PaintSmoothed(QPainter& painter, const TChartFrame& frame, const std::vector<TSmoothedPoint>& smoothed)
{
    painter.setBrush(Qt::NoBrush);
    const QPen pen = SmoothedPen();
    painter.setPen(pen);
    std::vector<double> x;
    std::vector<double> y;
    const auto paintStretch = [&] {
        const std::vector<TColumnPoints> columns = PointsPerColumn(x, y);
        // Where the line would pass a column more than twice, it is drawn
        // a column at a time; otherwise through at most four points a
        // column.
        if (x.size() > 2 * columns.size()) {
            PaintDenseLine(painter, x, y, columns, pen);
        } else {
            std::vector<QPointF> points;
            for (const std::size_t i : LineThroughColumns(columns))
                points.emplace_back(x[i], y[i]);
            StrokeInPieces(painter, points);
        }
        x.clear();
        y.clear();
    };
    for (std::size_t i = 0; i < smoothed.size(); ++i) {
        if (i > 0 && smoothed[i].afterGap)
            paintStretch();
        x.push_back(frame.X(smoothed[i].date));
        y.push_back(frame.Y(smoothed[i].value));
    }
    paintStretch();
}

void PaintTrend(QPainter& painter, const TChartFrame& frame, const std::optional<TTrend>& trend)
{
    if (!trend)
        return;
    const QPointF from = frame.Map(trend->from, trend->ValueAt(trend->from));
    const QPointF to = frame.Map(trend->to, trend->ValueAt(trend->to));
    painter.setPen(HaloPen(5.5));
    painter.drawLine(from, to);
    painter.setPen(TrendPen());
    painter.drawLine(from, to);
}

void PaintSelection(QPainter& painter, const TChartFrame& frame, const TBmiHistory& history, int selected)
{
    if (selected < 0 || static_cast<std::size_t>(selected) >= history.points.size())
        return;
    const THistoryPoint& point = history.points[static_cast<std::size_t>(selected)];
    if (!IsPlausibleBmi(point.value))
        return;
    const qreal radius = PointRadius(frame);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(20, 20, 20), 2));
    painter.drawEllipse(frame.Map(point.date, point.value), radius + 4, radius + 4);
}

void PaintLegend(QPainter& painter, const TChartFrame& frame)
{
    for (const TLegendItem& item : frame.legend) {
        const qreal middle = item.rect.center().y();
        const QPointF left(item.rect.left() + 1, middle);
        const QPointF right(item.rect.left() + kLegendSample - 1, middle);
        painter.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case TLegendKind::Points:
            // Each point takes its band's colour; the sample is neutral.
            painter.setPen(JoinPen());
            painter.drawLine(left, right);
            painter.setPen(QPen(QColor(90, 90, 90), 1));
            painter.setBrush(Qt::white);
            painter.drawEllipse(QPointF(item.rect.left() + kLegendSample / 2, middle), 3.5, 3.5);
            break;
        case TLegendKind::Smoothed:
            painter.setPen(SmoothedPen());
            painter.drawLine(left, right);
            break;
        case TLegendKind::Trend:
            painter.setPen(TrendPen());
            painter.drawLine(left, right);
            break;
        case TLegendKind::Goal:
            painter.setPen(GoalPen());
            painter.drawLine(left, right);
            break;
        case TLegendKind::Gap:
            painter.setPen(GapPen());
            painter.drawLine(left, right);
            break;
        }
        painter.setPen(kInk);
        painter.drawText(item.rect.adjusted(kLegendSample + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.text);
    }
}

} // namespace

QColor BandColor(TBmiCategory category) { return QColor(PaintOf(category).point); }
QColor BandTint(TBmiCategory category) { return QColor(PaintOf(category).stripe); }
QColor BandTextColor(TBmiCategory category) { return QColor(PaintOf(category).text); }

TChartFrame ChartFrame(const TBmiHistory& history, const QRectF& area, const QFont& font, const TFormatSettings& fs,
                       std::optional<double> goal)
{
    TChartFrame frame;
    frame.area = area;
    frame.goal = goal;
    if (history.points.empty())
        return frame;
    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height();
    frame.ranges = HistoryRanges(history, goal);

    // The legend runs along the top, right of the value axis's title.
    frame.legend = LegendItems(history, goal, fs);
    const qreal legendLeft = area.left() + metrics.horizontalAdvance(QStringLiteral("BMI")) + 24;
    // Half a line more below it, where the top value label stands out.
    const qreal legendBottom = LayOutLegend(frame.legend, metrics, legendLeft, area.right(), area.top() + 2);
    const qreal top = legendBottom + lineHeight / 2 + 4;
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
    frame.pointsPerPixel = static_cast<qreal>(DrawnPoints(history).size()) / frame.plot.width();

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
    const std::vector<const THistoryPoint*> drawn = DrawnPoints(history);

    PaintStripes(painter, frame, metrics);
    PaintGridAndLabels(painter, frame, metrics, fs);
    painter.setClipRect(frame.plot.adjusted(-6, -6, 6, 6));
    PaintRecords(painter, frame, drawn);
    PaintGoal(painter, frame);
    PaintSmoothed(painter, frame, history.smoothed);
    PaintTrend(painter, frame, history.trend);
    PaintSelection(painter, frame, history, selected);
    painter.setClipping(false);
    PaintLegend(painter, frame);
    painter.restore();
}

namespace {

// A screen reader says "graf" and reads the chart's description, which
// says what the summary says.
QAccessibleInterface* ChartInterface(const QString& key, QObject* object)
{
    if (key == QLatin1String("TBmiChart"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
    return nullptr;
}

} // namespace

TBmiChart::TBmiChart(QWidget* parent) : QWidget(parent)
{
    QAccessible::installFactory(ChartInterface);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab, so that a screen reader can read what the chart says;
    // a click on a point does not move the focus away from the controls.
    setFocusPolicy(Qt::TabFocus);
}

void TBmiChart::SetHistory(const TBmiHistory& history)
{
    m_history = history;
    m_picture = QPixmap();
    m_selected = -1;
    m_message.clear();
    setAccessibleDescription(QString());
    update();
}

void TBmiChart::SetMessage(const QString& message)
{
    m_history = TBmiHistory();
    m_picture = QPixmap();
    m_selected = -1;
    m_message = message;
    // The sentence is drawn, so a screen reader learns it only from here.
    setAccessibleDescription(message);
    update();
}

void TBmiChart::SetGoal(std::optional<double> goal)
{
    if (goal == m_goal)
        return;
    m_goal = goal;
    m_picture = QPixmap();
    update();
}

TChartFrame TBmiChart::Frame() const
{
    return ChartFrame(m_history, QRectF(rect()), font(), FormatSettings(), m_goal);
}

QPointF TBmiChart::PointPosition(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_history.points.size())
        return QPointF();
    const THistoryPoint& point = m_history.points[static_cast<std::size_t>(index)];
    if (!IsPlausibleBmi(point.value))
        return QPointF();
    return Frame().Map(point.date, point.value);
}

int TBmiChart::PointAt(const QPoint& position) const
{
    if (!ShowsChart())
        return -1;
    const TChartFrame frame = Frame();
    // Values that are not drawn are infinitely far from anywhere.
    const auto distance = [&](std::size_t i) {
        if (!IsPlausibleBmi(m_history.points[i].value))
            return std::numeric_limits<qreal>::infinity();
        const QPointF d = frame.Map(m_history.points[i].date, m_history.points[i].value) - QPointF(position);
        return d.x() * d.x() + d.y() * d.y();
    };
    // The point the user sees there: later points are drawn over earlier
    // ones, so the last whose mark covers the position.
    const qreal covered = PointRadius(frame) + 0.5;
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
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio) {
            m_picture = QPixmap(pixels);
            m_picture.setDevicePixelRatio(ratio);
            QPainter picture(&m_picture);
            picture.setFont(font());
            PaintChart(picture, Frame(), m_history, FormatSettings(), m_selected);
        }
        painter.drawPixmap(0, 0, m_picture);
    } else {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // A little larger than the window's text, whatever its size.
        QFont large = font();
        if (large.pointSizeF() > 0)
            large.setPointSizeF(large.pointSizeF() * 1.15);
        else
            large.setPixelSize(std::max(13, large.pixelSize() + 2));
        painter.setFont(large);
        painter.setPen(palette().color(QPalette::WindowText));
        const QRect text = rect().adjusted(32, 24, -32, -24);
        painter.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }
    // Where the keyboard is, once it has been used in the window, as the
    // other controls show it. A line around the chart, not the style's
    // frame: that one lays a tint over everything inside, which would
    // change the bands' colours.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void TBmiChart::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void TBmiChart::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TBmiChart::changeEvent(QEvent* event)
{
    // The picture's text is drawn in the chart's font; its colours are its
    // own, whatever the palette.
    if (event->type() == QEvent::FontChange)
        m_picture = QPixmap();
    QWidget::changeEvent(event);
}

void TBmiChart::SetSelectedPoint(int index)
{
    if (index < -1 || index >= static_cast<int>(m_history.points.size()))
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    m_picture = QPixmap();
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
