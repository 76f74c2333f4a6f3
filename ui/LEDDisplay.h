#pragma once

#include "Color.h"

#include <QPolygonF>
#include <QString>
#include <QWidget>

// Shape of the decimal mark drawn between the last whole digit and the first
// fraction digit.
enum TDecSeparator { dsPoint, dsComma, dsNone };
// ssBeveled: each segment is a long hexagon with pointed ends, so neighbouring
// segments meet at mitred corners; ssRectangular: plain bars.
enum TSegmentStyle { ssRectangular, ssBeveled };
enum TBevelStyle { bvNone, bvLowered, bvRaised };
enum TBorderStyle { bsNone, bsSingle };

// A seven-segment numeric display.
//
// The value is rounded exactly (half to even) to FractionDigits decimals and
// shown in NumDigits digit positions, padded with zeros or blanks on the left.
// The display never shows a wrong number:
//  - a negative value takes a minus bar (segment G alone) in the leftmost
//    position and keeps the other positions for its digits, zero-padded after
//    the minus: with four positions and one decimal -24.7 shows "-24,7" and
//    -5.2 shows "-05,2"; a negative value needs at least one whole digit after
//    the minus, so -99.9 is the lowest four positions can hold;
//  - a value that rounds to zero shows as zero without a minus (-0.04 → "000,0");
//  - a value that does not fit (999.95 and above, below -99.95 with four
//    positions and one decimal), an infinity or a NaN lights only the middle
//    bar of every position, "---,-": a pattern no number can produce, since a
//    negative number always has digits after its minus.
class TLEDDisplay : public QWidget {
    Q_OBJECT

public:
    // The segments of one digit position: A top, then clockwise B to F, G the
    // middle bar.
    enum TSegment { sgA, sgB, sgC, sgD, sgE, sgF, sgG };

    // What DisplayText() puts in a position besides the digits '0'..'9'.
    static constexpr QChar kMinus = u'-';
    static constexpr QChar kBlank = u' ';
    static constexpr QChar kOverflow = u'-';
    // Stands where the decimal mark is drawn, whatever its shape.
    static constexpr QChar kDecimalMark = u',';
    // The most positions the display handles (the scaled value is a 64-bit integer).
    static constexpr int kMaxDigits = 18;

    explicit TLEDDisplay(QWidget* parent = nullptr);

    // Held exactly as set: Value() returns the same 80-bit value.
    long double Value() const { return m_value; }
    void SetValue(long double value);

    // 1 .. kMaxDigits.
    int NumDigits() const { return m_numDigits; }
    void SetNumDigits(int numDigits);
    // 0 .. kMaxDigits - 1; at most NumDigits - 1 of them are used.
    int FractionDigits() const { return m_fractionDigits; }
    void SetFractionDigits(int fractionDigits);
    TDecSeparator DecSeparator() const { return m_decSeparator; }
    void SetDecSeparator(TDecSeparator separator);
    void SetLeadingZeros(bool leadingZeros);
    TSegmentStyle SegmentStyle() const { return m_segmentStyle; }
    void SetSegmentStyle(TSegmentStyle style);
    TColor ColorBackGround() const { return m_colorBackGround; }
    void SetColorBackGround(TColor color);
    // The colour of lit segments.
    TColor ColorLED() const { return m_colorLED; }
    void SetColorLED(TColor color);
    // 0 .. 9: how many ninths of the way an unlit segment's colour moves from
    // the lit colour towards the background.
    int LEDContrast() const { return m_ledContrast; }
    void SetLEDContrast(int contrast);
    // Whether unlit segments are drawn (in the dim shade) or left out.
    bool DrawDigitShapes() const { return m_drawDigitShapes; }
    void SetDrawDigitShapes(bool draw);
    TBevelStyle BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TBevelStyle style);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);

    // What the display shows now, in the form of DisplayText().
    QString DisplayedText() const;
    // The value as a person reads it off the display, the way a screen
    // reader says it: ValueText() of the value shown now.
    QString ValueText() const;
    // The colour unlit segments are drawn in now.
    TColor UnlitColor() const;

    // The characters of the display, one per digit position, with
    // kDecimalMark inserted where the mark is drawn (when fractionDigits > 0):
    // 22.9 with 4 positions and 1 decimal gives "022,9". Out-of-range
    // arguments are clamped as the setters clamp them. No locale is involved.
    static QString DisplayText(long double value, int numDigits, int fractionDigits,
                               bool leadingZeros = true);
    // The value rounded as the display rounds it to `fractionDigits`
    // decimals (half to even, exactly), with the display's decimal mark and
    // no padding: 24.7 gives "24,7" where the display shows 024,7, zero
    // "0,0" where it shows 000,0, and 23 "23,0", so that the text always
    // carries the decimals the display shows. A value the display cannot
    // show ("---,-") is read as the number it is: 1234.5 gives "1234,5",
    // -150.3 "-150,3". A value that rounds to zero has no minus. The
    // decimal mark is a point for dsPoint and a comma otherwise.
    static QString ValueText(long double value, int fractionDigits, TDecSeparator separator);
    // Each channel moves contrast/9 of the way from lit towards background,
    // rounded to the nearest integer (255 on black with contrast 6 gives 85).
    static TColor UnlitColor(TColor lit, TColor background, int contrast);

    // Where a segment of a digit position (0 = leftmost) is drawn, in widget
    // coordinates, for the current size and settings.
    QPolygonF SegmentShape(int position, TSegment segment) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct TLayout {
        QRect face;        // inside the border and bevel
        int left = 0;      // x of the leftmost digit position
        int top = 0;       // y of the digit tops
        int digitWidth = 0;
        int digitHeight = 0;
        int gap = 0;       // between neighbouring digit positions
        int thickness = 0; // of a segment
        int margin = 0;    // between the digits and the face's edge
    };
    TLayout Layout() const;
    int FrameWidth() const;
    QPolygonF SegmentShape(const TLayout& layout, int position, TSegment segment) const;
    QPolygonF DecimalMarkShape(const TLayout& layout, int afterPosition) const;
    void DrawFrame(class QPainter& painter) const;
    // Tells assistive technology of a new value text; `before` is the text
    // before the change.
    void ValueTextChanged(const QString& before);

    long double m_value = 0;
    int m_numDigits = 4;
    int m_fractionDigits = 1;
    TDecSeparator m_decSeparator = dsComma;
    bool m_leadingZeros = true;
    TSegmentStyle m_segmentStyle = ssBeveled;
    TColor m_colorBackGround = clBlack;
    TColor m_colorLED = clLime;
    int m_ledContrast = 6;
    bool m_drawDigitShapes = true;
    TBevelStyle m_bevelStyle = bvLowered;
    TBorderStyle m_borderStyle = bsSingle;
};
