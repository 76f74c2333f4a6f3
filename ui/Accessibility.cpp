#include "Accessibility.h"


#include <QAccessible>
#include <QAccessibleWidget>

#include <utility>

namespace {

std::function<void(QAccessibleEvent&)> g_hook;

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

QAccessibleInterface* MessageLabelInterface(const QString& className, QObject* object)
{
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

TMessageLabel::TMessageLabel(QWidget* parent) : QLabel(parent)
{
    // The toolkit ignores a factory installed twice.
    QAccessible::installFactory(MessageLabelInterface);
}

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
