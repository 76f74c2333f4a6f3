#include "FormatSettings.h"

#include <ctime>
#include <langinfo.h>
#include <vector>

TFormatSettings TFormatSettings::FromCLocale()
{
    const char* radix = nl_langinfo(RADIXCHAR);
    const char* dateFormat = nl_langinfo(D_FMT);
    // Built in one go rather than assigned over the defaults: GCC 12 at -O3
    // reports a false -Wrestrict for assigning a C string to a short
    // std::string, which fails Release builds with warnings as errors.
    return TFormatSettings{
        radix && *radix ? radix : ".",
        dateFormat && *dateFormat ? dateFormat : "%m/%d/%y",
    };
}

std::string ShortDateText(TDay day, const TFormatSettings& fs)
{
    if (fs.shortDateFormat.empty())
        return {};
    using namespace std::chrono;
    const year_month_day date{day};
    std::tm tm{};
    tm.tm_year = static_cast<int>(date.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    tm.tm_wday = static_cast<int>(weekday{day}.c_encoding());
    tm.tm_yday = static_cast<int>((day - sys_days{date.year() / January / 1}).count());
    tm.tm_isdst = 0;

    // strftime() reports a short buffer and an empty result alike, so grow
    // the buffer a few times before taking the result as empty.
    std::vector<char> buffer(64);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const size_t length = std::strftime(buffer.data(), buffer.size(), fs.shortDateFormat.c_str(), &tm);
        if (length > 0)
            return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
    return {};
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class TDateReader {
public:
    explicit TDateReader(std::string_view text) : m_text(text) { }

    std::optional<TDay> Read(std::string_view format)
    {
        SkipBlanks();
        if (!ReadFormat(format))
            return std::nullopt;
        SkipBlanks();
        if (m_pos != m_text.size() || m_day < 0 || m_month < 0 || m_year == kNoYear || m_year == 0)
            return std::nullopt;
        using namespace std::chrono;
        const year_month_day date{year{m_year}, month{static_cast<unsigned>(m_month)},
                                  day{static_cast<unsigned>(m_day)}};
        if (!date.ok())
            return std::nullopt;
        return sys_days{date};
    }

private:
    static constexpr int kNoYear = -100000;

    bool ReadFormat(std::string_view format)
    {
        for (std::size_t i = 0; i < format.size(); ++i) {
            const char c = format[i];
            if (c == ' ' || c == '\t' || c == '\n') {
                SkipBlanks();
                continue;
            }
            if (c != '%') {
                if (m_pos >= m_text.size() || m_text[m_pos] != c)
                    return false;
                ++m_pos;
                continue;
            }
            if (++i >= format.size())
                return false;
            // Flags, a field width and the E and O modifiers say how a
            // number is written; reading takes any of those forms.
            while (i < format.size() && std::string_view("-_0^#").find(format[i]) != std::string_view::npos)
                ++i;
            while (i < format.size() && IsDigit(format[i]))
                ++i;
            if (i < format.size() && (format[i] == 'E' || format[i] == 'O'))
                ++i;
            if (i >= format.size() || !ReadConversion(format[i]))
                return false;
        }
        return true;
    }

    bool ReadConversion(char conversion)
    {
        switch (conversion) {
        case 'd':
        case 'e':
            return ReadNumber(1, 2, m_day);
        case 'm':
            return ReadNumber(1, 2, m_month);
        case 'y': {
            int year = 0;
            if (!ReadNumber(1, 2, year))
                return false;
            // A full year read elsewhere in the text says more.
            if (!m_fullYear)
                m_year = year < 69 ? 2000 + year : 1900 + year;
            return true;
        }
        case 'Y':
            m_fullYear = ReadNumber(4, 4, m_year);
            return m_fullYear;
        case 'D':
            return ReadFormat("%m/%d/%y");
        case 'F':
            return ReadFormat("%Y-%m-%d");
        case 'n':
        case 't':
            SkipBlanks();
            return true;
        case '%':
            if (m_pos >= m_text.size() || m_text[m_pos] != '%')
                return false;
            ++m_pos;
            return true;
        default:
            return false;
        }
    }

    // Blanks may stand before a number, as %e and the "_" flag write them.
    bool ReadNumber(int minDigits, int maxDigits, int& value)
    {
        SkipBlanks();
        int digits = 0;
        int number = 0;
        while (digits < maxDigits && m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
            number = number * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++digits;
        }
        if (digits < minDigits)
            return false;
        value = number;
        return true;
    }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_day = -1;
    int m_month = -1;
    int m_year = kNoYear;
    bool m_fullYear = false;
};

// A form with a four-digit year is tried before its two-digit twin, so that
// "5.3.2007" is never read as day, month and the year 20.
constexpr std::string_view kNumericDateForms[] = {
    "%d.%m.%Y", "%d.%m.%y", "%Y-%m-%d", "%m/%d/%Y", "%m/%d/%y",
};

} // namespace

std::optional<TDay> ReadDate(std::string_view text, std::string_view format)
{
    return TDateReader(text).Read(format);
}

std::optional<TDay> ReadShortOrNumericDate(std::string_view text, const TFormatSettings& fs)
{
    if (!fs.shortDateFormat.empty())
        if (auto date = ReadDate(text, fs.shortDateFormat))
            return date;
    for (const std::string_view form : kNumericDateForms)
        if (auto date = ReadDate(text, form))
            return date;
    return std::nullopt;
}
