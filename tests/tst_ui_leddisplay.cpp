/*
 * Tests the LED display widget's text, value storage, unlit colour and painting, mostly through
 * its static helpers. DisplayText is called directly for each layout. For the main window's layout
 * (four positions, one decimal, leading zeros) the same rows also go through the widget's setters
 * and DisplayedText, so both paths must agree. The rows cover rounding ties, values whose side of
 * the half depends on long double versus double precision, overflow, signs, infinities and NaN.
 * Storage is compared byte by byte, the unlit shade through UnlitColor, and painting by sampling
 * pixels of a real render.
 */
#include "LEDDisplay.h"

#include <QImage>
#include <QTest>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

// QTest::addColumn and QFETCH need the column type registered with the meta-type system, and long
// double is not registered by default.
Q_DECLARE_METATYPE(long double)

namespace {
// What four positions with one decimal show for a value they cannot hold.
const QString kOverflow = QStringLiteral("---,-");

// The bytes that carry an x86 extended value (the rest of its 16 are padding).
constexpr std::size_t kValueBytes = 10;

// Samples the pixel at the floored centre of the shape's bounding box. The checks assume that
// point falls inside the segment, so it shows the segment's own colour.
QColor PixelAtCentre(const QImage& image, const QPolygonF& shape)
{
    const QPointF c = shape.boundingRect().center();
    return image.pixelColor(static_cast<int>(std::floor(c.x())), static_cast<int>(std::floor(c.y())));
}
} // namespace

class TestLEDDisplay : public QObject {
    Q_OBJECT

private slots:
    void displayText_data();
    void displayText();
    void otherLayouts_data();
    void otherLayouts();
    void valueIsHeldExactly_data();
    void valueIsHeldExactly();
    void unlitColor_data();
    void unlitColor();
    void paintsLitAndUnlitSegments();
};

// The main window's display: four positions, one decimal, leading zeros.
void TestLEDDisplay::displayText_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << 0.0L << "000,0";
    QTest::newRow("22.9") << 22.9L << "022,9";
    QTest::newRow("123.4") << 123.4L << "123,4";
    QTest::newRow("999.9") << 999.9L << "999,9";
    // Just below the half of the last decimal, so it rounds down to zero.
    QTest::newRow("0.04") << 0.04L << "000,0";
    QTest::newRow("0.05 lies above the half") << 0.05L << "000,1";
    QTest::newRow("tie 0.25 rounds to even") << 0.25L << "000,2";
    QTest::newRow("tie 0.75 rounds to even") << 0.75L << "000,8";
    QTest::newRow("tie 22.25 rounds to even") << 22.25L << "022,2";
    // In double precision this sum would collapse to the tie 0.25 and round to even (000,2). The
    // extended value lies above it, so it rounds up to 000,3.
    QTest::newRow("0.25 + 2^-60: above the tie only in extended precision")
        << 0.25L + std::ldexp(1.0L, -60) << "000,3";
    QTest::newRow("99.95L lies below the half (as a double it lies above)") << 99.95L << "099,9";
    QTest::newRow("999.94") << 999.94L << "999,9";
    QTest::newRow("999.95 as a double rounds to 1000,0: overflow") << static_cast<long double>(999.95)
                                                                   << kOverflow;
    QTest::newRow("1000") << 1000.0L << kOverflow;
    QTest::newRow("246913.6") << 246913.6L << kOverflow;

    QTest::newRow("-24.7") << -24.7L << "-24,7";
    QTest::newRow("-5.2 zero-padded after the minus") << -5.2L << "-05,2";
    QTest::newRow("-99.9") << -99.9L << "-99,9";
    // Like the positive case at 99.95L, the extended value rounds to 99,9, which still fits in two
    // digits after the minus.
    QTest::newRow("-99.95L lies inside") << -99.95L << "-99,9";
    QTest::newRow("-99.95 as a double lies outside") << static_cast<long double>(-99.95) << kOverflow;
    QTest::newRow("-100") << -100.0L << kOverflow;
    // A value that rounds to zero is shown without its sign, and negative zero follows the same
    // rule.
    QTest::newRow("-0.04 rounds to a zero without minus") << -0.04L << "000,0";
    QTest::newRow("negative zero") << -0.0L << "000,0";

    QTest::newRow("1e30") << 1e30L << kOverflow;
    QTest::newRow("2^63") << std::ldexp(1.0L, 63) << kOverflow;
    QTest::newRow("largest") << LDBL_MAX << kOverflow;
    QTest::newRow("most negative") << -LDBL_MAX << kOverflow;
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity() << kOverflow;
    QTest::newRow("minus infinity") << -std::numeric_limits<long double>::infinity() << kOverflow;
    QTest::newRow("NaN") << std::numeric_limits<long double>::quiet_NaN() << kOverflow;
    // Not NaN and not overflow: it rounds to zero like any tiny positive value.
    QTest::newRow("smallest subnormal") << std::numeric_limits<long double>::denorm_min() << "000,0";
}

void TestLEDDisplay::displayText()
{
    QFETCH(long double, value);
    QFETCH(QString, expected);

    // The static path takes leading zeros by default here, since the four-argument call in
    // otherLayouts passes that flag explicitly.
    QCOMPARE(TLEDDisplay::DisplayText(value, 4, 1), expected);

    // The widget shows the same through its properties.
    TLEDDisplay display;
    display.SetNumDigits(4);
    display.SetFractionDigits(1);
    display.SetLeadingZeros(true);
    display.SetValue(value);
    QCOMPARE(display.DisplayedText(), expected);
}

void TestLEDDisplay::otherLayouts_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<int>("numDigits");
    QTest::addColumn<int>("fractionDigits");
    QTest::addColumn<bool>("leadingZeros");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blanks for zeros") << 2.5L << 4 << 1 << false << "  2,5";
    QTest::newRow("blanks keep the units digit") << 0.5L << 4 << 1 << false << "  0,5";
    QTest::newRow("blanks: minus next to its digits") << -2.5L << 4 << 1 << false << " -2,5";
    QTest::newRow("no decimals, tie to even") << 22.5L << 4 << 0 << true << "0022";
    QTest::newRow("no decimals, 23.5 up") << 23.5L << 4 << 0 << true << "0024";
    QTest::newRow("two decimals") << 3.14159L << 6 << 2 << true << "0003,14";
    QTest::newRow("eighteen positions, all used") << 123456789012345678.0L << 18 << 0 << true
                                                  << "123456789012345678";
    QTest::newRow("eighteen positions, 10^18") << 1e18L << 18 << 0 << true << QString(18, u'-');
    QTest::newRow("one position") << 7.0L << 1 << 0 << true << "7";
    // With one position the minus takes the only place, leaving no room for a digit, so the value
    // overflows to a single dash.
    QTest::newRow("one position has no room for a minus") << -1.0L << 1 << 0 << true << "-";
    QTest::newRow("a minus needs a whole digit after it") << -0.5L << 2 << 1 << true << "-,-";
    // Five decimals cannot fit in two positions. One whole digit is kept and the fraction is cut
    // to what remains: 0.25 becomes 0,2 (a tie rounded to even).
    QTest::newRow("decimals beyond the positions: one whole digit kept") << 0.25L << 2 << 5 << true
                                                                         << "0,2";
}

void TestLEDDisplay::otherLayouts()
{
    QFETCH(long double, value);
    QFETCH(int, numDigits);
    QFETCH(int, fractionDigits);
    QFETCH(bool, leadingZeros);
    QFETCH(QString, expected);

    QCOMPARE(TLEDDisplay::DisplayText(value, numDigits, fractionDigits, leadingZeros), expected);
}

void TestLEDDisplay::valueIsHeldExactly_data()
{
    QTest::addColumn<long double>("value");

    QTest::newRow("22.9 in extended precision") << 22.9L;
    QTest::newRow("1 + 2^-63") << 1.0L + std::ldexp(1.0L, -63);
    // Comparing the bytes rather than the values catches a lost sign, since -0.0 == 0.0 compares
    // equal.
    QTest::newRow("negative zero") << -0.0L;
    QTest::newRow("smallest subnormal") << std::numeric_limits<long double>::denorm_min();
}

void TestLEDDisplay::valueIsHeldExactly()
{
    QFETCH(long double, value);

    TLEDDisplay display;
    display.SetValue(value);
    const long double back = display.Value();
    // Only the value bytes are compared, because the padding bytes after them carry no value and
    // need not match.
    QCOMPARE(std::memcmp(&back, &value, kValueBytes), 0);
}

void TestLEDDisplay::unlitColor_data()
{
    QTest::addColumn<TColor>("lit");
    QTest::addColumn<TColor>("background");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<TColor>("expected");

    // The unlit shade moves contrast/9 of the way from the lit colour to the background. For lime
    // on black: 255 − 255·6/9 = 85 = 0x55 in the green byte.
    QTest::newRow("lime on black") << clLime << clBlack << 6 << TColor(0x005500);
    QTest::newRow("red on black") << clRed << clBlack << 6 << TColor(0x000055);
    // 200 -> 51: 100.67; 100 -> 251: 200.67; 10 -> 5: 6.67.
    QTest::newRow("mid colour on a light background")
        << MakeColor(200, 100, 10) << MakeColor(51, 251, 5) << 6 << MakeColor(101, 201, 7);
    QTest::newRow("contrast 0: the lit colour") << MakeColor(200, 100, 10) << clBlack << 0
                                                << MakeColor(200, 100, 10);
    QTest::newRow("contrast 9: the background") << clLime << MakeColor(1, 2, 3) << 9 << MakeColor(1, 2, 3);
    // The contrast is clamped at 9, so 12 gives the background just as 9 does.
    QTest::newRow("contrast above 9 acts as 9") << clLime << MakeColor(1, 2, 3) << 12 << MakeColor(1, 2, 3);
}

void TestLEDDisplay::unlitColor()
{
    QFETCH(TColor, lit);
    QFETCH(TColor, background);
    QFETCH(int, contrast);
    QFETCH(TColor, expected);

    QCOMPARE(TLEDDisplay::UnlitColor(lit, background, contrast), expected);
}

// A couple of pixels of a real render: the first digit of 123,4 is a 1, so its
// right upper bar is lit and its top bar is not.
void TestLEDDisplay::paintsLitAndUnlitSegments()
{
    TLEDDisplay display;
    display.resize(111, 36);
    display.SetColorBackGround(clBlack);
    display.SetColorLED(clRed);
    display.SetLEDContrast(6);
    display.SetValue(123.4L);

    // Filling with white first means any pixel the widget leaves unpainted shows as white, not as
    // a colour a check might expect.
    const auto render = [&display] {
        QImage image(display.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        display.render(&image);
        return image;
    };

    QImage image = render();
    QCOMPARE(PixelAtCentre(image, display.SegmentShape(0, TLEDDisplay::sgB)), QColor(255, 0, 0));
    // Red with contrast 6 on black gives 255·3/9 = 85 in the red channel, as in the "red on black"
    // row of unlitColor_data.
    QCOMPARE(PixelAtCentre(image, display.SegmentShape(0, TLEDDisplay::sgA)), QColor(85, 0, 0));

    // With digit shapes off, unlit segments are not drawn, so the sampled pixel shows the black
    // background while the lit bar stays red.
    display.SetDrawDigitShapes(false);
    image = render();
    QCOMPARE(PixelAtCentre(image, display.SegmentShape(0, TLEDDisplay::sgB)), QColor(255, 0, 0));
    QCOMPARE(PixelAtCentre(image, display.SegmentShape(0, TLEDDisplay::sgA)), QColor(0, 0, 0));
}

QTEST_MAIN(TestLEDDisplay)
#include "tst_ui_leddisplay.moc"
