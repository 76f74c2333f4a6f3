#include "Colors.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

QColor SystemWindowColor() { return QApplication::palette().color(QPalette::Base); }
QColor SystemWindowTextColor() { return QApplication::palette().color(QPalette::Text); }
QColor SystemTooltipColor() { return QApplication::palette().color(QPalette::ToolTipBase); }
QColor SystemButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

void SetBackgroundColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QColor BackgroundColor(const QWidget* widget) { return widget->palette().color(QPalette::Window); }

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    widget->setPalette(p);
}

QColor TextColor(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

void InheritColors(QWidget* widget)
{
    // A palette with no colour of its own set takes every colour from the
    // parent.
    widget->setPalette(QPalette());
}

namespace {

// WCAG 2 relative luminance of an sRGB colour.
double RelativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Keeps one widget's text colour readable; a child of the widget.
class TReadableText : public QObject {
public:
    TReadableText(QWidget* widget, const QColor& preferred) : QObject(widget), m_preferred(preferred)
    {
        setObjectName(QStringLiteral("quoralix_readable_text"));
        widget->installEventFilter(this);
    }

    void SetPreferred(const QColor& preferred) { m_preferred = preferred; }

    void Apply()
    {
        auto* widget = static_cast<QWidget*>(parent());
        const QColor preferred = m_preferred.isValid() ? m_preferred : SystemWindowTextColor();
        const QColor readable = ReadableTextColor(BackgroundColor(widget), preferred);
        // Setting the colour is itself a palette change: only a different
        // colour is set, so the change it causes ends here.
        if (TextColor(widget) != readable)
            SetTextColor(widget, readable);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // A window hears of a new desktop palette (ApplicationPaletteChange),
        // a widget inside it of its own or its parent's new palette.
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
            Apply();
        return false;
    }

private:
    QColor m_preferred;
};

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColor(const QColor& background, const QColor& preferred)
{
    if (ContrastRatio(preferred, background) >= kReadableContrast)
        return preferred;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor ReadableTextColor(const QColor& background) { return ReadableTextColor(background, SystemWindowTextColor()); }

void KeepTextReadable(QWidget* widget, const QColor& preferred)
{
    auto* keeper = static_cast<TReadableText*>(
        widget->findChild<QObject*>(QStringLiteral("quoralix_readable_text"), Qt::FindDirectChildrenOnly));
    if (keeper)
        keeper->SetPreferred(preferred);
    else
        keeper = new TReadableText(widget, preferred);
    keeper->Apply();
}

void SetBackgroundWithReadableText(QWidget* widget, const QColor& color)
{
    SetBackgroundColor(widget, color);
    KeepTextReadable(widget);
}
