#pragma once

#include "Color.h"
#include "FormatSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum TBmiOutcome { beOk, beZeroHeight, beZeroWeight, beInvalid };

enum TBmiCategory { bcNone, bcUnderweight, bcNormal, bcOverweight, bcObese, bcSevere };

struct TBmiEvaluation {
    TBmiOutcome outcome = beInvalid;
    long double value = 0;          // the BMI rounded to one decimal; beOk only
    std::int32_t roundedClass = 0;  // value rounded to a whole number; beOk only
    TBmiCategory category = bcNone; // beOk only
};

// How one band is presented. Texts are UTF-8.
struct TBmiBand {
    TBmiCategory category;
    const char* name;        // the band's caption in the reference table
    const char* message;
    TColor displayColor;     // the lit colour of the display
    TColor highlightColor;   // the colour of the band's row in the table
};

// The five bands in table order, underweight first: the band of category c
// is BmiBands()[c - 1]. bcNone has no band.
const TBmiBand (&BmiBands())[5];
// The band of a category, or nullptr for bcNone.
const TBmiBand* BmiBandOf(TBmiCategory category);

// The rounded class of a displayed value: rounded half to even to a 64-bit
// integer, of which the low 32 bits are kept.
std::int32_t ClassOfValue(long double value);
// The band of a displayed value, as an evaluation that shows this value
// sorts it. A value whose whole number does not fit 32 bits is sorted as
// severe, never by the leftover low bits.
TBmiCategory CategoryOfValue(long double value);

// The message shown for a failed outcome (UTF-8); empty for beOk.
const char* OutcomeMessage(TBmiOutcome outcome);

// Reads one number typed by the user. Input is UTF-8. Returns nothing when the
// text is not a number of the accepted form or lies beyond the range of a double.
std::optional<double> ParseNumber(std::string_view text, const TFormatSettings& fs);

// Texts are UTF-8; never throws.
TBmiEvaluation EvaluateBmi(std::string_view heightText, std::string_view weightText,
                           const TFormatSettings& fs);

// The value as the save-result dialog shows it and a log record stores it.
std::string BmiValueText(double value, const TFormatSettings& fs);
