#include "History.h"

#include "Errors.h"
#include "FileRegistry.h"
#include "LogFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>

namespace {

const QString kRecordStart = QStringLiteral("Datum mereni:");
const QString kRecordValue = QStringLiteral("Namerena hodnota BMI:");
const QString kFirstName = QStringLiteral("Jméno:");
const QString kSurname = QStringLiteral("Příjmení:");

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads a date by a strftime() format: the conversions a short date format
// is made of (%d %e %m %y %Y %D %F, with glibc's flags and widths), %n, %t
// and %% as the C library's strptime() reads them, and every other character
// literally. White space in the format matches any run of blanks, also none.
// Names of months and days depend on the process locale, which the program
// does not read its dates by, so a format with them reads nothing.
class TDateReader {
public:
    explicit TDateReader(const QString& text) : m_text(text) { }

    std::optional<QDate> Read(const std::string& format)
    {
        if (!ReadFormat(format))
            return std::nullopt;
        SkipBlanks();
        if (m_pos != m_text.size() || m_day < 0 || m_month < 0 || m_year == kNoYear)
            return std::nullopt;
        const QDate date(m_year, m_month, m_day);
        if (!date.isValid())
            return std::nullopt;
        return date;
    }

private:
    static constexpr int kNoYear = -100000;

    bool ReadFormat(const std::string& format)
    {
        for (std::size_t i = 0; i < format.size(); ++i) {
            const char c = format[i];
            if (c == ' ' || c == '\t' || c == '\n') {
                SkipBlanks();
                continue;
            }
            if (c != '%') {
                // A literal byte of the format; dates are ASCII apart from
                // names, which are not read anyway.
                if (m_pos >= m_text.size() || m_text[m_pos] != QLatin1Char(c))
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
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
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
            m_year = year < 69 ? 2000 + year : 1900 + year;
            return true;
        }
        case 'Y':
            return ReadNumber(4, 4, m_year);
        case 'D':
            return ReadFormat("%m/%d/%y");
        case 'F':
            return ReadFormat("%Y-%m-%d");
        case 'n':
        case 't':
            SkipBlanks();
            return true;
        case '%':
            if (m_pos >= m_text.size() || m_text[m_pos] != u'%')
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
        while (digits < maxDigits && m_pos < m_text.size() && IsAsciiDigit(m_text[m_pos])) {
            number = number * 10 + (m_text[m_pos].unicode() - u'0');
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
        while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
            ++m_pos;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
    int m_day = -1;
    int m_month = -1;
    int m_year = kNoYear;
};

// The numeric forms read after the locale's own, in this order. A form with
// a four-digit year is tried before its two-digit twin, so that "5.3.2007"
// is never read as day, month and the year 20.
const char* const kNumericDateForms[] = {
    "%d.%m.%Y", "%d.%m.%y", "%Y-%m-%d", "%m/%d/%Y", "%m/%d/%y",
};

// Sign, digits, one decimal separator (comma or full stop) with digits, and
// an exponent with digits; at least one digit before the exponent. Returns
// the separator used, or 0 when there is none, or nothing for another text.
std::optional<char> ValueForm(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int mantissaDigits = 0;
    while (i < n && IsAsciiDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    char separator = 0;
    if (i < n && (text[i] == u',' || text[i] == u'.')) {
        separator = static_cast<char>(text[i].unicode());
        ++i;
        while (i < n && IsAsciiDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        int exponentDigits = 0;
        while (i < n && IsAsciiDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    return separator;
}

QString DecimalText(long double value, int decimals, const TFormatSettings& fs)
{
    QString text = QString::number(static_cast<double>(value), 'f', decimals);
    return text.replace(QLatin1Char('.'), QString::fromStdString(fs.decimalSeparator));
}

} // namespace

std::optional<QDate> ParseRecordDate(const QString& text, const TFormatSettings& fs)
{
    const QString trimmed = text.trimmed();
    if (!fs.shortDateFormat.empty())
        if (auto date = TDateReader(trimmed).Read(fs.shortDateFormat))
            return date;
    for (const char* form : kNumericDateForms)
        if (auto date = TDateReader(trimmed).Read(form))
            return date;
    return std::nullopt;
}

std::optional<double> ParseRecordValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    const std::optional<char> separator = ValueForm(trimmed);
    if (!separator)
        return std::nullopt;
    // The core's number reading does the conversion (and refuses what lies
    // beyond a double), once it is told which separator the text has.
    TFormatSettings fs;
    fs.decimalSeparator = std::string(1, *separator ? *separator : ',');
    return ParseNumber(trimmed.toStdString(), fs);
}

std::optional<TRecord> ParseRecordLine(const QString& line, const TFormatSettings& fs)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(kRecordStart))
        return std::nullopt;
    const qsizetype valueAt = trimmed.indexOf(kRecordValue, kRecordStart.size());
    if (valueAt < 0)
        return std::nullopt;
    const std::optional<QDate> date
        = ParseRecordDate(trimmed.mid(kRecordStart.size(), valueAt - kRecordStart.size()), fs);
    if (!date)
        return std::nullopt;
    const std::optional<double> value = ParseRecordValue(trimmed.mid(valueAt + kRecordValue.size()));
    if (!value)
        return std::nullopt;
    return TRecord{*date, *value};
}

bool IsHeaderLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (trimmed == QStringLiteral("Exportní soubor programu Quoralix")
        || trimmed == QStringLiteral("Informace o uživateli:")
        || trimmed == QStringLiteral("Uložená data a hodnoty měření:"))
        return true;
    if (trimmed.startsWith(kFirstName) || trimmed.startsWith(kSurname))
        return true;
    return std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'*'; });
}

QString BandName(TBmiCategory category)
{
    switch (category) {
    case bcUnderweight:
        return QStringLiteral("Podváha");
    case bcNormal:
        return QStringLiteral("Správná hmotnost");
    case bcOverweight:
        return QStringLiteral("Nadváha");
    case bcObese:
        return QStringLiteral("Obezita");
    case bcSevere:
        return QStringLiteral("Silná obezita");
    case bcNone:
        break;
    }
    return QStringLiteral("bez zařazení");
}

std::vector<TBandStripe> BandStripes(double low, double high)
{
    std::vector<TBandStripe> stripes;
    if (!std::isfinite(low) || !std::isfinite(high))
        return stripes;
    if (low > high)
        std::swap(low, high);

    // Values are written with one decimal, so the classification is looked
    // at tenth by tenth; where it changes between two neighbouring tenths,
    // the exact edge is found by halving. Beyond a thousand either way the
    // classification is taken to stay as it is at that point: no band there
    // is narrower than the chart that would show it.
    constexpr long double kScanLimit = 1000;
    const long double first = std::floor(std::clamp<long double>(low, -kScanLimit, kScanLimit) * 10);
    const long double last = std::ceil(std::clamp<long double>(high, -kScanLimit, kScanLimit) * 10);
    TBandStripe current{low, high, CategoryOfValue(low)};
    long double previous = low;
    for (long double tenth = first + 1; tenth <= last; ++tenth) {
        const long double x = tenth / 10;
        if (x <= previous)
            continue;
        if (x >= high)
            break;
        const TBmiCategory category = CategoryOfValue(x);
        if (category != current.category) {
            long double below = previous;
            long double above = x;
            for (int step = 0; step < 64 && above - below > 0; ++step) {
                const long double middle = below + (above - below) / 2;
                if (middle <= below || middle >= above)
                    break;
                (CategoryOfValue(middle) == current.category ? below : above) = middle;
            }
            const double edge = static_cast<double>(below + (above - below) / 2);
            current.to = edge;
            stripes.push_back(current);
            current = TBandStripe{edge, high, category};
        }
        previous = x;
    }
    current.to = high;
    stripes.push_back(current);
    return stripes;
}

double TTrend::SlopePerMonth() const { return slopePerDay * 365.25 / 12; }

QString TBmiHistory::PersonName() const
{
    QStringList parts;
    if (!firstName.isEmpty())
        parts << firstName;
    if (!surname.isEmpty())
        parts << surname;
    return parts.join(QLatin1Char(' '));
}

TBmiHistory BuildHistory(const QStringList& lines, const TFormatSettings& fs, const QDate& today)
{
    TBmiHistory history;
    bool haveFirstName = false;
    bool haveSurname = false;
    for (const QString& line : lines) {
        if (const std::optional<TRecord> record = ParseRecordLine(line, fs)) {
            history.points.push_back({record->date, record->value, CategoryOfValue(record->value)});
            continue;
        }
        if (!IsHeaderLine(line)) {
            ++history.unreadableLines;
            continue;
        }
        // The first header's names count; a file pasted after another
        // brings its own header along, which names someone else.
        const QString trimmed = line.trimmed();
        if (!haveFirstName && trimmed.startsWith(kFirstName)) {
            history.firstName = trimmed.mid(kFirstName.size()).trimmed();
            haveFirstName = true;
        } else if (!haveSurname && trimmed.startsWith(kSurname)) {
            history.surname = trimmed.mid(kSurname.size()).trimmed();
            haveSurname = true;
        }
    }
    std::stable_sort(history.points.begin(), history.points.end(),
                     [](const THistoryPoint& a, const THistoryPoint& b) { return a.date < b.date; });

    std::vector<const THistoryPoint*> recent;
    for (const THistoryPoint& point : history.points) {
        const qint64 age = point.date.daysTo(today);
        if (age >= 0 && age < kTrendDays)
            recent.push_back(&point);
    }
    history.recentRecords = static_cast<int>(recent.size());
    if (!recent.empty())
        history.recentSpanDays = static_cast<int>(recent.front()->date.daysTo(recent.back()->date));
    if (history.recentRecords >= kTrendMinimumRecords && history.recentSpanDays >= kTrendMinimumSpanDays) {
        TTrend trend;
        trend.from = recent.front()->date;
        trend.to = recent.back()->date;
        trend.count = static_cast<int>(recent.size());
        // Days are counted from the first record, so the sums stay small.
        long double meanX = 0;
        long double meanY = 0;
        for (const THistoryPoint* point : recent) {
            meanX += trend.from.daysTo(point->date);
            meanY += point->value;
        }
        meanX /= trend.count;
        meanY /= trend.count;
        long double sxy = 0;
        long double sxx = 0;
        for (const THistoryPoint* point : recent) {
            const long double dx = trend.from.daysTo(point->date) - meanX;
            sxy += dx * (point->value - meanY);
            sxx += dx * dx;
        }
        const long double slope = sxy / sxx; // sxx > 0: the records span two weeks
        trend.slopePerDay = static_cast<double>(slope);
        trend.valueAtFrom = static_cast<double>(meanY - slope * meanX);
        if (std::isfinite(trend.slopePerDay) && std::isfinite(trend.valueAtFrom))
            history.trend = trend;
    }
    return history;
}

TBmiHistory ReadHistory(const QString& fileName, const TFormatSettings& fs, const QDate& today)
{
    if (const QString refusal = LogFileNameRefusal(fileName); !refusal.isEmpty())
        throw EInOutError(3, refusal.toStdString());
    return BuildHistory(ReadLogFile(fileName), fs, today);
}

QString SignedValueText(long double value, const TFormatSettings& fs)
{
    const long double rounded = std::round(value * 10) / 10;
    if (rounded == 0 || !std::isfinite(rounded))
        return DecimalText(0, 1, fs);
    const long double magnitude = std::fabs(rounded);
    // Beyond 15 digits the fixed form would spell out digits no double has.
    QString digits;
    if (magnitude < 1e15L)
        digits = DecimalText(magnitude, 1, fs);
    else if (magnitude <= DBL_MAX)
        digits = QString::fromStdString(BmiValueText(static_cast<double>(magnitude), fs));
    else
        digits = QStringLiteral("\u221E");
    return (rounded < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")) + digits;
}

QString UnreadableLinesText(int count)
{
    if (count <= 0)
        return QString();
    const char* noun = count == 1 ? "řádek" : count <= 4 ? "řádky" : "řádků";
    return QStringLiteral("%1 %2 nelze přečíst").arg(count).arg(QString::fromUtf8(noun));
}

THistorySummary SummarizeHistory(const TBmiHistory& history, const TFormatSettings& fs)
{
    THistorySummary summary;
    if (history.points.empty())
        return summary;
    const THistoryPoint& last = history.points.back();
    summary.lastValue = QStringLiteral("Poslední hodnota: %1 (%2), %3")
                            .arg(QString::fromStdString(BmiValueText(last.value, fs)), BandName(last.category),
                                 ShortDateText(last.date, fs));
    if (history.points.size() >= 2) {
        const THistoryPoint& first = history.points.front();
        const THistoryPoint& previous = history.points[history.points.size() - 2];
        summary.changes = QStringLiteral("Změna od prvního záznamu: %1, od předchozího: %2")
                              .arg(SignedValueText(static_cast<long double>(last.value) - first.value, fs),
                                   SignedValueText(static_cast<long double>(last.value) - previous.value, fs));
    } else {
        summary.changes = QStringLiteral("Změna: zatím je jen jeden záznam");
    }
    if (history.trend) {
        summary.trend = QStringLiteral("Trend: %1 za měsíc").arg(SignedValueText(history.trend->SlopePerMonth(), fs));
    } else if (history.recentRecords < kTrendMinimumRecords) {
        summary.trend = QStringLiteral("Trend: za posledních %1 dní je méně než %2 záznamů")
                            .arg(kTrendDays)
                            .arg(kTrendMinimumRecords);
    } else {
        summary.trend = QStringLiteral("Trend: záznamy za posledních %1 dní nepokrývají ani dva týdny").arg(kTrendDays);
    }
    summary.count = QStringLiteral("Počet záznamů: %1").arg(history.points.size());
    summary.unreadable = UnreadableLinesText(history.unreadableLines);
    return summary;
}
