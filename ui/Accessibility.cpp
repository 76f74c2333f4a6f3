#include "Accessibility.h"

#include "LEDDisplay.h"
#include "QtColor.h"
#include "Shape.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

std::function<void(QAccessibleEvent&)> g_hook;

// The display reads as a label would: its name ("Hodnota BMI", from the
// label before it) and its value as text ("24,7"), which is what a screen
// reader's review of the window reads out. The value is a number too, so
// that the toolkit passes its changes on.
class TLEDDisplayAccessible : public QAccessibleWidget,
                              public QAccessibleTextInterface,
                              public QAccessibleValueInterface {
public:
    explicit TLEDDisplayAccessible(TLEDDisplay* display) : QAccessibleWidget(display, QAccessible::StaticText) { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Display()->ValueText();
        return QAccessibleWidget::text(t);
    }

    // The text: read only, no caret, no selection.
    QString text(int startOffset, int endOffset) const override
    {
        const QString value = Display()->ValueText();
        if (endOffset < 0 || endOffset > value.size())
            endOffset = static_cast<int>(value.size());
        if (startOffset < 0 || startOffset >= endOffset)
            return QString();
        return value.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Display()->ValueText().size()); }
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
    // The characters share the display's width in equal parts, left to right.
    QRect characterRect(int offset) const override
    {
        const int count = characterCount();
        const QRect area = rect();
        if (offset < 0 || offset >= count || area.isEmpty())
            return QRect();
        const int left = area.left() + area.width() * offset / count;
        const int right = area.left() + area.width() * (offset + 1) / count;
        return QRect(left, area.top(), right - left, area.height());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QRect area = rect();
        const int count = characterCount();
        if (!area.contains(point) || count == 0)
            return -1;
        return std::min(count - 1, (point.x() - area.left()) * count / area.width());
    }

    // The value: what is displayed, which no one can set from outside. The
    // range is what the digits can show; a value beyond it is still the
    // value.
    QVariant currentValue() const override { return static_cast<double>(Display()->Value()); }
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override { return std::pow(10.0, WholeDigits()) - Step(); }
    QVariant minimumValue() const override
    {
        // A negative value keeps one position for its minus.
        return WholeDigits() > 1 ? -(std::pow(10.0, WholeDigits() - 1) - Step()) : 0.0;
    }
    QVariant minimumStepSize() const override { return Step(); }

private:
    const TLEDDisplay* Display() const { return static_cast<const TLEDDisplay*>(object()); }
    int FractionDigits() const { return std::min(Display()->FractionDigits(), Display()->NumDigits() - 1); }
    int WholeDigits() const { return Display()->NumDigits() - FractionDigits(); }
    double Step() const { return std::pow(10.0, -FractionDigits()); }
};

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

// The message line is a notification: a screen reader reads a notification
// out when it appears, which it does not do for a label that changes its
// text away from the focus.
class TMessageLabelAccessible : public QAccessibleWidget {
public:
    explicit TMessageLabelAccessible(TMessageLabel* label) : QAccessibleWidget(label, QAccessible::Notification) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(object())->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (static_cast<const QLabel*>(object())->text().isEmpty())
            s.invisible = true;
        return s;
    }
};

QAccessibleInterface* ProgramInterfaces(const QString& className, QObject* object)
{
    if (className == QLatin1String(TLEDDisplay::staticMetaObject.className()))
        return new TLEDDisplayAccessible(static_cast<TLEDDisplay*>(object));
    if (className == QLatin1String(TShape::staticMetaObject.className()))
        return new TShapeAccessible(static_cast<TShape*>(object));
    if (className == QLatin1String(TMessageLabel::staticMetaObject.className()))
        return new TMessageLabelAccessible(static_cast<TMessageLabel*>(object));
    return nullptr;
}

} // namespace

QString WithoutColon(const QString& caption)
{
    QString name = caption.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void NameAfterLabel(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    control->setAccessibleName(WithoutColon(label->text()));
}

void NotifyAccessibility(QAccessibleEvent& event)
{
    if (g_hook)
        g_hook(event);
    QAccessible::updateAccessibility(&event);
}

void SetAccessibilityHook(std::function<void(QAccessibleEvent&)> hook) { g_hook = std::move(hook); }

void InstallAccessibleInterfaces()
{
    // The toolkit ignores a factory installed twice.
    QAccessible::installFactory(ProgramInterfaces);
}

TMessageLabel::TMessageLabel(QWidget* parent) : QLabel(parent) { InstallAccessibleInterfaces(); }

void TMessageLabel::SetMessage(const QString& message, const QString& detail)
{
    const bool hadMessage = !text().isEmpty();
    setText(message);
    setAccessibleDescription(detail);
    // Over AT-SPI a notification is announced when it starts showing.
    if (!message.isEmpty()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        NotifyAccessibility(shown);
    } else if (hadMessage) {
        QAccessibleEvent hidden(this, QAccessible::ObjectHide);
        NotifyAccessibility(hidden);
    }
}
