/*
 * Tests the CSV layer and the history import built on it: quoting fields and writing records,
 * reading rows with their line numbers, guessing the delimiter, the history export, parsing dates
 * and numbers, detecting a file's layout, and planning an import into records, refused rows and
 * duplicates. Helpers in the anonymous namespace turn rows, refusals and records into strings, so
 * each result compares in one QCOMPARE. Import tests go through ReadImportCsv. Its detected layout
 * and rows then feed PlanImport together with the kind of value, a height text, the existing log,
 * today's date and the format settings.
 */
#include "Bmi.h"
#include "CoreTestSupport.h"
#include "Csv.h"
#include "HistoryCsv.h"

#include <QTest>

namespace {

using namespace std::chrono;

// An absent day becomes an empty string, the value the data tables use for no date.
QString Iso(std::optional<TDay> day) { return day ? ::Iso(*day) : QString(); }

const TFormatSettings kCzech = TFormatSettings::Czech();
// Settings built from a full stop and a month/day/year pattern, used to show that numbers come out
// with the separator of the settings given.
const TFormatSettings kEnglish{".", "%m/%d/%Y"};
// A fixed today keeps the future-date check repeatable: rows dated this day pass, later ones are
// refused.
const TDay kToday = Day(2025, 6, 30);

// Rows written "field|field" one per list entry, a line number in front:
// "3:a|b".
QStringList Rows(const std::vector<TCsvRow>& rows)
{
    QStringList list;
    for (const TCsvRow& row : rows) {
        QStringList fields;
        for (const std::string& field : row.fields)
            fields << QString::fromStdString(field);
        // The number is the line on which the row starts, counted in physical lines of the input.
        list << QString::number(row.line) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
    }
    return list;
}

QString Problems(const TImportPlan& plan)
{
    QStringList list;
    for (const TRefusedRow& row : plan.refused) {
        // Indexed by the problem's integer value, so this list must stay in the enum's order; a
        // problem added to the enum needs a name here.
        static const char* const names[] = {"NoDate", "NoValue", "BadValue", "FutureDate", "ZeroWeight", "NotHuman"};
        list << QString::number(row.line) + QLatin1Char(':') + QLatin1String(names[static_cast<int>(row.problem)]);
    }
    return list.join(QLatin1Char(' '));
}

QString Records(const TImportPlan& plan)
{
    QStringList list;
    // Records are listed in plan order, each as ISO date, value text and a dup mark when it
    // repeats the log.
    for (const TImportRecord& record : plan.records)
        list << Iso(record.date) + QLatin1Char(' ') + QString::fromStdString(record.valueText)
                    + (record.duplicate ? QStringLiteral(" dup") : QString());
    return list.join(QStringLiteral(", "));
}

} // namespace

class TestCsv : public QObject {
    Q_OBJECT

private slots:
    void fieldsQuotedOnlyWhenNeeded_data();
    void fieldsQuotedOnlyWhenNeeded();
    void reading_data();
    void reading();
    void writtenFieldsReadBack();
    void delimiterGuess_data();
    void delimiterGuess();

    void exportText();
    void importDates_data();
    void importDates();
    void importNumbers_data();
    void importNumbers();
    void layouts_data();
    void layouts();
    void weightsBecomeWhatVypoctiShows();
    void rowsThatBringNoRecord();
    void duplicatesAgainstTheLog();
};

void TestCsv::fieldsQuotedOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Nadváha" << "Nadváha";
    // A comma is special only when it is the delimiter, so under ';' a decimal comma stays
    // unquoted.
    QTest::newRow("decimal comma under ;") << "22,9" << "22,9";
    QTest::newRow("delimiter") << "a;b" << "\"a;b\"";
    // Quoting wraps the field and doubles every inner quote.
    QTest::newRow("quote doubled") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << "a\r\nb" << "\"a\r\nb\"";
    // An empty field is written as nothing, not as a pair of quotes.
    QTest::newRow("empty") << "" << "";
}

void TestCsv::fieldsQuotedOnlyWhenNeeded()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(QString::fromStdString(CsvField(text.toStdString(), ';')), written);
}

void TestCsv::reading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("delimiter");
    QTest::addColumn<QStringList>("rows");
    // Each of the three line ends closes a row, even mixed in one input, and the last row needs no
    // line end.
    QTest::newRow("CR LF, LF and CR") << QByteArray("a;b\r\nc;d\ne;f\rg;h") << ';'
                                      << QStringList{"1:a|b", "2:c|d", "3:e|f", "4:g|h"};
    // A leading UTF-8 byte-order mark is dropped, so the first field reads as plain Datum.
    QTest::newRow("byte-order mark left out") << QByteArray("\xEF\xBB\xBF" "Datum;BMI\r\n") << ';'
                                              << QStringList{"1:Datum|BMI"};
    QTest::newRow("quoted delimiter and quote") << QByteArray("\"72,5\",\"a \"\"b\"\"\"\r\n") << ','
                                                << QStringList{"1:72,5|a \"b\""};
    QTest::newRow("line break in quotes counts for later lines")
        << QByteArray("x;\"two\r\nlines\"\r\ny;z\r\n") << ';' << QStringList{"1:x|two\r\nlines", "3:y|z"};
    QTest::newRow("blank lines and empty rows make no row") << QByteArray("\r\n  \r\na;b\r\n;;\r\n\r\n") << ';'
                                                            << QStringList{"3:a|b"};
    QTest::newRow("empty fields kept") << QByteArray(";b;\r\n") << ';' << QStringList{"1:|b|"};
    // A quote in the middle of an unquoted field is kept as an ordinary character.
    QTest::newRow("quote inside an unquoted field") << QByteArray("5\"3;x\r\n") << ';' << QStringList{"1:5\"3|x"};
    // Text after a closing quote is appended to the same field.
    QTest::newRow("text after a closing quote") << QByteArray("\"ab\"cd;x\r\n") << ';' << QStringList{"1:abcd|x"};
    // An unclosed quote swallows delimiters and line breaks up to the end of the input.
    QTest::newRow("quote left open runs to the end") << QByteArray("a;\"b;c\r\nd") << ';'
                                                     << QStringList{"1:a|b;c\r\nd"};
}

void TestCsv::reading()
{
    QFETCH(QByteArray, text);
    QFETCH(char, delimiter);
    QFETCH(QStringList, rows);
    QCOMPARE(Rows(ReadCsv(text.toStdString(), delimiter)), rows);
}

void TestCsv::writtenFieldsReadBack()
{
    // The fields cover the other pass's delimiter, a lone quote, an empty field, an embedded line
    // break and surrounding blanks, which reading keeps untrimmed.
    const std::vector<std::string> fields = {"plain", "a;b", "\"", "", "x\r\ny", " spaced ", "a,b"};
    for (const char delimiter : {';', ','}) {
        // Two copies of the record check that the reader finds where the first ends and the second
        // begins.
        const std::string text = CsvRecord(fields, delimiter) + "\r\n" + CsvRecord(fields, delimiter);
        const std::vector<TCsvRow> rows = ReadCsv(text, delimiter);
        QCOMPARE(rows.size(), std::size_t(2));
        QVERIFY(rows[0].fields == fields);
        QVERIFY(rows[1].fields == fields);
    }
}

void TestCsv::delimiterGuess_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("delimiter");
    // With one semicolon and one comma on the line, the semicolon is chosen.
    QTest::newRow("semicolon beside a decimal comma") << QByteArray("2024-03-01;72,5\r\n") << ';';
    QTest::newRow("comma") << QByteArray("\"dateTime\",\"weight\"\r\n") << ',';
    // Delimiters inside quotes are ignored, leaving the one comma outside them.
    QTest::newRow("semicolon in quotes does not count") << QByteArray("\"a;b\",c\r\n") << ',';
    QTest::newRow("tab") << QByteArray("2024-03-01\t72,5\n") << '\t';
    // Blank lines are skipped and only the first non-blank line counts, so a;b,c gives ';'
    // although the next line holds only a comma.
    QTest::newRow("first non-blank line decides") << QByteArray("\r\n\r\na;b,c\r\nd,e\r\n") << ';';
}

void TestCsv::delimiterGuess()
{
    QFETCH(QByteArray, text);
    QFETCH(char, delimiter);
    QCOMPARE(GuessCsvDelimiter(text.toStdString()), delimiter);
}

void TestCsv::exportText()
{
    // Each entry is a day, a BMI text and a category text; the value text is written as given, so
    // 1E20 passes through unchanged.
    const std::string text = HistoryCsvText({{Day(2007, 3, 5), "22,9", "Správná hmotnost"},
                                             {Day(2024, 12, 31), "1E20", "a;\"b\""}});
    // Expected: a UTF-8 byte-order mark, the header, CR LF after every line, ISO dates, and the
    // field holding ; and quotes quoted with doubled quotes.
    QCOMPARE(QByteArray::fromStdString(text),
             QByteArray("\xEF\xBB\xBF" "Datum;BMI;P\xC3\xA1smo\r\n"
                        "2007-03-05;22,9;Spr\xC3\xA1vn\xC3\xA1 hmotnost\r\n"
                        "2024-12-31;1E20;\"a;\"\"b\"\"\"\r\n"));
}

void TestCsv::importDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iso"); // empty: no date
    QTest::newRow("ISO") << "2024-03-01" << "2024-03-01";
    QTest::newRow("d.M.yyyy") << "1.3.2024" << "2024-03-01";
    QTest::newRow("dd.MM.yyyy with blanks") << "  01.03.2024 " << "2024-03-01";
    // A valid time after the date is accepted and dropped; only the day is returned.
    QTest::newRow("openScale date and time") << "2024-03-01 07:30" << "2024-03-01";
    QTest::newRow("seconds, fraction and zone") << "2024-03-01T07:30:15.250+01:00" << "2024-03-01";
    QTest::newRow("Z") << "2024-03-01T07:30:00Z" << "2024-03-01";
    QTest::newRow("Czech date and time") << "1.3.2024 7:05:09" << "2024-03-01";
    // Dates are checked against the calendar, so 30 February gives no date.
    QTest::newRow("no such day") << "2024-02-30" << "";
    // Under Czech settings a month-first form is not tried.
    QTest::newRow("US form is not guessed") << "03/01/2024" << "";
    // Text after the date that is no valid time rejects the whole field.
    QTest::newRow("time that is no time") << "2024-03-01 ráno" << "";
    QTest::newRow("time alone") << "07:30" << "";
    QTest::newRow("empty") << "" << "";
}

void TestCsv::importDates()
{
    QFETCH(QString, text);
    QFETCH(QString, iso);
    QCOMPARE(Iso(ImportDate(text.toStdString(), kCzech)), iso);
}

void TestCsv::importNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("czech"); // empty: no number
    QTest::addColumn<QString>("english");
    // Either a full stop or a comma is read as the decimal separator, and the result is written
    // with the separator of the settings passed in.
    QTest::newRow("full stop") << "72.5" << "72,5" << "72.5";
    QTest::newRow("comma") << "72,5" << "72,5" << "72.5";
    QTest::newRow("whole, blanks around") << " 80 " << "80" << "80";
    // More than a single separator between digits, such as grouping, a second separator, a lone
    // separator or trailing text, gives no number under either settings.
    QTest::newRow("thousands and decimals") << "1.072,5" << "" << "";
    QTest::newRow("two separators") << "72,5,1" << "" << "";
    QTest::newRow("a lone separator") << "," << "" << "";
    QTest::newRow("a unit") << "72.5 kg" << "" << "";
    QTest::newRow("word") << "abc" << "" << "";
}

void TestCsv::importNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, czech);
    QFETCH(QString, english);
    // value_or("") maps no number onto the empty string used in the table.
    QCOMPARE(QString::fromStdString(LocaleNumberText(text.toStdString(), kCzech).value_or("")), czech);
    QCOMPARE(QString::fromStdString(LocaleNumberText(text.toStdString(), kEnglish).value_or("")), english);
}

void TestCsv::layouts_data()
{
    QTest::addColumn<QByteArray>("file");
    // delimiter, header, openScale, date column, BMI column, weight column,
    // named, kind (B or W), decimal comma joined
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("rows");

    // openScale's quoted header, with dateTime first and weight second, is recognised by name, so
    // the kind is weight and there is no BMI column.
    QTest::newRow("openScale, comma")
        << QByteArray("\"dateTime\",\"weight\",\"fat\",\"water\",\"muscle\",\"comment\"\n"
                      "\"2024-03-01 07:30\",\"80.2\",\"21.5\",\"55.0\",\"40.1\",\"\"\n"
                      "\"2024-03-02 07:28\",\"80.0\",\"\",\"\",\"\",\"po dovolené\"\n")
        << "',' header openScale 0 -1 1 named W" << 2;
    QTest::newRow("openScale, semicolon")
        << QByteArray("dateTime;weight;fat;water;muscle;lbm;bone;waist;hip;comment\r\n"
                      "2024-03-01 07:30;80,2;21,5;55,0;40,1;63,0;3,1;90;100;\r\n")
        << "';' header openScale 0 -1 1 named W" << 1;
    // The header written by HistoryCsvText is recognised, giving a BMI column and no weight
    // column.
    QTest::newRow("this program's export")
        << QByteArray("\xEF\xBB\xBF" "Datum;BMI;P\xC3\xA1smo\r\n2024-03-01;24,7;Spr\xC3\xA1vn\xC3\xA1 hmotnost\r\n")
        << "';' header - 0 1 -1 named B" << 1;
    QTest::newRow("Czech header naming weight")
        << QByteArray("Datum;Hmotnost (kg)\r\n1.3.2024;80,2\r\n") << "';' header - 0 -1 1 named W" << 1;
    // With no known header names, the kind is guessed from the size of the values, about 24 here
    // and read as BMI, and column 1 is reported as both BMI and weight column.
    QTest::newRow("header naming nothing known, BMI by size")
        << QByteArray("Den;Hodnota\r\n1.3.2024;24,7\r\n2.3.2024;24,6\r\n") << "';' header - 0 1 1 guessed B" << 2;
    // Without a header, values near 80 are guessed to be weights, and the first line counts as
    // data, so both rows are kept.
    QTest::newRow("two columns, no header, weights by size")
        << QByteArray("2024-03-01,80.2\r\n2024-03-02,79.9\r\n") << "',' - - 0 1 1 guessed W" << 2;
    // Columns are found by content, so a date in the second column is found there.
    QTest::newRow("value first, date second")
        << QByteArray("24,7;1.3.2024\r\n") << "';' - - 1 0 0 guessed B" << 1;
    // Under ',' a decimal comma splits 80,2 into two fields; the layout records that these are
    // joined, and a row with just 80 still reads.
    QTest::newRow("decimal comma taken for a delimiter")
        << QByteArray("2024-03-01,80,2\r\n2024-03-02,80\r\n") << "',' - - 0 1 1 guessed W joined" << 2;
    // A value that already carries a full stop, followed by another field, stays three columns and
    // is not joined.
    QTest::newRow("three real columns are not joined")
        << QByteArray("2024-03-01,80.5,21\r\n") << "',' - - 0 1 1 guessed W" << 1;
    // Without any date the first line is still taken as a header, leaving one row, and every
    // column index is -1.
    QTest::newRow("no dates at all") << QByteArray("a;b\r\nc;d\r\n") << "';' header - -1 -1 -1 guessed B" << 1;
    // Empty input falls back to ',' with no header, no columns and no rows.
    QTest::newRow("empty") << QByteArray() << "',' - - -1 -1 -1 guessed B" << 0;
}

void TestCsv::layouts()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, layout);
    QFETCH(int, rows);
    const TCsvImportFile read = ReadImportCsv(file.toStdString(), kCzech);
    const TCsvLayout& l = read.layout;
    // The placeholders fill in order: the two-string arg fills %2 and %3, three int args fill %4
    // to %6, and the three-string arg fills %7 to %9; %8%9 touch because the joined mark brings
    // its own blank.
    const QString seen = QStringLiteral("'%1' %2 %3 %4 %5 %6 %7 %8%9")
                             .arg(QChar(l.delimiter))
                             .arg(l.header ? "header" : "-", l.openScale ? "openScale" : "-")
                             .arg(l.dateColumn)
                             .arg(l.bmiColumn)
                             .arg(l.weightColumn)
                             .arg(l.kindNamed ? "named" : "guessed", l.kind == TImportValueKind::Bmi ? "B" : "W",
                                  l.joinsDecimalComma ? " joined" : "");
    QCOMPARE(seen, layout);
    QCOMPARE(int(read.rows.size()), rows);
}

// An imported weight gives the value the main window shows for the same
// height and weight, typed with the user's separator.
void TestCsv::weightsBecomeWhatVypoctiShows()
{
    const QByteArray file("\"dateTime\",\"weight\"\n\"2024-03-01 07:30\",\"80\"\n\"2024-03-02 19:00\",\"89.0\"\n"
                          "\"2024-03-03 07:00\",\"72.35\"\n");
    const TCsvImportFile read = ReadImportCsv(file.toStdString(), kCzech);
    // Height 200 turns 80 into 20, 89.0 into 22.25 and 72.35 into 18.0875, shown as 20, 22,2 and
    // 18,1.
    const TImportPlan plan = PlanImport(read, TImportValueKind::Weight, "200", {}, kToday, kCzech);
    QCOMPARE(Records(plan), QStringLiteral("2024-03-01 20, 2024-03-02 22,2, 2024-03-03 18,1"));
    // Each record must equal what EvaluateBmi gives for the same height and the weight in Czech
    // form, rendered by BmiValueText, so the import and the main calculation agree on rounding.
    for (const auto& [weight, record] : {std::pair{"80", 0}, {"89,0", 1}, {"72,35", 2}}) {
        const TBmiEvaluation shown = EvaluateBmi("200", weight, kCzech);
        QCOMPARE(plan.records[record].valueText, BmiValueText(static_cast<double>(shown.value), kCzech));
    }
    // Under a locale with the full stop the same file gives the same values.
    const TImportPlan english
        = PlanImport(ReadImportCsv(file.toStdString(), kEnglish), TImportValueKind::Weight, "200", {}, kToday, kEnglish);
    QCOMPARE(Records(english), QStringLiteral("2024-03-01 20, 2024-03-02 22.2, 2024-03-03 18.1"));
    // With an empty log nothing is a duplicate, so all three rows are new.
    QCOMPARE(english.NewRecords(), 3);
    // First and Last give the earliest and latest record dates.
    QCOMPARE(Iso(plan.First()), QStringLiteral("2024-03-01"));
    QCOMPARE(Iso(plan.Last()), QStringLiteral("2024-03-03"));
}

void TestCsv::rowsThatBringNoRecord()
{
    const QByteArray file("Datum;Hmotnost\r\n"
                          "1.3.2024;80\r\n"        // 2: a record
                          "31.2.2024;80\r\n"       // 3: no such day
                          "2.3.2024;\r\n"          // 4: no weight
                          "3.3.2024;osmdesát\r\n"  // 5: no number
                          "1.7.2025;80\r\n"        // 6: after today
                          "4.3.2024;0\r\n"         // 7: zero weight
                          "5.3.2024;8000\r\n"      // 8: a BMI no one has
                          "6.3.2024;-80\r\n"       // 9: neither
                          "30.6.2025;80\r\n");     // 10: today is fine
    const TCsvImportFile read = ReadImportCsv(file.toStdString(), kCzech);
    // With height 180, 80 kg gives 80 / 3.24 ≈ 24.69, shown as 24,7.
    const TImportPlan plan = PlanImport(read, TImportValueKind::Weight, "180", {}, kToday, kCzech);
    QCOMPARE(Records(plan), QStringLiteral("2024-03-01 24,7, 2025-06-30 24,7"));
    // Refused rows keep their file line numbers; a weight of 0 is ZeroWeight, while 8000 and -80
    // give BMIs outside the human range.
    QCOMPARE(Problems(plan),
             QStringLiteral("3:NoDate 4:NoValue 5:BadValue 6:FutureDate 7:ZeroWeight 8:NotHuman 9:NotHuman"));
    QCOMPARE(plan.refused[5].value, 2469.1);
    // A refused row's text is its fields joined again with the delimiter.
    QCOMPARE(QString::fromStdString(plan.refused[0].text), QStringLiteral("31.2.2024;80"));

    // The same numbers under a header that does not say what they are,
    // taken as BMI values: 80 is one (a rare one), 8000, 0 and -80 are no
    // one's.
    QByteArray unnamed = file;
    // Renaming the header to Hodnota leaves no named weight column, so the values can be planned
    // as BMI with an empty height.
    unnamed.replace("Hmotnost", "Hodnota");
    const TImportPlan asBmi
        = PlanImport(ReadImportCsv(unnamed.toStdString(), kCzech), TImportValueKind::Bmi, "", {}, kToday, kCzech);
    QCOMPARE(Records(asBmi), QStringLiteral("2024-03-01 80, 2025-06-30 80"));
    // As BMI a zero is NotHuman rather than ZeroWeight, which applies only to weights.
    QCOMPARE(Problems(asBmi), QStringLiteral("3:NoDate 4:NoValue 5:BadValue 6:FutureDate 7:NotHuman 8:NotHuman 9:NotHuman"));
}

void TestCsv::duplicatesAgainstTheLog()
{
    // The log holds 24,7 on 1 March once and 22,9 on 2 March; the file has
    // 24,7 twice that day (one of them a second measurement) and 22.90.
    const std::vector<TMeasurement> log = {{Day(2024, 3, 1), 24.7}, {Day(2024, 3, 2), 22.9}};
    // No header: each line is a row, and 22.90 with a full stop is read like 22,9.
    const QByteArray file("2024-03-01;24,7\r\n2024-03-01;24,7\r\n2024-03-02;22.90\r\n2024-03-03;22,9\r\n"
                          "2024-02-28;24,7\r\n");
    const TImportPlan plan = PlanImport(ReadImportCsv(file.toStdString(), kCzech), TImportValueKind::Bmi, "", log,
                                        kToday, kCzech);
    // Records keep file order. A log entry matches at most one file row, so only the first 24,7 on
    // 1 March is marked dup; 22.90 matches 22,9 on 2 March; the same value on 3 March or 28
    // February is new.
    QCOMPARE(Records(plan), QStringLiteral("2024-03-01 24,7 dup, 2024-03-01 24,7, 2024-03-02 22,9 dup, "
                                           "2024-03-03 22,9, 2024-02-28 24,7"));
    // Five records minus two duplicates leave three new ones.
    QCOMPARE(plan.duplicates, 2);
    QCOMPARE(plan.NewRecords(), 3);
    // First is the earliest date, 28 February, even though that row comes last in the file.
    QCOMPARE(Iso(plan.First()), QStringLiteral("2024-02-28"));
    QCOMPARE(Iso(plan.Last()), QStringLiteral("2024-03-03"));
}

QTEST_APPLESS_MAIN(TestCsv)
#include "tst_core_csv.moc"
