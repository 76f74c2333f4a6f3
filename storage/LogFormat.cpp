/*
 * Builds and reads the text of a log file: a header naming the person, then one record line per
 * measurement holding a date and a value. Writing goes through LogHeaderText() and RecordLine(),
 * whose date and value texts are bent to what Windows-1250 holds. Reading goes through
 * ParseLogContents(), which splits the bytes into lines, decodes each and takes it as a record,
 * else as a header line, else as unreadable. NextLineEnd() is the line splitter the line walkers
 * build on.
 */
#include "LogFormat.h"

#include "Bmi.h"
#include "Encoding.h"
#include "QtDate.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

const QString kTitleLine = QStringLiteral("Exportní soubor programu Quoralix");
const QString kUserLine = QStringLiteral("Informace o uživateli:");
const QString kFirstName = QStringLiteral("Jméno:");
const QString kSurname = QStringLiteral("Příjmení:");
const QString kDataLine = QStringLiteral("Uložená data a hodnoty měření:");
// Only for writing: IsHeaderLine() takes a run of asterisks of any length.
constexpr int kAsterisks = 42;
const QString kRecordStart = QStringLiteral("Datum mereni:");
const QString kRecordValue = QStringLiteral("Namerena hodnota BMI:");

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Sign, digits, one decimal separator (comma or full stop) with digits, and
// an exponent with digits; at least one digit before the exponent. Returns
// the separator used, or 0 when there is none, or nothing for another text.
std::optional<char> ValueForm(const QString& text)
{
    // Traced: "+1,5e-3" gives ','; "12" gives 0; ",5" passes, its digit counting as mantissa; "1e"
    // and "." give nothing.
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
    // Digits before or after the separator both count, so one digit anywhere in the mantissa
    // suffices.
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
    // Anything after the number, such as a second separator in "1,2,3", refuses the whole text.
    if (i != n)
        return std::nullopt;
    return separator;
}

} // namespace

QString LogHeaderText(const QString& firstName, const QString& surname)
{
    const QString end = QStringLiteral("\r\n");
    // Every line ends in CR LF, and the data line is followed by an empty line, so the first
    // record comes after a blank line.
    return kTitleLine + end + end + kUserLine + end + kFirstName + QLatin1Char(' ') + firstName + end + kSurname
           + QLatin1Char(' ') + surname + end + end + QString(kAsterisks, u'*') + end + kDataLine + end + end;
}

QString RecordLine(const QString& valueText, const TFormatSettings& fs, const QDate& date)
{
    // Single spaces join the parts; ParseRecordLine() finds the value by the value marker, so the
    // date text may itself hold spaces.
    return kRecordStart + QLatin1Char(' ') + RecordDateText(date, fs) + QLatin1Char(' ') + kRecordValue
           + QLatin1Char(' ') + RecordValueText(valueText, fs);
}

QString RecordValueText(const QString& valueText, const TFormatSettings& fs)
{
    // Only a separator outside ASCII can be one the code page lacks (the
    // Arabic one, U+066B): refusing it would make every save fail, so it is
    // written as the comma the program's own texts assume.
    const QString separator = QString::fromStdString(fs.decimalSeparator);
    const bool ascii = std::all_of(separator.cbegin(), separator.cend(), [](QChar c) { return c.unicode() < 0x80; });
    // The ASCII test spares the encoder the common separators.
    if (ascii || IsCp1250Representable(separator))
        return valueText;
    return QString(valueText).replace(separator, QStringLiteral(","));
}

QString RecordDateText(const QDate& date, const TFormatSettings& fs)
{
    // An invalid date gives an empty date text in the record line.
    if (!date.isValid())
        return QString();
    QString text = QShortDate(date, fs);
    // Most short dates are plain ASCII, which the code page holds; only the
    // others are worth asking the encoder about.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii && !IsCp1250Representable(text))
        text = QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
    return text;
}

std::optional<QDate> ParseRecordDate(const QString& text, const TFormatSettings& fs)
{
    if (const std::optional<TDay> day = ReadShortOrNumericDate(text.trimmed().toStdString(), fs))
        return ToQDate(*day);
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
    // A text with no separator gets the comma, which it does not contain, so the choice does not
    // change the number.
    fs.decimalSeparator = std::string(1, *separator ? *separator : ',');
    return ParseNumber(trimmed.toStdString(), fs);
}

std::optional<TLogRecord> ParseRecordLine(const QString& line, const TFormatSettings& fs)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(kRecordStart))
        return std::nullopt;
    // The search starts after the start marker, so the date is exactly the text between the two
    // markers.
    const qsizetype valueAt = trimmed.indexOf(kRecordValue, kRecordStart.size());
    if (valueAt < 0)
        return std::nullopt;
    const std::optional<QDate> date
        = ParseRecordDate(trimmed.mid(kRecordStart.size(), valueAt - kRecordStart.size()), fs);
    if (!date)
        return std::nullopt;
    // The value is kept as written, beside the number read from it.
    const QString valueText = trimmed.mid(valueAt + kRecordValue.size()).trimmed();
    const std::optional<double> value = ParseRecordValue(valueText);
    if (!value)
        return std::nullopt;
    TLogRecord record;
    record.date = *date;
    record.value = *value;
    record.valueText = valueText;
    return record;
}

bool IsHeaderLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    // A blank line counts as header, so blank lines never show up as unreadable.
    if (trimmed.isEmpty())
        return true;
    if (trimmed == kTitleLine || trimmed == kUserLine || trimmed == kDataLine)
        return true;
    // Name lines are known by their prefix alone, whatever follows.
    if (trimmed.startsWith(kFirstName) || trimmed.startsWith(kSurname))
        return true;
    // A line of asterisks only, of any length, is the separator line.
    return std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'*'; });
}

QString TLogContents::PersonName() const
{
    QStringList parts;
    if (!firstName.isEmpty())
        parts << firstName;
    if (!surname.isEmpty())
        parts << surname;
    // Empty parts are left out, so one missing name leaves no stray space.
    return parts.join(QLatin1Char(' '));
}

TLogContents ParseLogContents(const QByteArray& bytes, const TFormatSettings& fs)
{
    TLogContents contents;
    bool haveFirstName = false;
    bool haveSurname = false;
    qsizetype index = 0;
    ForEachLine(bytes, [&](const TLineSpan& span) {
        // Every line is counted, header lines included, so a record's line is its zero-based line
        // number in the file.
        const qsizetype lineIndex = index++;
        const QString line = DecodeCp1250(bytes.constData() + span.begin, span.end - span.begin);
        if (std::optional<TLogRecord> record = ParseRecordLine(line, fs)) {
            record->line = lineIndex;
            contents.records.push_back(std::move(*record));
            return;
        }
        if (!IsHeaderLine(line)) {
            contents.unreadable.push_back(TUnreadableLine{lineIndex, line});
            return;
        }
        // The first header's names count; a file pasted after another
        // brings its own header along, which names someone else.
        const QString trimmed = line.trimmed();
        // The else keeps a line from setting both names.
        if (!haveFirstName && trimmed.startsWith(kFirstName)) {
            contents.firstName = trimmed.mid(kFirstName.size()).trimmed();
            haveFirstName = true;
        } else if (!haveSurname && trimmed.startsWith(kSurname)) {
            contents.surname = trimmed.mid(kSurname.size()).trimmed();
            haveSurname = true;
        }
    });
    return contents;
}

std::vector<TMeasurement> Measurements(const TLogContents& contents)
{
    std::vector<TMeasurement> measurements;
    measurements.reserve(contents.records.size());
    for (const TLogRecord& record : contents.records)
        measurements.push_back({ToDay(record.date), record.value});
    return measurements;
}

// Returns where the line's text ends and sets next to where the following line starts. CR, LF and
// CR LF each end a line. For "ab\r\ncd" from 0 it returns 2 and sets next to 4; for "ab\ncd" it
// returns 2 and next 3; for "ab" it returns 2 and next 2, the size.
qsizetype NextLineEnd(const char* data, qsizetype from, qsizetype size, qsizetype& next)
{
    // Line ends are found with memchr(), which scans many bytes at a time.
    const char* const start = data + from;
    const char* const end = data + size;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', end - start));
    const char* stop = lf ? lf : end;
    // A CR is looked for only before the first LF, so the earlier line end wins.
    if (const char* cr = static_cast<const char*>(std::memchr(start, '\r', stop - start))) {
        // A CR directly followed by LF is passed over as one line end.
        next = (cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1) - data;
        return cr - data;
    }
    next = (lf ? lf + 1 : end) - data;
    return stop - data;
}

std::vector<TLineSpan> LineSpans(const QByteArray& bytes)
{
    std::vector<TLineSpan> spans;
    // The spans in file order, one per line that ForEachLine() reports.
    ForEachLine(bytes, [&spans](const TLineSpan& span) { spans.push_back(span); });
    return spans;
}
