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
    // Well inside the range, llrint() rounds in the current rounding mode,
    // just as rint() does. Built without errno for the math functions, it is
    // the one FPU store that rounds to an integer, with no change of the
    // control word that a cast (which truncates) needs.
    constexpr long double kTwoTo62 = 4611686018427387904.0L;
    if (x > -kTwoTo62 && x < kTwoTo62)
        return std::llrint(x);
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

constexpr std::uint64_t kIntegerPowersOfTen[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// One typed number as the grammar splits it. While the text is scanned, its
// first significant digits are gathered into an integer, so that the common
// short numbers need no second look at the text.
struct TNumberText {
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    std::string_view expSign;
    std::string_view expDigits;
    std::uint64_t mantissa = 0;
    int significant = 0; // counts up to 20 only: beyond 19 the mantissa is not used
};

// Scans a run of digits from `i`, adding them to the mantissa.
inline std::size_t ScanDigits(std::string_view text, std::size_t i, TNumberText& number)
{
    for (; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(text[i])) - '0';
        if (digit > 9)
            break;
        if (number.significant == 0 && digit == 0)
            continue;
        if (number.significant < 20) {
            ++number.significant;
            number.mantissa = number.mantissa * 10 + digit;
        }
    }
    return i;
}

// Splits a text by the grammar; false when it does not follow it.
// (Plain results rather than std::optional keep the hot path out of memory.)
inline bool ScanNumber(std::string_view text, std::string_view sep, TNumberText& number)
{
    const std::size_t n = text.size();
    std::size_t i = 0;

    while (i < n && text[i] == ' ')
        ++i;
    number.negative = i < n && text[i] == '-';
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t intBegin = i;
    i = ScanDigits(text, i, number);
    number.intDigits = text.substr(intBegin, i - intBegin);
    bool hasSeparator = false;
    if (!sep.empty() && i + sep.size() <= n
        && (sep.size() == 1 ? text[i] == sep[0] : text.substr(i, sep.size()) == sep)) {
        hasSeparator = true;
        i += sep.size();
        const std::size_t fracBegin = i;
        i = ScanDigits(text, i, number);
        number.fracDigits = text.substr(fracBegin, i - fracBegin);
    }
    if (number.intDigits.empty() && !hasSeparator)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            number.expSign = text.substr(i, 1);
            ++i;
        }
        const std::size_t expBegin = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        number.expDigits = text.substr(expBegin, i - expBegin);
    }
    while (i < n && text[i] == ' ')
        ++i;
    return i == n;
}

// What strtold() narrowed to double gives for the numbers people type, at a
// fraction of its cost. Up to 19 significant digits make an integer that
// long double holds exactly, and the power of ten up to 10^27 is exact too,
// so one IEEE multiplication or division rounds the true value once, to
// nearest: the very value strtold() returns. That is then narrowed to double,
// so a number that rounds differently through the extended type (there are
// such numbers of 18 digits) reads as the extended conversion has it. A
// whole number below 2^64 is exact in the extended type, so converting it to
// double directly rounds it just the same. Other texts get nothing and take
// the general conversion.
inline bool ShortDecimalValue(const TNumberText& number, double& out)
{
    if (number.significant > 19 || number.fracDigits.size() > 64)
        return false;
    std::uint64_t mantissa = number.mantissa;
    if (mantissa == 0) {
        out = number.negative ? -0.0 : 0.0;
        return true;
    }
    int exponent = -static_cast<int>(number.fracDigits.size());
    int written = 0;
    const std::string_view expDigits = number.expDigits;
    std::size_t e = 0;
    while (e < expDigits.size() && expDigits[e] == '0')
        ++e;
    if (expDigits.size() - e > 4)
        return false;
    for (; e < expDigits.size(); ++e)
        written = written * 10 + (expDigits[e] - '0');
    exponent += !number.expSign.empty() && number.expSign[0] == '-' ? -written : written;
    // Zeros that end the fraction only scale the power of ten.
    while (exponent < 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    if (exponent >= 0 && exponent < static_cast<int>(std::size(kIntegerPowersOfTen))) {
        std::uint64_t whole = 0;
        if (!__builtin_mul_overflow(mantissa, kIntegerPowersOfTen[exponent], &whole)) {
            const double value = static_cast<double>(whole);
            out = number.negative ? -value : value;
            return true;
        }
    }
    if (exponent < -kMaxExactPower || exponent > kMaxExactPower)
        return false;

    const long double m = static_cast<long double>(mantissa);
    const long double value = exponent >= 0 ? m * kExactPowersOfTen[exponent] : m / kExactPowersOfTen[-exponent];
    out = static_cast<double>(number.negative ? -value : value);
    return true;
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

namespace {

// The general conversion, for the texts the short path leaves.
bool ExtendedValue(const TNumberText& number, double& out)
{
    const std::string_view intDigits = number.intDigits;
    const std::string_view fracDigits = number.fracDigits;
    const std::string_view expSign = number.expSign;
    const std::string_view expDigits = number.expDigits;
    const bool negative = number.negative;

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
        return false; // beyond the extended range
    out = static_cast<double>(extended);
    return !std::isinf(out); // else beyond the range of a double
}

inline bool ReadNumber(std::string_view text, std::string_view sep, double& out)
{
    TNumberText number;
    if (!ScanNumber(text, sep, number))
        return false;
    return ShortDecimalValue(number, out) || ExtendedValue(number, out);
}

} // namespace

std::optional<double> ParseNumber(std::string_view text, const TFormatSettings& fs)
{
    double value = 0;
    if (!ReadNumber(text, fs.decimalSeparator, value))
        return std::nullopt;
    return value;
}

TBmiEvaluation EvaluateBmi(std::string_view heightText, std::string_view weightText, const TFormatSettings& fs)
{
    TBmiEvaluation result;
    // Both texts are read before either is tested for zero.
    double height = 0;
    double weight = 0;
    const bool heightRead = ReadNumber(heightText, fs.decimalSeparator, height);
    const bool weightRead = ReadNumber(weightText, fs.decimalSeparator, weight);
    if (!heightRead || !weightRead) {
        result.outcome = beInvalid;
        return result;
    }
    if (height == 0) {
        result.outcome = beZeroHeight;
        return result;
    }
    if (weight == 0) {
        result.outcome = beZeroWeight;
        return result;
    }

    const long double numerator = static_cast<long double>(weight) * 10000.0L;
    const long double denominator = static_cast<long double>(height) * static_cast<long double>(height);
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
