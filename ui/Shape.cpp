#include "Shape.h"

#include "Accessibility.h"
#include "Colors.h"
#include "QtColor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace {

// A swatch is a picture of a colour, named by the label beside it; its
// colour is told as #RRGGBB.
class TShapeAccessible : public QAccessibleWidget {
public:
    explicit TShapeAccessible(TShape* shape) : QAccessibleWidget(shape, QAccessible::Graphic) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || t == QAccessible::Description)
            return ToQColor(static_cast<const TShape*>(object())->Brush()).name().toUpper();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ShapeInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(TShape::staticMetaObject.className()))
        return new TShapeAccessible(static_cast<TShape*>(object));
    return nullptr;
}

} // namespace

TShape::TShape(QWidget* parent) : QFrame(parent)
{
    // The toolkit ignores a factory installed twice.
    QAccessible::installFactory(ShapeInterface);
}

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
