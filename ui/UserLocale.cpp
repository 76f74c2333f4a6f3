/*
 * Keeps one mutable set of format settings for the program, starting from Czech.
 */
#include "UserLocale.h"

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::Czech();
    return settings;
}
