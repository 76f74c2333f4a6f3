/*
 * Unit tests for the BMI core: reading typed numbers, computing the value and its whole-number
 * class, sorting it into a band, the band table and the display text. Most tests are data driven,
 * with rows fed through QFETCH and read using the Czech comma settings; a few build their own
 * full-stop or Arabic settings. One test checks the number reader against the C library's extended
 * conversion over 50000 generated texts, using a fixed seed. The program runs without a
 * QApplication, because nothing here needs widgets.
 */
#include "Bmi.h"

#include <QTest>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <string>

// Registers the enums so they can serve as QTest column types.
Q_DECLARE_METATYPE(TBmiOutcome)
Q_DECLARE_METATYPE(TBmiCategory)

namespace {
// In the Czech settings the decimal separator is a comma, so "22,9" reads as 22.9.
const TFormatSettings kComma = TFormatSettings::Czech();
// Default settings with only the separator set to a full stop.
TFormatSettings Dot()
{
    TFormatSettings fs;
    fs.decimalSeparator = ".";
    return fs;
}
} // namespace

class TestBmi : public QObject {
    Q_OBJECT

private slots:
    void evaluate_data();
    void evaluate();
    void failedOutcomes_data();
    void failedOutcomes();
    void parseNumber_data();
    void parseNumber();
    void dotLocaleTakesFullStopOnly();
    void readsAsTheExtendedConversion();
    void categoryBounds_data();
    void categoryBounds();
    void roundingOfValues_data();
    void roundingOfValues();
    void bandTable();
    void valueText_data();
    void valueText();
    void valueTextWithDotLocale();
    void formatSettingsFromCLocale();
};

// Heights and weights as typed; the expected value is the tenths count so that
// the comparison is exact and independent of printing.
void TestBmi::evaluate_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<qint64>("tenths");
    QTest::addColumn<int>("roundedClass");
    QTest::addColumn<TBmiCategory>("category");

    // 80 / 1.8² = 24.69…, which is kept as 24.7 (247 tenths); the class rounds that 24.7 to 25.
    QTest::newRow("180/80 -> 24.7, class 25") << "180" << "80" << qint64(247) << 25 << bcNormal;
    // 65 / 1.7² = 22.49… gives 22.5, and that half rounds to the even class 22.
    QTest::newRow("170/65 -> 22.5, class 22 (even)") << "170" << "65" << qint64(225) << 22 << bcNormal;
    // 89 / 2² = 22.25 exactly; the tie at the tenths goes to the even 22.2.
    QTest::newRow("200/89 exactly 22.25 -> 22.2") << "200" << "89" << qint64(222) << 22 << bcNormal;
    QTest::newRow("200/98 -> 24.5, class 24") << "200" << "98" << qint64(245) << 24 << bcNormal;
    QTest::newRow("200/102 -> 25.5, class 26") << "200" << "102" << qint64(255) << 26 << bcOverweight;
    QTest::newRow("200/74 -> 18.5, class 18") << "200" << "74" << qint64(185) << 18 << bcUnderweight;
    QTest::newRow("200/78 -> 19.5, class 20") << "200" << "78" << qint64(195) << 20 << bcNormal;
    QTest::newRow("200/122 -> 30.5, class 30") << "200" << "122" << qint64(305) << 30 << bcOverweight;
    QTest::newRow("200/162 -> 40.5, class 40") << "200" << "162" << qint64(405) << 40 << bcObese;
    QTest::newRow("160/100 -> 39.1") << "160" << "100" << qint64(391) << 39 << bcObese;
    QTest::newRow("150/100 -> 44.4") << "150" << "100" << qint64(444) << 44 << bcSevere;
    // 1 / 1.8² = 0.309… gives 0.3; class 0 belongs to no band.
    QTest::newRow("180/1 -> 0.3, no band") << "180" << "1" << qint64(3) << 0 << bcNone;
    // A negative value is accepted and, with a negative class, lands in the severe band.
    QTest::newRow("negative weight") << "180" << "-80" << qint64(-247) << -25 << bcSevere;
    // A height of 1.8 cm gives 80 / 0.018² = 246913.58…, so 246913.6 with class 246914.
    QTest::newRow("metres as centimetres") << "1,80" << "80" << qint64(2469136) << 246914 << bcSevere;
    QTest::newRow("exponent 1,8E2") << "1,8E2" << "80" << qint64(247) << 25 << bcNormal;
    QTest::newRow("exponent lower case, signed") << "18000e-2" << "+8e+1" << qint64(247) << 25 << bcNormal;
    QTest::newRow("exponent without digits") << "180E" << "80e+" << qint64(247) << 25 << bcNormal;
    QTest::newRow("blanks around") << "   180  " << " 80 " << qint64(247) << 25 << bcNormal;
    // ",5E3" is 500 cm, so 80 / 5² = 3.2 with class 3.
    QTest::newRow("leading separator") << ",5E3" << "80" << qint64(32) << 3 << bcUnderweight;
    QTest::newRow("trailing separator") << "180," << "80," << qint64(247) << 25 << bcNormal;
    // The class follows whole numbers, not the table's decimal captions.
    QTest::newRow("19.4 is still underweight") << "10" << "0,194" << qint64(194) << 19 << bcUnderweight;
    QTest::newRow("25.4 is still normal") << "10" << "0,254" << qint64(254) << 25 << bcNormal;
    QTest::newRow("30.4 is still overweight") << "10" << "0,304" << qint64(304) << 30 << bcOverweight;
    QTest::newRow("40.4 is still obese") << "10" << "0,404" << qint64(404) << 40 << bcObese;
    // A double height of the smallest size: its square still fits the extended
    // type, the quotient fits too, but the store to double overflows.
    QTest::newRow("tiny weight, huge height -> 0") << "1E300" << "1E-300" << qint64(0) << 0 << bcNone;
    // Beyond 32 bits the class keeps its low bits, but such a value is never
    // sorted into a band by those bits.
    QTest::newRow("class beyond 32 bits") << "100" << "4294967321" << qint64(42949673210LL) << 25 << bcSevere;
}

void TestBmi::evaluate()
{
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(qint64, tenths);
    QFETCH(int, roundedClass);
    QFETCH(TBmiCategory, category);

    const TBmiEvaluation r = EvaluateBmi(height.toStdString(), weight.toStdString(), kComma);
    QCOMPARE(r.outcome, beOk);
    // The value must equal the tenths divided by 10 in the extended type exactly, bit for bit, not
    // just nearly.
    QVERIFY2(r.value == static_cast<long double>(tenths) / 10.0L, qPrintable(QString::number(double(r.value), 'g', 17)));
    QCOMPARE(r.roundedClass, roundedClass);
    QCOMPARE(r.category, category);
}

void TestBmi::failedOutcomes_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<TBmiOutcome>("outcome");

    // Both texts are read before any zero check, which is why an unreadable weight wins over a
    // zero height in the row below.
    QTest::newRow("zero height") << "0" << "80" << beZeroHeight;
    QTest::newRow("zero weight") << "180" << "0" << beZeroWeight;
    QTest::newRow("both zero: height first") << "0" << "0" << beZeroHeight;
    QTest::newRow("zero height, unreadable weight") << "0" << "abc" << beInvalid;
    QTest::newRow("empty height") << "" << "80" << beInvalid;
    QTest::newRow("lone comma reads 0") << "," << "80" << beZeroHeight;
    QTest::newRow("negative zero") << "-0,0" << "80" << beZeroHeight;
    QTest::newRow("zero with exponent") << "0E999999" << "80" << beZeroHeight;
    QTest::newRow("leading tab") << "\t180" << "80" << beInvalid;
    QTest::newRow("full stop under comma") << "1.80" << "80" << beInvalid;
    QTest::newRow("blanks only") << "   " << "80" << beInvalid;
    QTest::newRow("lone sign") << "-" << "80" << beInvalid;
    QTest::newRow("leading exponent") << "E5" << "80" << beInvalid;
    QTest::newRow("thousands separator") << "1 800" << "80" << beInvalid;
    QTest::newRow("hexadecimal") << "0xB4" << "80" << beInvalid;
    QTest::newRow("infinity word") << "INF" << "80" << beInvalid;
    QTest::newRow("nan word") << "180" << "nan" << beInvalid;
    QTest::newRow("two signs") << "--180" << "80" << beInvalid;
    QTest::newRow("two separators") << "1,8,0" << "80" << beInvalid;
    // This is past the extended type's largest exponent, so the text itself is refused.
    QTest::newRow("beyond extended range") << "1E5000" << "80" << beInvalid;
    // This reads within the extended type but exceeds the largest double.
    QTest::newRow("beyond double range") << "2E308" << "80" << beInvalid;
    // The quotient is 1E300 / (1E-302)² = 1E904, far beyond any double.
    QTest::newRow("quotient overflows the double") << "1E-300" << "1E300" << beInvalid;
    // 1E18 / 0.01² = 1E22 gives 1E23 tenths, which no 64-bit integer holds.
    QTest::newRow("tenths beyond 64 bits") << "1" << "1E18" << beInvalid;
    // An underflow to zero is accepted as in the "-> 0" row, but an overflow like this one is
    // refused.
    QTest::newRow("smallest height: store overflows") << "4,9E-324" << "1" << beInvalid;
}

void TestBmi::failedOutcomes()
{
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(TBmiOutcome, outcome);
    QCOMPARE(EvaluateBmi(height.toStdString(), weight.toStdString(), kComma).outcome, outcome);
}

void TestBmi::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "180" << true << 180.0;
    QTest::newRow("fraction") << "22,9" << true << 22.9;
    QTest::newRow("lone separator") << "," << true << 0.0;
    QTest::newRow("plus sign") << "+5" << true << 5.0;
    QTest::newRow("exponent sign only") << "2E-" << true << 2.0;
    QTest::newRow("extended underflow reads 0") << "1E-5000" << true << 0.0;
    QTest::newRow("double denormal") << "5E-324" << true << 5e-324;
    QTest::newRow("largest double") << "1,7976931348623157E308" << true << DBL_MAX;
    // 400 ones scaled by 1E-399 read as 1.111… at double precision, with no digit cap failing.
    QTest::newRow("long digit string") << QString(400, '1') + "E-399" << true << 1.1111111111111112;
    QTest::newRow("blank between sign and digits") << "- 5" << false << 0.0;
    QTest::newRow("blank inside exponent") << "5E 2" << false << 0.0;
    // Numbers of 18 and 19 digits whose nearest extended value lies halfway
    // between two doubles: read through the extended type they narrow to the
    // even neighbour, not to the double nearest the decimal text.
    QTest::newRow("18 digits, rounds via extended") << "6,26076787193869988" << true << 6.2607678719387003;
    QTest::newRow("19 digits, rounds via extended") << "154,8205957817414884" << true << 154.82059578174147;
    QTest::newRow("same with exponent") << "1495322658892252889E-15" << true << 1495.322658892253;
    QTest::newRow("trailing zeros beyond 19 digits") << "22,900000000000000000000" << true << 22.9;
    QTest::newRow("non-breaking space") << QString::fromUtf8("\u00A0""5") << false << 0.0;
    QTest::newRow("unicode digit") << QString::fromUtf8("\u0665") << false << 0.0;
    QTest::newRow("trailing garbage") << "5x" << false << 0.0;
    QTest::newRow("newline") << "5\n" << false << 0.0;
}

void TestBmi::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    // An empty optional means the text was refused.
    const auto parsed = ParseNumber(text.toStdString(), kComma);
    QCOMPARE(parsed.has_value(), accepted);
    if (accepted)
        QVERIFY2(*parsed == value, qPrintable(QString::number(*parsed, 'g', 17)));
}

void TestBmi::dotLocaleTakesFullStopOnly()
{
    QVERIFY(ParseNumber("1.5", Dot()) == 1.5);
    QVERIFY(!ParseNumber("1,5", Dot()));
    TFormatSettings arabic;
    // The separator is a string, here a two-byte UTF-8 character.
    arabic.decimalSeparator = "\u066B";
    QVERIFY(ParseNumber("1\u066B5", arabic) == 1.5);
}

// Every accepted number must read exactly as the C library's extended
// conversion of its C form, narrowed to double: short texts take a quicker
// way to that value, and the way must not show. Covers digit counts and
// powers of ten on both sides of where the quicker way stops.
void TestBmi::readsAsTheExtendedConversion()
{
    // A C locale object makes strtold_l expect '.' whatever the process locale is.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    QVERIFY(c != locale_t(nullptr));
    // A fixed seed makes every run draw the same texts.
    quint64 state = 0x9E3779B97F4A7C15ull;
    // next(bound) gives a value in [0, bound) taken from the state's high bits.
    const auto next = [&state](int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<quint64>(bound));
    };
    for (int i = 0; i < 50000; ++i) {
        // One text in four is negative.
        const std::string sign = next(4) == 0 ? "-" : "";
        std::string intPart, fracPart, exponent;
        // From 0 to 22 integer digits, which spans both sides of the 19-digit point where the
        // quicker reading stops.
        const int intCount = next(23);
        // One text in four has no fraction at all.
        const int fracCount = next(4) == 0 ? 0 : next(23);
        for (int d = 0; d < intCount; ++d)
            intPart += static_cast<char>('0' + (next(3) == 0 ? 0 : next(10)));
        for (int d = 0; d < fracCount; ++d)
            fracPart += static_cast<char>('0' + (next(3) == 0 ? 0 : next(10)));
        // Half the texts carry an exponent: "E" or "e", an optional sign, and 0 to 39.
        if (next(2) == 0)
            exponent = std::string(next(2) == 0 ? "E" : "e") + (next(2) == 0 ? "-" : next(2) == 0 ? "+" : "")
                       + std::to_string(next(40));
        // The comma is typed when there is a fraction or no integer digits; with neither, a bare
        // ",E5" results and cForm is "0".
        const bool separator = !fracPart.empty() || intPart.empty();
        const std::string typed = sign + intPart + (separator ? "," : "") + fracPart + exponent;
        // A lone separator is zero, whatever exponent follows.
        const std::string cForm
            = sign + (intPart.empty() && fracPart.empty() ? std::string("0") : intPart + "." + fracPart + exponent);
        char* end = nullptr;
        const double expected = static_cast<double>(strtold_l(cForm.c_str(), &end, c));
        // The whole C form must be consumed, or the expected value is meaningless.
        QVERIFY(*end == '\0');
        const auto parsed = ParseNumber(typed, kComma);
        QVERIFY2(parsed, typed.c_str());
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
        QVERIFY2(std::memcmp(&*parsed, &expected, sizeof expected) == 0,
                 qPrintable(QString::fromStdString(typed) + " read " + QString::number(*parsed, 'g', 17)
                            + ", expected " + QString::number(expected, 'g', 17)));
    }
    freelocale(c);
}

void TestBmi::categoryBounds_data()
{
    QTest::addColumn<int>("roundedClass");
    QTest::addColumn<TBmiCategory>("category");
    // The bands by class: 1–19, 20–25, 26–30, 31–40 and 41 upward, while 0 has none and negatives
    // count as severe.
    QTest::newRow("0") << 0 << bcNone;
    QTest::newRow("1") << 1 << bcUnderweight;
    QTest::newRow("19") << 19 << bcUnderweight;
    QTest::newRow("20") << 20 << bcNormal;
    QTest::newRow("25") << 25 << bcNormal;
    QTest::newRow("26") << 26 << bcOverweight;
    QTest::newRow("30") << 30 << bcOverweight;
    QTest::newRow("31") << 31 << bcObese;
    QTest::newRow("40") << 40 << bcObese;
    QTest::newRow("41") << 41 << bcSevere;
    QTest::newRow("-1") << -1 << bcSevere;
    QTest::newRow("min int") << int(INT32_MIN) << bcSevere;
}

void TestBmi::categoryBounds()
{
    QFETCH(int, roundedClass);
    QFETCH(TBmiCategory, category);
    // Whole values are their own class.
    QCOMPARE(CategoryOfValue(static_cast<long double>(roundedClass)), category);
}

// Halves go to the even neighbour, at every magnitude the value can have,
// up to where a whole number no longer fits 64 bits.
void TestBmi::roundingOfValues_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<int>("roundedClass");
    QTest::addColumn<TBmiCategory>("category");
    const long double two62 = std::ldexp(1.0L, 62);
    const long double two63 = std::ldexp(1.0L, 63);
    QTest::newRow("0.5") << 0.5L << 0 << bcNone;
    QTest::newRow("1.5") << 1.5L << 2 << bcUnderweight;
    QTest::newRow("2.5") << 2.5L << 2 << bcUnderweight;
    QTest::newRow("25.49") << 25.49L << 25 << bcNormal;
    QTest::newRow("-0.5") << -0.5L << 0 << bcNone;
    QTest::newRow("-1.5") << -1.5L << -2 << bcSevere;
    QTest::newRow("-2.5") << -2.5L << -2 << bcSevere;
    // 2³² + 25.5 rounds to 2³² + 26; the class keeps the low 32 bits, 26, but the value's size
    // makes it severe.
    QTest::newRow("2^32 + 25.5") << std::ldexp(1.0L, 32) + 25.5L << 26 << bcSevere;
    // The tie goes to the even 2⁶², whose low 32 bits are 0.
    QTest::newRow("2^62 - 0.5") << two62 - 0.5L << 0 << bcSevere;
    // The tie goes to 2⁶² − 2, whose low 32 bits read as −2.
    QTest::newRow("2^62 - 1.5") << two62 - 1.5L << -2 << bcSevere;
    QTest::newRow("2^62 + 1.5") << two62 + 1.5L << 2 << bcSevere;
    QTest::newRow("-2^62 + 0.5") << -two62 + 0.5L << 0 << bcSevere;
    QTest::newRow("-2^62 - 0.5") << -two62 - 0.5L << 0 << bcSevere;
    QTest::newRow("2^63 - 1.5") << two63 - 1.5L << -2 << bcSevere;
    // The even neighbour 2⁶³ does not fit a signed 64-bit integer, so the class is INT32_MIN.
    QTest::newRow("2^63 - 0.5 rounds out of range") << two63 - 0.5L << int(INT32_MIN) << bcSevere;
    // −2⁶³ fits exactly, and its low 32 bits are 0.
    QTest::newRow("-2^63 stays in range") << -two63 << 0 << bcSevere;
    QTest::newRow("-2^63 - 1 is out of range") << -two63 - 1.0L << int(INT32_MIN) << bcSevere;
}

void TestBmi::roundingOfValues()
{
    QFETCH(long double, value);
    QFETCH(int, roundedClass);
    QFETCH(TBmiCategory, category);
    QCOMPARE(ClassOfValue(value), roundedClass);
    QCOMPARE(CategoryOfValue(value), category);
}

void TestBmi::bandTable()
{
    // The display's lime and the normal row's green are different colours.
    const TBmiBand* normal = BmiBandOf(bcNormal);
    QVERIFY(normal);
    QCOMPARE(normal->displayColor, TColor(0x00FF00));
    QCOMPARE(normal->highlightColor, TColor(0x008000));
    QCOMPARE(QString::fromUtf8(normal->message), QStringLiteral("Dobře! Máte správnou hmotnost!"));
    // Table order: the window highlights the row at the band's index.
    const QStringList names{"Podváha", "Správná hmotnost", "Nadváha", "Obezita", "Silná obezita"};
    for (int i = 0; i < 5; ++i) {
        // Entry i holds category i + 1, so the categories run 1 to 5 in table order.
        QCOMPARE(int(BmiBands()[i].category), i + 1);
        QCOMPARE(BmiBandOf(BmiBands()[i].category), &BmiBands()[i]);
        QCOMPARE(QString::fromUtf8(BmiBands()[i].name), names[i]);
    }
    QCOMPARE(BmiBandOf(bcOverweight)->displayColor, TColor(0x00FFFF));
    // Class 0 has no row.
    QVERIFY(!BmiBandOf(bcNone));
    QCOMPARE(QString::fromUtf8(OutcomeMessage(beZeroWeight)), QStringLiteral("Hmotnost musí mít nenulovou hodnotu!!!"));
}

void TestBmi::valueText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // The text uses at most 15 significant digits, drops trailing zeros and writes a comma
    // separator.
    QTest::newRow("22.9") << 22.9 << "22,9";
    QTest::newRow("23.0") << 23.0 << "23";
    QTest::newRow("-24.7") << -24.7 << "-24,7";
    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("-0") << -0.0 << "0";
    QTest::newRow("0.0001 fixed") << 0.0001 << "0,0001";
    // Below 0.0001 the text switches to exponent form.
    QTest::newRow("0.00001 exponent") << 0.00001 << "1E-5";
    QTest::newRow("-0.000012345") << -0.000012345 << "-1,2345E-5";
    QTest::newRow("15 integer digits fixed") << 999999999999999.0 << "999999999999999";
    // At 1E15 (16 integer digits) the text switches to exponent form.
    QTest::newRow("1E15") << 1e15 << "1E15";
    QTest::newRow("1E20") << 1e20 << "1E20";
    QTest::newRow("1.5E300") << 1.5e300 << "1,5E300";
    // 0.30000000000000004 at 15 digits is 0.3.
    QTest::newRow("0.1+0.2 rounds to 15 digits") << (0.1 + 0.2) << "0,3";
    // Rounding to 15 digits gives 10.0000…, which shortens to "10".
    QTest::newRow("rounding carries into new digit") << 9.9999999999999995 << "10";
    // 2^49 + 0.5 has exactly 16 digits ending in 5: half goes away from zero.
    QTest::newRow("tie at digit 16 rounds up") << 562949953421312.5 << "562949953421313";
    QTest::newRow("large one-decimal value") << static_cast<double>(2469136.0L / 10.0L) << "246913,6";
    QTest::newRow("one decimal 24.7 through extended") << static_cast<double>(247.0L / 10.0L) << "24,7";
    // Even the smallest denormal is shown with 15 significant digits.
    QTest::newRow("smallest denormal") << 4.9406564584124654e-324 << "4,94065645841247E-324";
}

void TestBmi::valueText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(BmiValueText(value, kComma)), text);
}

void TestBmi::valueTextWithDotLocale()
{
    QCOMPARE(QString::fromStdString(BmiValueText(22.9, Dot())), QStringLiteral("22.9"));
    QCOMPARE(QString::fromStdString(BmiValueText(1.25e-7, Dot())), QStringLiteral("1.25E-7"));
}

void TestBmi::formatSettingsFromCLocale()
{
    const std::string previous = setlocale(LC_ALL, nullptr);
    // When setlocale fails the locale stays as it was, so skipping needs no restore.
    if (!setlocale(LC_ALL, "cs_CZ.UTF-8"))
        QSKIP("the cs_CZ.UTF-8 locale is not generated on this machine");
    const TFormatSettings czech = TFormatSettings::FromCLocale();
    setlocale(LC_ALL, "C");
    const TFormatSettings c = TFormatSettings::FromCLocale();
    setlocale(LC_ALL, previous.c_str());

    QCOMPARE(QString::fromStdString(czech.decimalSeparator), QStringLiteral(","));
    // The day and month come without leading zeros.
    QCOMPARE(QString::fromStdString(czech.shortDateFormat), QStringLiteral("%-d.%-m.%Y"));
    QCOMPARE(QString::fromStdString(c.decimalSeparator), QStringLiteral("."));
}

// No QApplication is created, because these tests touch no widgets.
QTEST_APPLESS_MAIN(TestBmi)
#include "tst_core_bmi.moc"
