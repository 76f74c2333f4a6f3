/*
 * Checks the Czech texts that the history view is built from: band names, summary lines, trend and
 * forecast sentences, numbers with one decimal or a sign, read-failure messages and plural forms.
 * Most cases use BuildHistory to build a TBmiHistory from dated values counted back from the fixed
 * kToday. They pass it to SummarizeHistory together with a count of unreadable lines, an optional
 * goal and a TFormatSettings, then compare fields of the returned THistorySummary. Fixing today
 * keeps the date windows reproducible. The format settings decide the decimal separator and the
 * date pattern.
 */
#include "HistoryText.h"

#include "Errors.h"
#include "LogFileName.h"

#include <QTest>

namespace {

using namespace std::chrono;

// Converts a calendar date to TDay through std::chrono's sys_days.
TDay Day(int y, unsigned m, unsigned d) { return sys_days{year{y} / month{m} / day{d}}; }

// A fixed "today", so that windows counted back from it do not depend on the clock.
const TDay kToday = Day(2025, 1, 29);
const TFormatSettings kCzech = TFormatSettings::Czech();

// Six records, the first outside the last 90 days: a trend of -0,9 a month.
TBmiHistory SixRecords()
{
    // 31 October lies 90 days before kToday and the rest are weekly; first to last changes by 24.2
    // − 25.0 = −0.8 and the last step by −0.1, as summaryTexts expects.
    return BuildHistory({{Day(2024, 10, 31), 25.0},
                         {Day(2025, 1, 1), 25.0},
                         {Day(2025, 1, 8), 24.8},
                         {Day(2025, 1, 15), 24.7},
                         {Day(2025, 1, 22), 24.3},
                         {Day(2025, 1, 29), 24.2}},
                        kToday);
}

} // namespace

class TestHistoryText : public QObject {
    Q_OBJECT

private slots:
    void bandNames_data();
    void bandNames();
    void summaryTexts();
    void summaryOfOneRecordAndNone();
    void trendSentences_data();
    void trendSentences();
    void forecastSentences_data();
    void forecastSentences();
    void oneDecimalInTables_data();
    void oneDecimalInTables();
    void readFailuresInCzech_data();
    void readFailuresInCzech();
    void signedValues_data();
    void signedValues();
    void unreadableLinePlurals_data();
    void unreadableLinePlurals();
    void valuesFarOffTheScale();
};

void TestHistoryText::bandNames_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("name");
    // Categories are stored as int in the column and cast back to TBmiCategory in bandNames.
    QTest::newRow("underweight") << int(bcUnderweight) << "Podváha";
    QTest::newRow("normal") << int(bcNormal) << "Správná hmotnost";
    QTest::newRow("overweight") << int(bcOverweight) << "Nadváha";
    QTest::newRow("obese") << int(bcObese) << "Obezita";
    QTest::newRow("severe") << int(bcSevere) << "Silná obezita";
    QTest::newRow("no band") << int(bcNone) << "bez zařazení";
}

void TestHistoryText::bandNames()
{
    QFETCH(int, category);
    QFETCH(QString, name);
    QCOMPARE(BandName(TBmiCategory(category)), name);
}

void TestHistoryText::summaryTexts()
{
    // Two unreadable lines and a goal of 23.0; losses are written with the true minus sign U+2212.
    const THistorySummary summary = SummarizeHistory(SixRecords(), 2, 23.0, kCzech);
    QCOMPARE(summary.lastValue, QStringLiteral("Poslední hodnota: 24,2 (Správná hmotnost), 29.1.2025"));
    QCOMPARE(summary.changes, QStringLiteral("Změna od prvního záznamu: \u22120,8, od předchozího: \u22120,1"));
    QCOMPARE(summary.trend, QStringLiteral("Trend: \u22120,9 za měsíc"));
    QCOMPARE(summary.goal, QStringLiteral("Cíle BMI 23,0 dosáhnete při současném tempu mezi 19.2.2025 a 23.4.2025"));
    QCOMPARE(summary.count, QStringLiteral("Počet záznamů: 6"));
    QCOMPARE(summary.unreadable, QStringLiteral("2 řádky nelze přečíst"));

    // The locale decides the separator and the date.
    const TFormatSettings us{".", "%m/%d/%Y"};
    const THistorySummary american = SummarizeHistory(SixRecords(), 0, 23.0, us);
    QCOMPARE(american.lastValue, QStringLiteral("Poslední hodnota: 24.2 (Správná hmotnost), 01/29/2025"));
    QCOMPARE(american.trend, QStringLiteral("Trend: \u22120.9 za měsíc"));
    QCOMPARE(american.goal, QStringLiteral("Cíle BMI 23.0 dosáhnete při současném tempu mezi 02/19/2025 a 04/23/2025"));
    // With zero unreadable lines that field is an empty string.
    QCOMPARE(american.unreadable, QString());
}

void TestHistoryText::summaryOfOneRecordAndNone()
{
    // One record and no goal: the whole value 31 prints without decimals, and changes and goal
    // fall back to fixed sentences.
    const THistorySummary one = SummarizeHistory(BuildHistory({{Day(2025, 1, 3), 31}}, kToday), 0, std::nullopt, kCzech);
    QCOMPARE(one.lastValue, QStringLiteral("Poslední hodnota: 31 (Obezita), 3.1.2025"));
    QCOMPARE(one.changes, QStringLiteral("Změna: zatím je jen jeden záznam"));
    QCOMPARE(one.count, QStringLiteral("Počet záznamů: 1"));
    QCOMPARE(one.goal, QStringLiteral("Cíl BMI: není stanoven"));
    QCOMPARE(one.unreadable, QString());

    // An empty history gives empty texts even with unreadable lines and a goal set; the goal field
    // is left out of this check.
    const THistorySummary none = SummarizeHistory(TBmiHistory(), 3, 24.9, kCzech);
    QVERIFY(none.lastValue.isEmpty() && none.changes.isEmpty() && none.trend.isEmpty() && none.count.isEmpty()
            && none.unreadable.isEmpty());
}

// Why there is no trend, in the words of the window.
void TestHistoryText::trendSentences_data()
{
    QTest::addColumn<QList<int>>("daysAgo");
    QTest::addColumn<QString>("text");
    const QString few = QStringLiteral("Trend: za posledních 90 dní je méně než 5 záznamů");
    const QString narrow = QStringLiteral("Trend: záznamy za posledních 90 dní nepokrývají ani dva týdny");
    // Five records spanning 13 days stay under two weeks, so they get the narrow sentence rather
    // than a trend.
    QTest::newRow("five over 13 days") << QList<int>{13, 10, 7, 3, 0} << narrow;
    // Four records within 90 days are fewer than five.
    QTest::newRow("four over 60 days") << QList<int>{60, 40, 20, 0} << few;
    QTest::newRow("five on one day") << QList<int>{0, 0, 0, 0, 0} << narrow;
    // 28 days of equal values give a trend of 0,0, printed without a sign.
    QTest::newRow("a flat trend") << QList<int>{28, 21, 14, 7, 0} << QStringLiteral("Trend: 0,0 za měsíc");
}

void TestHistoryText::trendSentences()
{
    QFETCH(QList<int>, daysAgo);
    QFETCH(QString, text);
    std::vector<TMeasurement> measurements;
    for (const int age : daysAgo)
        measurements.push_back({kToday - days{age}, 22.0});
    QCOMPARE(SummarizeHistory(BuildHistory(measurements, kToday), 0, std::nullopt, kCzech).trend, text);
}

// Every outcome in words, dates in the locale's short format.
void TestHistoryText::forecastSentences_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("latest"); // for a range: empty for none, else a day of March 2027
    QTest::addColumn<QString>("text");
    // The outcome is stored as int and the literals are read as UTF-8 so the Czech characters
    // survive.
    const auto row = [](const char* name, TForecastOutcome outcome, const char* latest, const char* text) {
        QTest::newRow(name) << int(outcome) << QString::fromUtf8(latest) << QString::fromUtf8(text);
    };
    row("between", TForecastOutcome::Range, "20", "Cíle BMI 24,9 dosáhnete při současném tempu mezi 3.3.2027 a 20.3.2027");
    // When latest equals earliest (day 3) the range collapses to a single date.
    row("one day", TForecastOutcome::Range, "3", "Cíle BMI 24,9 dosáhnete při současném tempu kolem 3.3.2027");
    // An empty latest leaves forecast.latest unset, which gives the open-ended sentence.
    row("open end", TForecastOutcome::Range, "",
        "Cíle BMI 24,9 dosáhnete při současném tempu nejdříve 3.3.2027, možná až za více než dva roky");
    row("too slow", TForecastOutcome::TooSlow,
        "", "Cíl BMI 24,9: při současném tempu byste ho dosáhli až za více než dva roky");
    row("away", TForecastOutcome::Away, "", "Cíl BMI 24,9: BMI se za posledních 8 týdnů od cíle vzdaluje");
    row("flat", TForecastOutcome::Flat, "",
        "Cíl BMI 24,9: BMI se za posledních 8 týdnů zřetelně nemění, datum nelze odhadnout");
    row("too few", TForecastOutcome::TooFewRecords, "",
        "Cíl BMI 24,9: za posledních 8 týdnů je na odhad data málo záznamů");
    row("reached", TForecastOutcome::Reached, "", "Cíle BMI 24,9 jste dosáhli");
    row("no goal", TForecastOutcome::NoGoal, "", "Cíl BMI: není stanoven");
}

void TestHistoryText::forecastSentences()
{
    QFETCH(int, outcome);
    QFETCH(QString, latest);
    TForecast forecast;
    forecast.outcome = TForecastOutcome(outcome);
    // Goal and earliest are the same in every row; only outcome and latest vary.
    forecast.goal = 24.9;
    forecast.earliest = Day(2027, 3, 3);
    if (!latest.isEmpty())
        forecast.latest = Day(2027, 3, latest.toUInt());
    QFETCH(QString, text);
    QCOMPARE(ForecastText(forecast, kCzech), text);
}

// Tables line up at the separator: one decimal always, for whole values
// too; values no person has as the log file writes them.
void TestHistoryText::oneDecimalInTables_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 23.0 << "23,0";
    QTest::newRow("one decimal") << 22.2 << "22,2";
    // A mean of 23.1666… rounds to 23,2, while 22.25 goes half to even, to 22,2.
    QTest::newRow("a mean rounds") << 23.166666666666668 << "23,2";
    QTest::newRow("half to even") << 22.25 << "22,2";
    // Values far off the scale keep the log file's form, 1E20, and zero prints as plain "0".
    QTest::newRow("above 150") << 1e20 << "1E20";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestHistoryText::oneDecimalInTables()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(OneDecimalText(value, kCzech), text);
}

void TestHistoryText::readFailuresInCzech_data()
{
    QTest::addColumn<int>("code"); // -1: a refused name
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Codes 2 and 5 get their own wording; any other code, such as 40, is reported by number.
    QTest::newRow("gone") << 2 << "zmizel.log" << "Soubor zmizel.log nelze přečíst: soubor neexistuje.";
    QTest::newRow("denied") << 5 << "a.log" << "Soubor a.log nelze přečíst: přístup k souboru byl odepřen.";
    QTest::newRow("other errno") << 40 << "a.log" << "Soubor a.log nelze přečíst: chyba vstupu nebo výstupu č. 40.";
    // The newline in the name appears as <U+000A> in the message.
    QTest::newRow("refused name") << -1 << "a\nb.log"
                                  << "Soubor a<U+000A>b.log nelze přečíst: název souboru nesmí obsahovat řídicí znaky.";
}

void TestHistoryText::readFailuresInCzech()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    QFETCH(QString, text);
    if (code < 0) {
        // A refused name is reported through an ERefusedFileName carrying the reason from
        // LogFileNameRefusal; its English message does not appear in the Czech text.
        const ERefusedFileName refused(name, LogFileNameRefusal(name), "Refused");
        QCOMPARE(ReadFailureText(name, refused), text);
    } else {
        // Only the code decides the Czech text; the English message is not shown.
        QCOMPARE(ReadFailureText(name, EInOutError(code, "File not found")), text);
    }
}

void TestHistoryText::signedValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("gain") << 1.2 << "+1,2";
    // Losses use U+2212 rather than the ASCII hyphen, and gains get an explicit plus.
    QTest::newRow("loss, true minus sign") << -0.3 << "\u22120,3";
    QTest::newRow("rounds to one decimal") << 0.96 << "+1,0";
    // −0.04 rounds to zero and is then printed without a sign.
    QTest::newRow("nearly nothing is nothing, unsigned") << -0.04 << "0,0";
    // The double difference 24.2 − 25.0 need not be exactly −0.8, but it still prints as −0,8.
    QTest::newRow("difference of two tenths") << 24.2 - 25.0 << "\u22120,8";
    QTest::newRow("far off the scale") << 2e20 << "+2E20";
}

void TestHistoryText::signedValues()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(SignedValueText(value, kCzech), text);
}

void TestHistoryText::unreadableLinePlurals_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // Zero lines give an empty string, not a sentence.
    QTest::newRow("none") << 0 << QString();
    // One line takes one noun form, 2 and 4 another, and 5 and 22 a third.
    QTest::newRow("1") << 1 << "1 řádek nelze přečíst";
    QTest::newRow("2") << 2 << "2 řádky nelze přečíst";
    QTest::newRow("4") << 4 << "4 řádky nelze přečíst";
    QTest::newRow("5") << 5 << "5 řádků nelze přečíst";
    QTest::newRow("22") << 22 << "22 řádků nelze přečíst";
}

void TestHistoryText::unreadableLinePlurals()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(UnreadableLinesText(count), text);
}

// Values that a hand-edited file can hold, at both ends of a double: the
// differences and the trend stay finite and their texts readable.
void TestHistoryText::valuesFarOffTheScale()
{
    // The values are placed a week apart back from kToday, so 22, the oldest, falls 28 days
    // earlier, on 1.1.2025.
    const double values[] = {1e308, -1.7e308, 1e308, -1e308, 22};
    std::vector<TMeasurement> measurements;
    for (int i = 0; i < 5; ++i)
        measurements.push_back({kToday - days{7 * i}, values[i]});
    const THistorySummary summary = SummarizeHistory(BuildHistory(measurements, kToday), 0, std::nullopt, kCzech);
    // Only 22 is a value a person can have.
    QCOMPARE(summary.lastValue, QStringLiteral("Poslední hodnota: 22 (Správná hmotnost), 1.1.2025"));
    // The four extreme values are out of range, so only one record is left for the changes.
    QCOMPARE(summary.changes, QStringLiteral("Změna: zatím je jen jeden záznam"));
    QCOMPARE(summary.count, QStringLiteral("Počet záznamů: 5, z toho 4 mimo rozsah (v grafu nejsou)"));

    const THistorySummary one
        = SummarizeHistory(BuildHistory({{kToday - days{7}, 23.0}, {kToday, 0.0}}, kToday), 0, std::nullopt, kCzech);
    QCOMPARE(one.lastValue, QStringLiteral("Poslední hodnota: 23 (Správná hmotnost), 22.1.2025"));
    QCOMPARE(one.count, QStringLiteral("Počet záznamů: 2, z toho 1 mimo rozsah (v grafu není)"));
}

// These tests create no widgets, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(TestHistoryText)
#include "tst_ui_historytext.moc"
