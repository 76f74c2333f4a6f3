#pragma once

#include "Color.h"

#include <QColor>

// The one place where a stored colour (0x00BBGGRR, red in the low byte) meets
// Qt's colour type. Everything in ui/ converts through these two functions so
// that the byte order cannot be got wrong in one window and right in another.
inline QColor ToQColor(TColor color)
{
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

// Alpha is dropped: a stored colour is always opaque.
inline TColor FromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return MakeColor(rgb.red(), rgb.green(), rgb.blue());
}
