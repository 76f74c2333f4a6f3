#pragma once

#include <cstdint>

// A colour as the settings file stores it: 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

constexpr TColor clMainDefault = 0xC0DCC0;   // 12639424, the main window
constexpr TColor clTableDefault = 0xF0CAA6;  // 15780518, the reference table
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlack = 0x000000;

constexpr int ColorRed(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int ColorGreen(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColorBlue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr TColor MakeColor(int red, int green, int blue)
{
    return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
