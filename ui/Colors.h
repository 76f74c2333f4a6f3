#pragma once

#include "QtColor.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

// The system colours the program names.
QColor SystemWindowColor();     // background of edit boxes
QColor SystemWindowTextColor(); // text of labels
QColor SystemTooltipColor();    // background of a focused numeric box
QColor SystemButtonFaceColor(); // background of dialogs

// Background painted by the widget itself, as for a window or a group.
void SetBackgroundColor(QWidget* widget, const QColor& color);
QColor BackgroundColor(const QWidget* widget);
void SetTextColor(QWidget* widget, const QColor& color);
QColor TextColor(const QWidget* widget);
