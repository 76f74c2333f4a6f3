#pragma once

#include "BmiHistory.h"
#include "ChartScale.h"
#include "FormatSettings.h"

#include <QDate>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

// What the legend above the plot explains.
enum class TLegendKind { Points, Smoothed, Trend, Goal, Gap };
struct TLegendItem {
    TLegendKind kind;
    QString text;
    QRectF rect; // the sample and its text
};

// How a BMI history fits an area: the plot rectangle inside the room the
// axis labels and the legend take, the transformation of days and values
// into it, and where the axes are labelled.
struct TChartFrame {
    QRectF area;
    QRectF plot;
    TChartRanges ranges;
    TChartScale scale;
    std::vector<TDay> dateTicks;
    std::vector<double> valueTicks;
    std::optional<double> goal;
    std::vector<TLegendItem> legend;
    // Drawn points per pixel of the plot's width: where they crowd each
    // other they are drawn smaller and fainter, and the trends above them
    // carry the picture.
    qreal pointsPerPixel = 0;

    qreal X(TDay date) const { return scale.X(date); }
    qreal Y(long double value) const { return scale.Y(value); }
    QPointF Map(TDay date, double value) const { return QPointF(X(date), Y(value)); }
};

// Lays the history out in the area, with labels in the given font. A year
// of records spans the width; one record, or one day of them, sits in the
// middle of a fortnight. The goal, when there is one, is in the value range.
TChartFrame ChartFrame(const TBmiHistory& history, const QRectF& area, const QFont& font, const TFormatSettings& fs,
                       std::optional<double> goal = std::nullopt);

// Draws the chart, one layer over the other: the bands as pale stripes,
// grid and axis labels, the records joined in date order (a stretch of more
// than 30 days without records dashed and faint) as points coloured by
// their band, the goal as a dash-dotted line, the smoothed trend as a solid
// line, the 90-day trend dashed on top, a ring round the selected point
// (-1: none) and the legend. Values no person has are left out. The
// painter's font is used for the labels; the history must hold at least
// one record.
void PaintChart(QPainter& painter, const TChartFrame& frame, const TBmiHistory& history, const TFormatSettings& fs,
                int selected = -1);

// The chart's own colours for the bands (the main window keeps the table's):
// a pale stripe per band, and the same hue darker for its points and its
// name. Told apart also with the common red-green deficiencies; a value
// without a band is grey on white.
QColor BandColor(TBmiCategory category);
QColor BandTint(TBmiCategory category);
QColor BandTextColor(TBmiCategory category);

// The chart on screen. Without records it shows a sentence in place of
// the chart; a point shows its date, value and band as a tooltip.
class TBmiChart : public QWidget {
    Q_OBJECT
public:
    explicit TBmiChart(QWidget* parent = nullptr);

    void SetHistory(const TBmiHistory& history);
    // The goal line; nothing for none.
    void SetGoal(std::optional<double> goal);
    std::optional<double> Goal() const { return m_goal; }
    // A sentence instead of a chart: no file, no records, a file that
    // cannot be read.
    void SetMessage(const QString& message);

    const TBmiHistory& History() const { return m_history; }

    // The point marked as chosen (a ring around it), by its index in the
    // history; -1 for none. A click on a point chooses it.
    void SetSelectedPoint(int index);
    int SelectedPoint() const { return m_selected; }
    const QString& Message() const { return m_message; }
    bool ShowsChart() const { return m_message.isEmpty() && !m_history.points.empty(); }

    // Where the record of that index is drawn, in widget coordinates; a
    // null point for a value that is not drawn.
    QPointF PointPosition(int index) const;
    // The record drawn nearest to the position, if it is close enough to
    // point at; -1 otherwise.
    int PointAt(const QPoint& position) const;
    QString ToolTipText(int index) const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    // The user clicked the point of that index.
    void PointClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    TChartFrame Frame() const;

    TBmiHistory m_history;
    std::optional<double> m_goal;
    QString m_message;
    int m_selected = -1;
    // The chart as last drawn, kept until its size or anything it shows
    // changes: painting it again (when it is uncovered, or its window
    // activated) is then a copy.
    QPixmap m_picture;
};
