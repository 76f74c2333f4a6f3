#pragma once

#include "BmiHistory.h"
#include "FormatSettings.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The text of a log file, both ways: the header a new file starts with and
// the record line a save appends, and the reading of what such files hold.
// Every fixed word of the format is spelled here once, for the writer and
// the reader alike. Texts are QStrings; the files hold them in Windows-1250.
//
//   Exportní soubor programu Quoralix
//   (empty)
//   Informace o uživateli:
//   Jméno: <first name>
//   Příjmení: <surname>
//   (empty)
//   ******************************************
//   Uložená data a hodnoty měření:
//   (empty)
//   Datum mereni: <short date> Namerena hodnota BMI: <value text>
//   ...

// The nine header lines, each ended by CR LF.
QString LogHeaderText(const QString& firstName, const QString& surname);

// "Datum mereni: <date> Namerena hodnota BMI: <value>", without a line end.
QString RecordLine(const QString& valueText, const TFormatSettings& fs, const QDate& date);
// The date of a record: the short date when Windows-1250 holds it, otherwise
// day.month.year in digits (5.3.2007).
QString RecordDateText(const QDate& date, const TFormatSettings& fs);
// The value of a record: the text as shown, except that a decimal separator
// Windows-1250 cannot hold is written as a comma.
QString RecordValueText(const QString& valueText, const TFormatSettings& fs);

// One record line as read.
struct TLogRecord {
    qsizetype line = 0; // the line's index in its file, from 0
    QDate date;
    double value = 0;
    QString valueText; // as the file holds it, trimmed
};

// Reads a record line. The date is read in the locale's short date format
// first, then in the numeric forms of ReadShortOrNumericDate(). The value
// takes a comma or a full stop and the exponent form of the value text
// ("1E20", "2,5E-5"). Nothing when the line is not a record.
std::optional<TLogRecord> ParseRecordLine(const QString& line, const TFormatSettings& fs);
std::optional<QDate> ParseRecordDate(const QString& text, const TFormatSettings& fs);
std::optional<double> ParseRecordValue(const QString& text);

// Whether the line is one a log file's header is made of (a blank line, the
// fixed texts, the name lines, the row of asterisks). Such lines are neither
// records nor unreadable, wherever they stand.
bool IsHeaderLine(const QString& line);

// A line of a file that is neither a record nor a header line.
struct TUnreadableLine {
    qsizetype line = 0;
    QString text;
};

// What a log file holds: the person its first header names, its records in
// file order and the lines that are neither records nor header lines.
struct TLogContents {
    QString firstName;
    QString surname;
    std::vector<TLogRecord> records;
    std::vector<TUnreadableLine> unreadable;

    // First name and surname joined by a space, either of them missing.
    QString PersonName() const;
};

// Reads a log file's bytes a line at a time, without a list of its lines.
TLogContents ParseLogContents(const QByteArray& bytes, const TFormatSettings& fs);

// The records' dates and values, in file order, for BuildHistory(): the
// history's points then name their records by index.
std::vector<TMeasurement> Measurements(const TLogContents& contents);

// Where a line of a file's bytes lies: [begin, end) is its text, [end, next)
// its line end (CR LF, a lone LF or a lone CR; none for a last line without
// one).
struct TLineSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

// Every line of the bytes in order. A final line end closes the last line;
// it does not open an empty one.
std::vector<TLineSpan> LineSpans(const QByteArray& bytes);

// Calls `visit(span)` for every line, as LineSpans() finds them.
template <typename Visit>
void ForEachLine(const QByteArray& bytes, Visit&& visit);

// ---------------------------------------------------------------------------

qsizetype NextLineEnd(const char* data, qsizetype from, qsizetype size, qsizetype& next);

template <typename Visit>
void ForEachLine(const QByteArray& bytes, Visit&& visit)
{
    const qsizetype size = bytes.size();
    qsizetype begin = 0;
    while (begin < size) {
        qsizetype next = 0;
        const qsizetype end = NextLineEnd(bytes.constData(), begin, size, next);
        visit(TLineSpan{begin, end, next});
        begin = next;
    }
}
