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
// Drops the colours set on the widget itself: it shows its parent's again.
void InheritColors(QWidget* widget);

// Text on a background the program chooses, a fixed colour or the user's,
// must stay readable whatever palette the desktop uses: a dark theme's
// near-white text on the light green of the main window cannot be read.

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same
// luminance) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
// The least contrast at which text counts as readable (WCAG 2, level AA).
constexpr double kReadableContrast = 4.5;
// The colour for text on `background`: `preferred` where it contrasts with
// the background at least kReadableContrast, otherwise black or white,
// whichever contrasts more.
QColor ReadableTextColor(const QColor& background, const QColor& preferred);
// The same with the system window-text colour preferred.
QColor ReadableTextColor(const QColor& background);

// Gives the widget's text (its own and that of the children that do not set
// their own) the readable colour on the widget's background, preferring
// `preferred` or, when that is invalid, the system window-text colour; and
// gives it again whenever the desktop palette or the background changes.
void KeepTextReadable(QWidget* widget, const QColor& preferred = QColor());
// A background the program chooses, with readable text on it.
void SetBackgroundWithReadableText(QWidget* widget, const QColor& color);
