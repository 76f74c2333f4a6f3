// Fuzzes the reading of typed numbers, the evaluation and the value text.
//
// The first byte picks the locale's decimal separator (bits 0-1) and what is
// fuzzed (bits 2-3); the rest is the input:
//   0, 1  one text for ParseNumber, checked against a reading of the grammar
//         written here independently of it;
//   2     a height and a weight text, split at the first NUL, for EvaluateBmi;
//   3     eight bytes taken as a double for BmiValueText, whose text must
//         be the C library's 15-digit general form, told the program's way.

#include "Bmi.h"
#include "FuzzCheck.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Comma, full stop and the Arabic decimal separator (two bytes in UTF-8).
constexpr std::string_view kSeparators[] = {",", ".", "\xd9\xab", ","};

locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

std::string Printable(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// What the grammar makes of a text: the sign, every mantissa digit (integer
// and fraction run together) and the power of ten they are scaled by.
struct Reading {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

// The grammar as a state machine over the text: blanks, a sign, digits, the
// separator and digits, "E" or "e" with a sign and digits (which may be
// missing), blanks. Digits or the separator must be there.
std::optional<Reading> ReadGrammar(std::string_view text, std::string_view separator)
{
    enum { Lead, Signed, Whole, Fraction, ExponentSign, ExponentDigits, Trail } state = Lead;
    Reading reading;
    bool mantissa = false;
    bool exponentNegative = false;
    long long exponent = 0; // saturates; beyond a billion every value is 0 or too large
    long long fractionDigits = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool atSeparator = text.substr(i).starts_with(separator);
        switch (state) {
        case Lead:
            if (c == ' ') {
                ++i;
                continue;
            }
            if (c == '+' || c == '-') {
                reading.negative = c == '-';
                state = Signed;
                ++i;
                continue;
            }
            state = Signed;
            continue;
        case Signed:
        case Whole:
            if (digit) {
                reading.digits += c;
                mantissa = true;
                state = Whole;
                ++i;
                continue;
            }
            if (atSeparator) {
                mantissa = true;
                state = Fraction;
                i += separator.size();
                continue;
            }
            if (state == Signed)
                return std::nullopt;
            break;
        case Fraction:
            if (digit) {
                reading.digits += c;
                ++fractionDigits;
                ++i;
                continue;
            }
            break;
        case ExponentSign:
            if (c == '+' || c == '-') {
                exponentNegative = c == '-';
                state = ExponentDigits;
                ++i;
                continue;
            }
            [[fallthrough]];
        case ExponentDigits:
            if (digit) {
                if (exponent < 1000000000)
                    exponent = exponent * 10 + (c - '0');
                state = ExponentDigits;
                ++i;
                continue;
            }
            if (c == ' ') {
                state = Trail;
                continue;
            }
            return std::nullopt;
        case Trail:
            if (c == ' ') {
                ++i;
                continue;
            }
            return std::nullopt;
        }
        // After the mantissa: the exponent, the trailing blanks, or nothing.
        if (c == 'e' || c == 'E') {
            state = ExponentSign;
            ++i;
        } else if (c == ' ') {
            state = Trail;
        } else {
            return std::nullopt;
        }
    }
    if (!mantissa)
        return std::nullopt;
    reading.exponent = (exponentNegative ? -exponent : exponent) - fractionDigits;
    return reading;
}

// The value of a reading: converted to the 80-bit type first and stored as a
// double after, both steps failing beyond their range.
std::optional<double> ReferenceValue(std::string_view text, std::string_view separator, std::string* normalised)
{
    const std::optional<Reading> reading = ReadGrammar(text, separator);
    if (!reading)
        return std::nullopt;
    std::string c = reading->negative ? "-" : "";
    c += reading->digits.empty() ? "0" : reading->digits;
    c += 'e';
    c += std::to_string(reading->exponent);
    if (normalised)
        *normalised = c;
    char* end = nullptr;
    const long double extended = strtold_l(c.c_str(), &end, CLocale());
    FUZZ_CHECK(end == c.c_str() + c.size(), "strtold stopped early in \"%s\"", c.c_str());
    if (std::isinf(extended))
        return std::nullopt;
    const double value = static_cast<double>(extended);
    if (std::isinf(value))
        return std::nullopt;
    return value;
}

bool SameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckNumber(std::string_view text, const TFormatSettings& fs)
{
    std::string normalised;
    const std::optional<double> expected = ReferenceValue(text, fs.decimalSeparator, &normalised);
    const std::optional<double> actual = ParseNumber(text, fs);
    FUZZ_CHECK(expected.has_value() == actual.has_value(), "\"%s\" (separator \"%s\"): accepted %d, expected %d",
               Printable(text).c_str(), Printable(fs.decimalSeparator).c_str(), actual.has_value(),
               expected.has_value());
    if (!actual)
        return;
    FUZZ_CHECK(SameDouble(*actual, *expected), "\"%s\": read %.17g, expected %.17g", Printable(text).c_str(), *actual,
               *expected);
    // Rounding to the 80-bit type first may land one step away from the
    // double nearest to the decimal text, never further.
    double nearest = 0;
    const auto [ptr, ec] = std::from_chars(normalised.data(), normalised.data() + normalised.size(), nearest);
    if (ec == std::errc() && ptr == normalised.data() + normalised.size())
        FUZZ_CHECK(*actual == nearest || *actual == std::nextafter(nearest, HUGE_VAL)
                       || *actual == std::nextafter(nearest, -HUGE_VAL),
                   "\"%s\": read %.17g, nearest double %.17g", Printable(text).c_str(), *actual, nearest);
}

void CheckEvaluation(std::string_view height, std::string_view weight, const TFormatSettings& fs)
{
    const TBmiEvaluation evaluation = EvaluateBmi(height, weight, fs);
    const std::optional<double> h = ReferenceValue(height, fs.decimalSeparator, nullptr);
    const std::optional<double> w = ReferenceValue(weight, fs.decimalSeparator, nullptr);
    const std::string shown = Printable(height) + "\" / \"" + Printable(weight);
    if (!h || !w) {
        FUZZ_CHECK(evaluation.outcome == beInvalid, "\"%s\": outcome %d for an unreadable text", shown.c_str(),
                   evaluation.outcome);
        return;
    }
    if (*h == 0 || *w == 0) {
        FUZZ_CHECK(evaluation.outcome == (*h == 0 ? beZeroHeight : beZeroWeight), "\"%s\": outcome %d",
                   shown.c_str(), evaluation.outcome);
        return;
    }
    // The exact quotient, to within a few steps of the 80-bit type.
    const long double ratio = static_cast<long double>(*w) / static_cast<long double>(*h);
    const long double bmi = ratio / static_cast<long double>(*h) * 10000.0L;
    const long double limit = 9.2e17L; // tenths must fit 64 bits
    const bool comfortablyInRange = std::isfinite(static_cast<double>(bmi)) && std::fabs(bmi) < limit * 0.99L
                                    && std::fabs(bmi) > 1e-4000L;
    if (evaluation.outcome == beInvalid) {
        FUZZ_CHECK(!comfortablyInRange, "\"%s\": invalid although the BMI is %Lg", shown.c_str(), bmi);
        return;
    }
    FUZZ_CHECK(evaluation.outcome == beOk, "\"%s\": outcome %d", shown.c_str(), evaluation.outcome);
    const long double value = evaluation.value;
    // The evaluation's steps written plainly, with rint() for the rounding
    // to tenths: the value must be exactly theirs.
    const long double plainQuotient = static_cast<long double>(*w) * 10000.0L
                                      / (static_cast<long double>(*h) * static_cast<long double>(*h));
    const long double plainTenths = std::rint(static_cast<long double>(static_cast<double>(plainQuotient)) * 10.0L);
    FUZZ_CHECK(value == plainTenths / 10.0L, "\"%s\": value %.21Lg, the steps give %.21Lg", shown.c_str(), value,
               plainTenths / 10.0L);
    FUZZ_CHECK(std::isfinite(value) && std::fabs(value) < limit * 1.01L, "\"%s\": value %Lg", shown.c_str(), value);
    FUZZ_CHECK(std::fabs(value - bmi) <= 0.05L + std::fabs(bmi) * 1e-15L, "\"%s\": value %Lg for a BMI of %Lg",
               shown.c_str(), value, bmi);
    const long double tenths = value * 10.0L;
    FUZZ_CHECK(std::fabs(tenths - std::nearbyint(tenths)) <= std::fabs(tenths) * 1e-18L, "\"%s\": value %.20Lg",
               shown.c_str(), value);
    if (std::fabs(value) < 2147483647.0L)
        FUZZ_CHECK(evaluation.roundedClass == static_cast<std::int32_t>(std::llrint(value)), "\"%s\": class %d of %Lg",
                   shown.c_str(), evaluation.roundedClass, value);
    // The value text of a one-decimal value reads back as that very value.
    if (std::fabs(tenths) < 1e15L) {
        const double stored = static_cast<double>(value);
        const std::string text = BmiValueText(stored, fs);
        const std::optional<double> back = ParseNumber(text, fs);
        FUZZ_CHECK(back && (*back == stored), "value %.17g written \"%s\"", stored, Printable(text).c_str());
    }
}

// The value text as the C library's "%.15G" writes it (15 significant
// digits, the exponent form below 0.0001 and from 15 integer digits on,
// trailing zeros dropped), told in the locale's separator and without the
// exponent's plus sign and leading zeros. "%G" rounds an exact tie to even;
// the value text rounds it away from zero, so a tie is written from the next
// double up, which lies beyond the tie and short of any other rounding step.
std::string ReferenceValueText(double value, std::string_view separator)
{
    if (value == 0)
        return "0";
    double magnitude = std::fabs(value);
    char exact[1100];
    std::snprintf(exact, sizeof exact, "%.1000e", magnitude);
    std::string digits;
    for (const char* p = exact; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    if (digits.size() > 15 && digits[15] == '5' && digits.find_first_not_of('0', 16) == std::string::npos)
        magnitude = std::nextafter(magnitude, HUGE_VAL);
    char general[64];
    std::snprintf(general, sizeof general, "%.15G", magnitude);
    std::string text = value < 0 ? "-" : "";
    for (const char* p = general; *p; ++p) {
        if (*p == '.') {
            text += separator;
        } else if (*p == 'E') {
            text += 'E';
            ++p;
            if (*p == '-')
                text += '-';
            ++p;
            while (*p == '0' && p[1] != '\0')
                ++p;
            text += p;
            break;
        } else {
            text += *p;
        }
    }
    return text;
}

void CheckValueText(double value, const TFormatSettings& fs)
{
    if (!std::isfinite(value))
        return;
    const std::string text = BmiValueText(value, fs);
    const std::string expected = ReferenceValueText(value, fs.decimalSeparator);
    FUZZ_CHECK(text == expected, "%.17g written \"%s\", expected \"%s\"", value, Printable(text).c_str(),
               Printable(expected).c_str());
    // What the program writes it can read back, short of the very top of
    // the double range, which 15 digits round beyond the range itself.
    if (std::fabs(value) <= 1e308)
        FUZZ_CHECK(ParseNumber(text, fs).has_value(), "%.17g written \"%s\", which does not read", value,
                   Printable(text).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    TFormatSettings fs = TFormatSettings::Czech();
    fs.decimalSeparator = std::string(kSeparators[data[0] & 3]);
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch ((data[0] >> 2) & 3) {
    case 0:
    case 1:
        CheckNumber(rest, fs);
        break;
    case 2: {
        const std::size_t split = rest.find('\0');
        const std::string_view height = rest.substr(0, split);
        const std::string_view weight = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
        CheckNumber(height, fs);
        CheckEvaluation(height, weight, fs);
        break;
    }
    case 3:
        if (rest.size() >= sizeof(double)) {
            double value;
            std::memcpy(&value, rest.data(), sizeof value);
            CheckValueText(value, fs);
        }
        break;
    }
    return 0;
}
