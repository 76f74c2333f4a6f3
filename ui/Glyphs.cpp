/*
 * Draws three 16×16 antialiased icons: a green tick, a red cross, and a grey box with a bar above
 * and two red strokes inside. Each glyph function passes a drawing lambda to a shared helper,
 * which supplies a transparent canvas, turns on antialiasing and wraps the result in a QIcon.
 */
#include "Glyphs.h"

#include <QPainter>

#include <functional>
#include <QPainterPath>
#include <QPixmap>

namespace {

QIcon Draw(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap's contents are undefined, so without this fill the unpainted corners could
    // show stray pixels.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Ends painting before QIcon copies the pixmap, so it never holds a pixmap that is still being
    // painted.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon SaveGlyph()
{
    return Draw([](QPainter& p) {
        p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(3, 8.5);
        tick.lineTo(6.5, 12);
        tick.lineTo(13, 4);
        p.drawPath(tick);
    });
}

QIcon CancelGlyph()
{
    return Draw([](QPainter& p) {
        p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    });
}

QIcon DeleteGlyph()
{
    return Draw([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(4, 5, 8, 9));
        // The bar runs from x 3 to 13, one pixel wider on each side than the box below it, which
        // spans x 4 to 12.
        p.drawLine(QPointF(3, 4), QPointF(13, 4));
        p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 2.5));
        p.setPen(QPen(QColor(200, 0, 0), 1.2));
        p.drawLine(QPointF(6.5, 7), QPointF(6.5, 12));
        p.drawLine(QPointF(9.5, 7), QPointF(9.5, 12));
    });
}
