#pragma once

#include "FormatSettings.h"

// The user's locale (decimal separator, short date format) as the program
// body read it at start-up; tests pin their own.
TFormatSettings& FormatSettings();
