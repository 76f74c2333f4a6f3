#include "Shape.h"

#include "Colors.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : QFrame(parent) { }

void TShape::SetBrush(TColor color)
{
    m_color = color;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(m_color));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
