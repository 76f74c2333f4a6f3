/*
 * Tests log parsing at every level: a single record line under many short date formats, a whole
 * file split into records, the first header's names and unreadable lines, reading a file by bare
 * name through storage, resumable parsing in pieces with TLogParser, and the byte spans of lines.
 * Expected results are written out here, independently of the code under test, and files are built
 * as Cp1250 bytes with CR LF line ends. The piecewise tests use a single parse of the whole buffer
 * as their reference.
 */
#include "Encoding.h"
#include "Errors.h"
#include "LogFile.h"
#include "LogFormat.h"
#include "StorageTestSupport.h"

#include <QTest>

namespace {

// A record line without its line end, using the same words as the files.
QString Line(const char* date, const char* value)
{
    return QStringLiteral("Datum mereni: %1 Namerena hodnota BMI: %2").arg(QLatin1String(date), QLatin1String(value));
}

// A header as a person would type it, spelled out here rather than taken
// from the writer under test.
QStringList Header(const QString& first, const QString& surname)
{
    return {QStringLiteral("Exportní soubor programu Quoralix"), QString(), QStringLiteral("Informace o uživateli:"),
            QStringLiteral("Jméno: ") + first, QStringLiteral("Příjmení: ") + surname, QString(),
            QString(42, QLatin1Char('*')), QStringLiteral("Uložená data a hodnoty měření:"), QString()};
}

// Every line, the last included, ends in CR LF; Cp1250 encoding gives the Czech letters one byte
// each.
QByteArray Bytes(const QStringList& lines) { return EncodeCp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")); }

} // namespace

class TestLogFormat : public QObject {
    Q_OBJECT

private slots:
    void parseRecordLine_data();
    void parseRecordLine();
    void datesReadAsTheyAreWritten_data();
    void datesReadAsTheyAreWritten();
    void contentsOfAFile();
    void readContentsThroughStorage();
    void contentsReadInPieces_data();
    void contentsReadInPieces();
    void lineSpansKeepEveryLineEnd_data();
    void lineSpansKeepEveryLineEnd();
};

void TestLogFormat::parseRecordLine_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("line");
    // An invalid date marks a row as refused; its value column is then unused.
    QTest::addColumn<QDate>("date"); // invalid: the line is refused
    QTest::addColumn<double>("value");

    // Day and month without zero padding.
    const QString cz = QStringLiteral("%-d.%-m.%Y");
    const QDate march5(2007, 3, 5);
    // A value's decimal separator may be a comma or a full stop under the same settings.
    QTest::newRow("Czech locale, comma") << cz << Line("5.3.2007", "22,9") << march5 << 22.9;
    QTest::newRow("full stop") << cz << Line("5.3.2007", "22.9") << march5 << 22.9;
    QTest::newRow("whole value") << cz << Line("5.3.2007", "23") << march5 << 23.0;
    QTest::newRow("negative value") << cz << Line("5.3.2007", "-24,7") << march5 << -24.7;
    QTest::newRow("exponent") << cz << Line("5.3.2007", "1E20") << march5 << 1e20;
    QTest::newRow("exponent with comma and sign") << cz << Line("5.3.2007", "2,5E-5") << march5 << 2.5e-5;
    QTest::newRow("blanks and a tab around") << cz << QStringLiteral("  Datum mereni:  5.3.2007  Namerena hodnota BMI:  22,9 \t")
                                         << march5 << 22.9;
    QTest::newRow("dd.MM.yyyy") << cz << Line("05.03.2007", "22,9") << march5 << 22.9;
    QTest::newRow("yyyy-MM-dd") << cz << Line("2007-03-05", "22,9") << march5 << 22.9;
    QTest::newRow("M/d/yyyy") << cz << Line("3/5/2007", "22,9") << march5 << 22.9;
    // Two-digit years from 00 to 68 fall in the 2000s and years from 69 to 99 in the 1900s, as the
    // next two rows fix.
    QTest::newRow("two-digit year, 2000s") << cz << Line("5.3.07", "22,9") << march5 << 22.9;
    QTest::newRow("two-digit year 68 is 2068") << cz << Line("5.3.68", "22,9") << QDate(2068, 3, 5) << 22.9;
    QTest::newRow("two-digit year 69 is 1969") << cz << Line("5.3.69", "22,9") << QDate(1969, 3, 5) << 22.9;
    // The locale's own format comes first: under a day/month locale,
    // 05/03/2007 is the 5th of March, not the 3rd of May.
    QTest::newRow("British locale first") << QStringLiteral("%d/%m/%Y") << Line("05/03/2007", "22.9") << march5 << 22.9;
    // %D is month/day/two-digit year, so 03/05/07 is 5 March 2007.
    QTest::newRow("C locale %D, two-digit year") << QStringLiteral("%D") << Line("03/05/07", "22.9") << march5 << 22.9;
    QTest::newRow("padded day %e") << QStringLiteral("%e.%m.%Y") << Line(" 5.03.2007", "22,9") << march5 << 22.9;
    QTest::newRow("blanks inside the format") << QStringLiteral("%d. %m. %Y") << Line("05. 03. 2007", "22,9") << march5
                                           << 22.9;
    // The locale's format fails on an ISO date, which is then accepted as one of the numeric forms
    // tried after it.
    QTest::newRow("German locale, numeric forms after it") << QStringLiteral("%d.%m.%Y") << Line("2007-03-05", "22,9")
                                                        << march5 << 22.9;

    const QDate refused;
    QTest::newRow("header line") << cz << QStringLiteral("Jméno: Jan") << refused << 0.0;
    QTest::newRow("garbage") << cz << QStringLiteral("hello") << refused << 0.0;
    QTest::newRow("empty line") << cz << QString() << refused << 0.0;
    // 31 February does not exist, so the line is refused rather than moved to another day.
    QTest::newRow("no such day") << cz << Line("31.2.2007", "22,9") << refused << 0.0;
    QTest::newRow("no year") << cz << Line("5.3.", "22,9") << refused << 0.0;
    QTest::newRow("three-digit year") << cz << Line("5.3.207", "22,9") << refused << 0.0;
    QTest::newRow("words for a date") << cz << Line("5. března 2007", "22,9") << refused << 0.0;
    QTest::newRow("two separators") << cz << Line("5.3.2007", "22,9,1") << refused << 0.0;
    QTest::newRow("unit after the value") << cz << Line("5.3.2007", "22,9 kg") << refused << 0.0;
    QTest::newRow("empty value") << cz << Line("5.3.2007", "") << refused << 0.0;
    QTest::newRow("separator alone") << cz << Line("5.3.2007", ",") << refused << 0.0;
    QTest::newRow("exponent without digits") << cz << Line("5.3.2007", "1E") << refused << 0.0;
    // 1E400 overflows a double and is refused rather than read as infinity.
    QTest::newRow("beyond a double") << cz << Line("5.3.2007", "1E400") << refused << 0.0;
    QTest::newRow("not a number") << cz << Line("5.3.2007", "nan") << refused << 0.0;
    QTest::newRow("no value words") << cz << QStringLiteral("Datum mereni: 5.3.2007 22,9") << refused << 0.0;
    // Only the record words without diacritics are recognised.
    QTest::newRow("record words with diacritics") << cz << QStringLiteral("Datum měření: 5.3.2007 Naměřená hodnota BMI: 22,9")
                                               << refused << 0.0;
}

void TestLogFormat::parseRecordLine()
{
    QFETCH(QString, format);
    QFETCH(QString, line);
    QFETCH(QDate, date);
    QFETCH(double, value);

    TFormatSettings fs = TFormatSettings::Czech();
    // Only the short date format differs from the Czech settings.
    fs.shortDateFormat = format.toStdString();
    const std::optional<TLogRecord> record = ParseRecordLine(line, fs);
    if (!date.isValid()) {
        QVERIFY2(!record, qPrintable(line));
        return;
    }
    QVERIFY2(record, qPrintable(line));
    QCOMPARE(record->date, date);
    QCOMPARE(record->value, value);
    // The value as the file holds it, for a table that shows it so.
    QCOMPARE(record->valueText, line.mid(line.indexOf(QLatin1String("BMI:")) + 4).trimmed());
}

// Whatever short date format the locale has, a record written with it is
// read back as the same day.
void TestLogFormat::datesReadAsTheyAreWritten_data()
{
    QTest::addColumn<QString>("format");
    for (const char* format : {"%-d.%-m.%Y", "%d.%m.%Y", "%d.%m.%y", "%m/%d/%Y", "%d/%m/%y", "%Y-%m-%d", "%e.%m.%Y",
                               "%D", "%F", "%d. %m. %Y", "%-m/%-d/%y"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

void TestLogFormat::datesReadAsTheyAreWritten()
{
    QFETCH(QString, format);
    TFormatSettings fs = TFormatSettings::Czech();
    fs.shortDateFormat = format.toStdString();
    // Each date is written with the format and parsed back; 1999 and 2030 test both sides of the
    // two-digit year rule, and 29 February 2024 a leap day.
    for (const QDate& date : {QDate(2007, 3, 5), QDate(1999, 12, 31), QDate(2024, 2, 29), QDate(2030, 11, 1)}) {
        const QString line = RecordLine(QStringLiteral("22,9"), fs, date);
        const std::optional<TLogRecord> record = ParseRecordLine(line, fs);
        QVERIFY2(record, qPrintable(line));
        QCOMPARE(record->date, date);
    }
}

// Records in file order with the lines they stand on, the first header's
// names, and every line that is neither a record nor part of a header.
void TestLogFormat::contentsOfAFile()
{
    QStringList lines = Header(QStringLiteral("Jan"), QStringLiteral("Novák"));
    lines << Line("12.3.2024", "24,1") << Line("2.1.2024", "25,3") << QStringLiteral("Datum mereni: vcera")
          << Line("12.3.2024", "23.9") << QStringLiteral("poznámka od doktora") << Line("2024-02-01", "24,8")
          << QStringLiteral("   ") << Header(QStringLiteral("Petr"), QStringLiteral("Jiný"));
    const TLogContents contents = ParseLogContents(Bytes(lines), TFormatSettings::Czech());

    // Names come from the first header only; Petr Jiný from the second is ignored.
    QCOMPARE(contents.firstName, QStringLiteral("Jan"));
    QCOMPARE(contents.surname, QStringLiteral("Novák"));
    QCOMPARE(contents.PersonName(), QStringLiteral("Jan Novák"));
    QStringList records;
    for (const TLogRecord& record : contents.records)
        records << QStringLiteral("%1: %2 %3").arg(record.line).arg(record.date.toString(Qt::ISODate), record.valueText);
    // Line numbers count from 0, and records keep file order rather than date order.
    QCOMPARE(records, (QStringList{"9: 2024-03-12 24,1", "10: 2024-01-02 25,3", "12: 2024-03-12 23.9",
                                   "14: 2024-02-01 24,8"}));
    QCOMPARE(contents.unreadable.size(), std::size_t(2));
    QCOMPARE(contents.unreadable[0].line, qsizetype(11));
    QCOMPARE(contents.unreadable[0].text, QStringLiteral("Datum mereni: vcera"));
    QCOMPARE(contents.unreadable[1].line, qsizetype(13));
    QCOMPARE(contents.unreadable[1].text, QStringLiteral("poznámka od doktora"));

    // The history's points name these records by their index.
    const std::vector<TMeasurement> measurements = Measurements(contents);
    QCOMPARE(measurements.size(), std::size_t(4));
    QCOMPARE(measurements[1].value, 25.3);

    // With no header the name is empty; with only a surname the name is the surname alone.
    QCOMPARE(ParseLogContents(Bytes({Line("1.1.2024", "20")}), TFormatSettings::Czech()).PersonName(), QString());
    QCOMPARE(ParseLogContents(Bytes(Header(QString(), QStringLiteral("Nováková"))), TFormatSettings::Czech()).PersonName(),
             QStringLiteral("Nováková"));
}

void TestLogFormat::readContentsThroughStorage()
{
    TScratchDir dir;
    QVERIFY(dir.isValid());
    // The joined header has no final line end; the record text below starts with CR LF to close
    // it.
    QByteArray bytes = EncodeCp1250(Header(QStringLiteral("Jiří"), QStringLiteral("Dvořák")).join(QStringLiteral("\r\n")));
    bytes += "\r\nDatum mereni: 5.3.2007 Namerena hodnota BMI: 22,9\r\nDatum mereni: 6.3.2007 Namerena hodnota BMI: 23\r\n";
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("dvorak.log")), bytes));

    const TLogContents contents = ReadLogContents(QStringLiteral("dvorak.log"), TFormatSettings::Czech());
    QCOMPARE(contents.PersonName(), QStringLiteral("Jiří Dvořák"));
    QCOMPARE(contents.records.size(), std::size_t(2));
    QCOMPARE(contents.records[1].value, 23.0);
    QVERIFY(contents.unreadable.empty());

    try {
        ReadLogContents(QStringLiteral("missing.log"), TFormatSettings::Czech());
        QFAIL("a missing file was read");
    } catch (const EInOutError& e) {
        // A missing file throws EInOutError with code 2.
        QCOMPARE(e.code, 2);
    }
    // A registry entry that is a path, not a bare name, is never opened.
    for (const QString& name : {QStringLiteral("../dvorak.log"), QStringLiteral("/etc/passwd"), QString()}) {
        try {
            ReadLogContents(name, TFormatSettings::Czech());
            QFAIL(qPrintable(name + QStringLiteral(" was read")));
        } catch (const ERefusedFileName& e) {
            QCOMPARE(e.name, name);
        }
    }
}

// A file read piece by piece, as it comes from the disk or as it grows,
// reads as the same file read at once, wherever the pieces end: within a
// line, between CR and LF, within a header line that names the person.
void TestLogFormat::contentsReadInPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Empty when the bytes end in a line end; otherwise ResumeAt stops at the start of this line.
    QTest::addColumn<QByteArray>("open"); // the last line, which may still go on
    const QByteArray records = Bytes({Line("5.3.2007", "22,9"), Line("6.3.2007", "23")});
    QTest::newRow("header and records") << Bytes(Header(QStringLiteral("Jiří"), QStringLiteral("Dvořák"))) + records
                                        << QByteArray();
    const QByteArray last = Line("7.3.2007", "24,1").toLatin1();
    QTest::newRow("last line without an end") << records + last << last;
    const QByteArray endsInCr = "Datum mereni: 7.3.2007 Namerena hodnota BMI: 24\r";
    // A lone CR and a lone LF each end a line, and "\n\r\n" is a line end followed by an empty
    // line; only the final CR stays open, since an LF may still follow.
    QTest::newRow("lone CRs and LFs") << QByteArray("Datum mereni: 5.3.2007 Namerena hodnota BMI: 22,9\r"
                                                    "Datum mereni: 6.3.2007 Namerena hodnota BMI: 23\n\r\n")
                                             + endsInCr
                                      << endsInCr;
    QTest::newRow("names late, unreadable lines")
        << records + Cp1250("poznámka\r\nJméno: Eva\r\n\r\nPříjmení: Malá\r\nJméno: Jiná\r\nPříjmení: Z") << Cp1250("Příjmení: Z");
}

void TestLogFormat::contentsReadInPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, open);
    const TFormatSettings fs = TFormatSettings::Czech();
    const QStringList whole = DescribedContents(ParseLogContents(bytes, fs));
    // Cut in two at every place, and in pieces of one byte.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        TLogParser parser;
        TLogContents contents;
        // ResumeAt is an offset from the start of the file; the caller passes the bytes again from
        // there, so an unfinished line is parsed once it is complete.
        parser.Read(bytes.constData(), cut, fs, contents);
        QVERIFY(parser.ResumeAt() <= cut);
        parser.Read(bytes.constData() + parser.ResumeAt(), bytes.size() - parser.ResumeAt(), fs, contents);
        QVERIFY2(DescribedContents(contents) == whole, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        // After the second call the parser has seen every byte; for "last line without an end"
        // ResumeAt is bytes.size() - last.size().
        QCOMPARE(parser.ResumeAt(), bytes.size() - open.size());
    }
    TLogParser parser;
    TLogContents contents;
    // The file grows one byte at a time, and each call passes everything from ResumeAt up to the
    // new end.
    for (qsizetype end = 1; end <= bytes.size(); ++end)
        parser.Read(bytes.constData() + parser.ResumeAt(), end - parser.ResumeAt(), fs, contents);
    QCOMPARE(DescribedContents(contents), whole);
}

// Where each line and its line end lie, so that a line can be replaced
// and every other byte kept.
void TestLogFormat::lineSpansKeepEveryLineEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // begin and end bound the line's text; next is where the following line starts, after its line
    // end.
    QTest::addColumn<QStringList>("spans"); // "begin end next" per line

    QTest::newRow("empty") << QByteArray() << QStringList{};
    // "ab\r\ncd\r\n": the text of the first line is bytes 0 to 2, and its CR LF runs to 4.
    QTest::newRow("CR LF") << QByteArray("ab\r\ncd\r\n") << QStringList{"0 2 4", "4 6 8"};
    // "a\nb\rc\r\nd": LF, lone CR and CR LF each end a line, and the final "d" has no end, so its
    // next equals its end, 8.
    QTest::newRow("mixed, last without an end") << QByteArray("a\nb\rc\r\nd") << QStringList{"0 1 2", "2 3 4", "4 5 7", "7 8 8"};
    // Three empty lines; the final lone CR ends a line here, so a third span is returned.
    QTest::newRow("empty lines") << QByteArray("\r\n\n\r") << QStringList{"0 0 2", "2 2 3", "3 3 4"};
}

void TestLogFormat::lineSpansKeepEveryLineEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, spans);
    QStringList got;
    for (const TLineSpan& span : LineSpans(bytes))
        got << QStringLiteral("%1 %2 %3").arg(span.begin).arg(span.end).arg(span.next);
    QCOMPARE(got, spans);
}

QTEST_GUILESS_MAIN(TestLogFormat)
#include "tst_storage_logformat.moc"
