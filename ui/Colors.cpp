#include "Colors.h"

#include <QApplication>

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
