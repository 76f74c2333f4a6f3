#include "Bmi.h"

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

const TBmiBand kBands[5] = {
    {bcUnderweight, "Podváha", "Pozor! Máte podváhu!!!", clRed, clRed},
    {bcNormal, "Správná hmotnost", "Dobře! Máte správnou hmotnost!", clLime, clGreen},
    {bcOverweight, "Nadváha", "Máte mírnou nadváhu! Hlídejte si jídelíček!", clYellow, clYellow},
    {bcObese, "Obezita", "Jste obézní! Důrazné omezení jídelníčku nutné!", clRed, clRed},
    {bcSevere, "Silná obezita", "Trpíte velice silnou obezitou!!! Nebezpečí ohrožení zdraví!!!", clRed, clRed},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtold() honours LC_NUMERIC, which the toolkit sets from the user's
// environment; the text handed to it is normalised to the C form first.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

constexpr long double kTwoTo63 = 9223372036854775808.0L;

// Rounds half to even to a 64-bit integer; nothing when the result does not fit
// (which the FPU would report as an invalid operation).
std::optional<std::int64_t> RoundToInt64(long double x)
{
    // Below 2^62 in magnitude, adding 2^63 leaves no bits below the units in
    // the 64-bit mantissa, so the addition itself rounds to a whole number,
    // in the current rounding mode just as rint() does, and subtracting 2^63
    // again is exact. One addition costs far less than rint()'s FRNDINT.
    constexpr long double kTwoTo62 = 4611686018427387904.0L;
    if (x > -kTwoTo62 && x < kTwoTo62) {
        const long double r = x >= 0 ? (x + kTwoTo63) - kTwoTo63 : (x - kTwoTo63) + kTwoTo63;
        return static_cast<std::int64_t>(r);
    }
    const long double r = std::rint(x);
    if (!(r >= -kTwoTo63 && r < kTwoTo63))
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}

// Powers of ten that the extended type holds exactly: 10^27 = 2^27 * 5^27,
// and 5^27 still fits a 64-bit mantissa.
static_assert(LDBL_MANT_DIG >= 64, "the short path needs integers below 2^64 to be exact in long double");
constexpr long double kExactPowersOfTen[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};
constexpr int kMaxExactPower = 27;

// What strtold() gives for the numbers people type, at a fraction of its
// cost. Up to 19 significant digits make an integer that long double holds
// exactly, and the power of ten up to 10^27 is exact too, so one IEEE
// multiplication or division rounds the true value once, to nearest: the
// very value strtold() returns. The caller narrows it to double just as it
// narrows strtold()'s result, so both paths agree even on the numbers (some
// of 18 digits) that round differently through the extended type than
// straight to double. Other texts get nothing and take the general
// conversion.
std::optional<long double> ShortDecimalValue(bool negative, std::string_view intDigits, std::string_view fracDigits,
                                             std::string_view expSign, std::string_view expDigits)
{
    std::uint64_t mantissa = 0;
    int significant = 0;
    int exponent = -static_cast<int>(fracDigits.size());
    if (fracDigits.size() > 64)
        return std::nullopt;
    for (std::string_view digits : {intDigits, fracDigits}) {
        for (const char c : digits) {
            if (significant == 0 && c == '0')
                continue;
            if (++significant > 19)
                return std::nullopt;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    if (mantissa == 0)
        return negative ? -0.0L : 0.0L;
    // Trailing zeros only scale the power of ten.
    while (mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    int written = 0;
    std::size_t e = 0;
    while (e < expDigits.size() && expDigits[e] == '0')
        ++e;
    if (expDigits.size() - e > 4)
        return std::nullopt;
    for (; e < expDigits.size(); ++e)
        written = written * 10 + (expDigits[e] - '0');
    exponent += !expSign.empty() && expSign[0] == '-' ? -written : written;
    if (exponent < -kMaxExactPower || exponent > kMaxExactPower)
        return std::nullopt;

    const long double m = static_cast<long double>(mantissa);
    const long double value = exponent >= 0 ? m * kExactPowersOfTen[exponent] : m / kExactPowersOfTen[-exponent];
    return negative ? -value : value;
}

} // namespace

const TBmiBand (&BmiBands())[5] { return kBands; }

const TBmiBand* BmiBandOf(TBmiCategory category)
{
    if (category < bcUnderweight || category > bcSevere)
        return nullptr;
    return &kBands[category - bcUnderweight];
}

namespace {

// Both take the value already rounded, so that an evaluation rounds it once.
std::int32_t ClassOfRounded(std::optional<std::int64_t> r)
{
    // Out of range only for values no evaluation produces; treat them as the
    // most extreme band rather than inventing a small class.
    if (!r)
        return INT32_MIN;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*r)));
}

TBmiCategory CategoryOfRounded(std::optional<std::int64_t> r)
{
    if (!r || *r < INT32_MIN || *r > INT32_MAX)
        return bcSevere;
    const std::int64_t c = *r;
    if (c == 0)
        return bcNone;
    if (c >= 1 && c <= 19)
        return bcUnderweight;
    if (c >= 20 && c <= 25)
        return bcNormal;
    if (c >= 26 && c <= 30)
        return bcOverweight;
    if (c >= 31 && c <= 40)
        return bcObese;
    return bcSevere;
}

} // namespace

std::int32_t ClassOfValue(long double value) { return ClassOfRounded(RoundToInt64(value)); }

TBmiCategory CategoryOfValue(long double value) { return CategoryOfRounded(RoundToInt64(value)); }

const char* OutcomeMessage(TBmiOutcome outcome)
{
    switch (outcome) {
    case beOk:
        return "";
    case beZeroHeight:
        return "Výška musí mít nenulovou hodnotu!!!";
    case beZeroWeight:
        return "Hmotnost musí mít nenulovou hodnotu!!!";
    case beInvalid:
        break;
    }
    return "Chyba! Musíte zadat platné hodnoty výšky i hmotnosti!!!";
}

std::optional<double> ParseNumber(std::string_view text, const TFormatSettings& fs)
{
    const std::string_view sep = fs.decimalSeparator;
    const std::size_t n = text.size();
    std::size_t i = 0;

    while (i < n && text[i] == ' ')
        ++i;
    const bool negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t intBegin = i;
    while (i < n && IsDigit(text[i]))
        ++i;
    const std::string_view intDigits = text.substr(intBegin, i - intBegin);
    bool hasSeparator = false;
    std::string_view fracDigits;
    if (!sep.empty() && text.substr(i).starts_with(sep)) {
        hasSeparator = true;
        i += sep.size();
        const std::size_t fracBegin = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        fracDigits = text.substr(fracBegin, i - fracBegin);
    }
    if (intDigits.empty() && !hasSeparator)
        return std::nullopt;
    std::string_view expSign, expDigits;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            expSign = text.substr(i, 1);
            ++i;
        }
        const std::size_t expBegin = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        expDigits = text.substr(expBegin, i - expBegin);
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;

    if (const auto value = ShortDecimalValue(negative, intDigits, fracDigits, expSign, expDigits))
        return static_cast<double>(*value);

    // Rebuild the number in the C form: "-ddd.ddde-dd". A mantissa without
    // digits (a lone separator) is zero; an exponent without digits is none.
    const std::size_t length = 1 + intDigits.size() + 1 + 1 + fracDigits.size() + 2 + expDigits.size() + 1;
    char small[256];
    std::string large;
    char* buffer = small;
    if (length > sizeof small) {
        large.resize(length);
        buffer = large.data();
    }
    char* p = buffer;
    // memcpy() may not be handed the null pointer of an empty view.
    const auto append = [&p](std::string_view part) {
        if (!part.empty()) {
            std::memcpy(p, part.data(), part.size());
            p += part.size();
        }
    };
    if (negative)
        *p++ = '-';
    if (intDigits.empty() && fracDigits.empty()) {
        *p++ = '0';
    } else {
        if (intDigits.empty())
            *p++ = '0';
        append(intDigits);
        *p++ = '.';
        append(fracDigits);
        if (!expDigits.empty()) {
            *p++ = 'e';
            if (!expSign.empty())
                *p++ = expSign[0];
            append(expDigits);
        }
    }
    *p = '\0';

    char* end = nullptr;
    const long double extended = strtold_l(buffer, &end, CLocale());
    if (end != p || std::isinf(extended) || std::isnan(extended))
        return std::nullopt; // beyond the extended range
    const double stored = static_cast<double>(extended);
    if (std::isinf(stored))
        return std::nullopt; // beyond the range of a double
    return stored;
}

TBmiEvaluation EvaluateBmi(std::string_view heightText, std::string_view weightText, const TFormatSettings& fs)
{
    TBmiEvaluation result;
    // Both texts are read before either is tested for zero.
    const std::optional<double> height = ParseNumber(heightText, fs);
    const std::optional<double> weight = ParseNumber(weightText, fs);
    if (!height || !weight) {
        result.outcome = beInvalid;
        return result;
    }
    if (*height == 0) {
        result.outcome = beZeroHeight;
        return result;
    }
    if (*weight == 0) {
        result.outcome = beZeroWeight;
        return result;
    }

    const long double numerator = static_cast<long double>(*weight) * 10000.0L;
    const long double denominator = static_cast<long double>(*height) * static_cast<long double>(*height);
    if (denominator == 0) {
        result.outcome = beInvalid; // division by zero
        return result;
    }
    const long double quotient = numerator / denominator;
    const double bmi = static_cast<double>(quotient);
    if (!std::isfinite(quotient) || !std::isfinite(bmi)) {
        result.outcome = beInvalid; // overflow at the store to double
        return result;
    }
    const auto tenths = RoundToInt64(static_cast<long double>(bmi) * 10.0L);
    if (!tenths) {
        result.outcome = beInvalid;
        return result;
    }
    result.value = static_cast<long double>(*tenths) / 10.0L;
    const auto rounded = RoundToInt64(result.value);
    result.roundedClass = ClassOfRounded(rounded);
    result.category = CategoryOfRounded(rounded);
    result.outcome = beOk;
    return result;
}

std::string BmiValueText(double value, const TFormatSettings& fs)
{
    if (value == 0 || std::isnan(value))
        return "0";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";

    // The exact decimal expansion of a double has at most 767 significant
    // digits, so this precision never rounds: the 15-digit rounding below is
    // then made on the true digits, half away from zero.
    char exact[800];
    const auto conv = std::to_chars(exact, exact + sizeof exact, std::fabs(value), std::chars_format::scientific, 770);
    const char* const end = conv.ptr;
    const char* e = exact;
    while (e < end && *e != 'e')
        ++e;
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);

    char digits[17] = {};
    int count = 0;
    int nextDigit = 0;
    for (const char* p = exact; p < e; ++p) {
        if (!IsDigit(*p))
            continue;
        if (count < 15)
            digits[count++] = *p;
        else {
            nextDigit = *p - '0';
            break;
        }
    }
    while (count < 15)
        digits[count++] = '0';
    if (nextDigit >= 5) {
        int k = 14;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    while (count > 1 && digits[count - 1] == '0')
        --count;
    const std::string_view significant(digits, static_cast<std::size_t>(count));

    std::string out;
    if (value < 0)
        out += '-';
    if (exponent >= 15 || exponent < -4) {
        out += significant[0];
        if (count > 1) {
            out += fs.decimalSeparator;
            out += significant.substr(1);
        }
        out += 'E';
        if (exponent < 0)
            out += '-';
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        out += '0';
        out += fs.decimalSeparator;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += significant;
    } else {
        const std::size_t intCount = static_cast<std::size_t>(exponent) + 1;
        if (significant.size() <= intCount) {
            out += significant;
            out.append(intCount - significant.size(), '0');
        } else {
            out += significant.substr(0, intCount);
            out += fs.decimalSeparator;
            out += significant.substr(intCount);
        }
    }
    return out;
}
