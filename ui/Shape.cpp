#include "Shape.h"

#include "Accessibility.h"
#include "Colors.h"

#include <QAccessible>
#include <QPainter>

TShape::TShape(QWidget* parent) : QFrame(parent) { InstallAccessibleInterfaces(); }

void TShape::SetBrush(TColor color)
{
    const bool changed = color != m_color;
    m_color = color;
    update();
    if (changed) {
        // A screen reader tells the swatch's colour as its description.
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        NotifyAccessibility(event);
    }
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(m_color));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
