#include "LEDDisplay.h"

#include "Accessibility.h"
#include "QtColor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// The display reads as a label would: its name ("Hodnota BMI", from the
// label before it) and its value as text ("24,7"), which is what a screen
// reader's review of the window reads out. It is no value interface: over
// AT-SPI that brings Increase and Decrease actions, and nothing about the
// display can be changed from outside.
class TLEDDisplayAccessible : public QAccessibleWidget, public TReadOnlyText {
public:
    explicit TLEDDisplayAccessible(TLEDDisplay* display) : QAccessibleWidget(display, QAccessible::StaticText) { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Display()->ValueText();
        return QAccessibleWidget::text(t);
    }

protected:
    QString ReadText() const override { return Display()->ValueText(); }
    QRect Area() const override { return rect(); }

private:
    const TLEDDisplay* Display() const { return static_cast<const TLEDDisplay*>(object()); }
};

QAccessibleInterface* DisplayInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(TLEDDisplay::staticMetaObject.className()))
        return new TLEDDisplayAccessible(static_cast<TLEDDisplay*>(object));
    return nullptr;
}

} // namespace

namespace {

// The scaling below splits the value into a 64-bit integer mantissa and a
// power of two; a wider long double (IEEE quad on some targets) would need a
// wider integer there.
static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits <= 64,
              "the exact rounding of the display assumes at most 64 mantissa bits");

std::uint64_t PowerOfTen(int exponent)
{
    std::uint64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// |value| * 10^decimals rounded half to even, computed exactly in integers so
// that no binary-to-decimal error (and no locale) can change a digit. Nothing
// when the result is not below `limit` or the value is not finite.
// decimals <= 17, limit <= 10^18.
std::optional<std::uint64_t> ScaledMagnitude(long double value, int decimals, std::uint64_t limit)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const long double magnitude = std::fabs(value);
    if (magnitude == 0)
        return 0;

    // magnitude = mantissa / 2^shift exactly, mantissa < 2^64.
    int exponent = 0;
    const long double normalized = std::frexp(magnitude, &exponent); // [0.5, 1)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(normalized, 64));
    const int shift = 64 - exponent;
    if (shift <= 0)
        return std::nullopt; // at least 2^63, beyond any limit
    // product < 2^64 * 10^17 < 2^121, so a shift of 127 or more leaves less
    // than a half: rounds to zero.
    if (shift >= 127)
        return 0;

    using u128 = unsigned __int128;
    const u128 product = static_cast<u128>(mantissa) * PowerOfTen(decimals);
    u128 quotient = product >> shift;
    const u128 remainder = product - (quotient << shift);
    const u128 half = static_cast<u128>(1) << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0))
        ++quotient;
    if (quotient >= limit)
        return std::nullopt;
    return static_cast<std::uint64_t>(quotient);
}

// Which segments each digit lights, bit sgA first.
constexpr std::uint8_t kDigitSegments[10] = {
    0b0111111, // 0: A B C D E F
    0b0000110, // 1: B C
    0b1011011, // 2: A B D E G
    0b1001111, // 3: A B C D G
    0b1100110, // 4: B C F G
    0b1101101, // 5: A C D F G
    0b1111101, // 6: A C D E F G
    0b0000111, // 7: A B C
    0b1111111, // 8
    0b1101111, // 9: A B C D F G
};

std::uint8_t SegmentsOf(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return kDigitSegments[c.unicode() - u'0'];
    if (c == TLEDDisplay::kMinus || c == TLEDDisplay::kOverflow)
        return 1u << TLEDDisplay::sgG;
    return 0; // blank
}

} // namespace

TLEDDisplay::TLEDDisplay(QWidget* parent) : QWidget(parent)
{
    // The face is painted whole every time.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The toolkit ignores a factory installed twice.
    QAccessible::installFactory(DisplayInterface);
}

void TLEDDisplay::SetValue(long double value)
{
    const QString before = ValueText();
    m_value = value;
    update();
    ValueTextChanged(before);
}

void TLEDDisplay::ValueTextChanged(const QString& before)
{
    const QString after = ValueText();
    if (after == before)
        return;
    // Over AT-SPI the old text is deleted and the new one inserted.
    QAccessibleTextUpdateEvent event(this, 0, before, after);
    NotifyAccessibility(event);
}

void TLEDDisplay::SetNumDigits(int numDigits)
{
    m_numDigits = std::clamp(numDigits, 1, kMaxDigits);
    updateGeometry();
    update();
}

void TLEDDisplay::SetFractionDigits(int fractionDigits)
{
    const QString before = ValueText();
    m_fractionDigits = std::clamp(fractionDigits, 0, kMaxDigits - 1);
    update();
    ValueTextChanged(before);
}

void TLEDDisplay::SetDecSeparator(TDecSeparator separator)
{
    const QString before = ValueText();
    m_decSeparator = separator;
    update();
    ValueTextChanged(before);
}

void TLEDDisplay::SetLeadingZeros(bool leadingZeros)
{
    m_leadingZeros = leadingZeros;
    update();
}

void TLEDDisplay::SetSegmentStyle(TSegmentStyle style)
{
    m_segmentStyle = style;
    update();
}

void TLEDDisplay::SetColorBackGround(TColor color)
{
    m_colorBackGround = color;
    update();
}

void TLEDDisplay::SetColorLED(TColor color)
{
    m_colorLED = color;
    update();
}

void TLEDDisplay::SetLEDContrast(int contrast)
{
    m_ledContrast = std::clamp(contrast, 0, 9);
    update();
}

void TLEDDisplay::SetDrawDigitShapes(bool draw)
{
    m_drawDigitShapes = draw;
    update();
}

void TLEDDisplay::SetBevelStyle(TBevelStyle style)
{
    m_bevelStyle = style;
    update();
}

void TLEDDisplay::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    update();
}

QString TLEDDisplay::DisplayedText() const
{
    return DisplayText(m_value, m_numDigits, m_fractionDigits, m_leadingZeros);
}

QString TLEDDisplay::ValueText() const
{
    // As DisplayText(), never more decimals than positions but one.
    return ValueText(m_value, std::min(m_fractionDigits, m_numDigits - 1), m_decSeparator);
}

QString TLEDDisplay::ValueText(long double value, int fractionDigits, TDecSeparator separator)
{
    if (std::isnan(value))
        return QStringLiteral("není číslo");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-nekonečno") : QStringLiteral("nekonečno");
    fractionDigits = std::clamp(fractionDigits, 0, kMaxDigits - 1);
    // Fixed notation with a precision is exact and rounds half to even, as
    // the display does; the largest long double has 4933 whole digits.
    std::string digits(4933 + kMaxDigits + 8, '\0');
    const std::to_chars_result written = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                                       std::chars_format::fixed, fractionDigits);
    if (written.ec != std::errc())
        return QString();
    digits.resize(static_cast<std::size_t>(written.ptr - digits.data()));
    if (digits.front() == '-' && digits.find_first_not_of("-0.") == std::string::npos)
        digits.erase(0, 1); // rounds to zero, which the display shows without a minus
    QString text = QString::fromLatin1(digits);
    text.replace(u'.', separator == dsPoint ? u'.' : u',');
    return text;
}

TColor TLEDDisplay::UnlitColor() const
{
    return UnlitColor(m_colorLED, m_colorBackGround, m_ledContrast);
}

QString TLEDDisplay::DisplayText(long double value, int numDigits, int fractionDigits,
                                 bool leadingZeros)
{
    numDigits = std::clamp(numDigits, 1, kMaxDigits);
    fractionDigits = std::clamp(fractionDigits, 0, numDigits - 1);

    const auto withMark = [&](QString positions) {
        if (fractionDigits > 0)
            positions.insert(numDigits - fractionDigits, kDecimalMark);
        return positions;
    };
    const QString overflow = withMark(QString(numDigits, kOverflow));

    const std::optional<std::uint64_t> scaled =
        ScaledMagnitude(value, fractionDigits, PowerOfTen(numDigits));
    if (!scaled)
        return overflow;
    const bool negative = std::signbit(value) && *scaled != 0;
    const int room = negative ? numDigits - 1 : numDigits;
    // A negative value keeps at least one whole digit after its minus.
    if (negative && (room <= fractionDigits || *scaled >= PowerOfTen(room)))
        return overflow;

    // At least one whole digit, then the fraction digits.
    QString digits = QString::number(static_cast<qulonglong>(*scaled))
                         .rightJustified(fractionDigits + 1, u'0');
    if (leadingZeros)
        digits = digits.rightJustified(room, u'0');
    if (negative)
        digits.prepend(kMinus);
    return withMark(digits.rightJustified(numDigits, kBlank));
}

TColor TLEDDisplay::UnlitColor(TColor lit, TColor background, int contrast)
{
    contrast = std::clamp(contrast, 0, 9);
    // lit + (background - lit) * contrast / 9, rounded: the numerator below
    // is never negative and a ninth never ends in exactly one half.
    const auto channel = [contrast](int from, int to) {
        return (from * (9 - contrast) + to * contrast + 4) / 9;
    };
    return MakeColor(channel(ColorRed(lit), ColorRed(background)),
                     channel(ColorGreen(lit), ColorGreen(background)),
                     channel(ColorBlue(lit), ColorBlue(background)));
}

QSize TLEDDisplay::sizeHint() const
{
    // Four positions at the height of a text line and a half: the main
    // window's 111 x 36.
    return QSize(111 + (m_numDigits - 4) * 24, 36);
}

QSize TLEDDisplay::minimumSizeHint() const
{
    return QSize(m_numDigits * 8 + 2 * FrameWidth() + 4, 2 * FrameWidth() + 12);
}

int TLEDDisplay::FrameWidth() const
{
    return (m_borderStyle == bsSingle ? 1 : 0) + (m_bevelStyle != bvNone ? 1 : 0);
}

TLEDDisplay::TLayout TLEDDisplay::Layout() const
{
    TLayout l;
    const int frame = FrameWidth();
    l.face = rect().adjusted(frame, frame, -frame, -frame);

    // Digits fill the height but for a small margin; their proportions and
    // spacing follow from the height and shrink when the width is short.
    l.margin = std::max(1, static_cast<int>(std::lround(l.face.height() * 0.1)));
    l.digitHeight = std::max(5, l.face.height() - 2 * l.margin);
    l.thickness = std::max(1, static_cast<int>(std::lround(l.digitHeight / 8.0)));
    l.digitWidth = std::max(3, static_cast<int>(std::lround(l.digitHeight * 0.6)));
    l.gap = std::max(l.thickness + 2, static_cast<int>(std::lround(l.digitWidth * 0.45)));

    const int available = std::max(1, l.face.width() - 2 * l.margin);
    const int wanted = m_numDigits * l.digitWidth + (m_numDigits - 1) * l.gap;
    if (wanted > available) {
        const double scale = static_cast<double>(available) / wanted;
        l.digitWidth = std::max(3, static_cast<int>(l.digitWidth * scale));
        l.gap = std::max(1, static_cast<int>(l.gap * scale));
        l.thickness = std::max(1, std::min(l.thickness, l.digitWidth / 3));
    }
    const int total = m_numDigits * l.digitWidth + (m_numDigits - 1) * l.gap;
    l.left = l.face.left() + (l.face.width() - total) / 2;
    l.top = l.face.top() + (l.face.height() - l.digitHeight) / 2;
    return l;
}

QPolygonF TLEDDisplay::SegmentShape(int position, TSegment segment) const
{
    return SegmentShape(Layout(), position, segment);
}

QPolygonF TLEDDisplay::SegmentShape(const TLayout& l, int position, TSegment segment) const
{
    // Edges sit on whole pixels so that a segment's inside is drawn in its
    // exact colour; only the pointed ends are antialiased.
    const qreal x0 = l.left + position * (l.digitWidth + l.gap);
    const qreal y0 = l.top;
    const qreal w = l.digitWidth;
    const qreal t = l.thickness;
    const qreal x1 = x0 + w;
    const qreal middleTop = y0 + (l.digitHeight - l.thickness) / 2;
    const qreal y1 = y0 + l.digitHeight;
    const qreal half = t / 2;

    // Start and end of the segment along its axis, and the band across it.
    struct Bar {
        bool horizontal;
        qreal from, to;   // along
        qreal near, far;  // across
    };
    Bar bar{};
    switch (segment) {
    case sgA: bar = {true, x0 + half, x1 - half, y0, y0 + t}; break;
    case sgG: bar = {true, x0 + half, x1 - half, middleTop, middleTop + t}; break;
    case sgD: bar = {true, x0 + half, x1 - half, y1 - t, y1}; break;
    case sgF: bar = {false, y0 + half, middleTop + half, x0, x0 + t}; break;
    case sgE: bar = {false, middleTop + half, y1 - half, x0, x0 + t}; break;
    case sgB: bar = {false, y0 + half, middleTop + half, x1 - t, x1}; break;
    case sgC: bar = {false, middleTop + half, y1 - half, x1 - t, x1}; break;
    }

    // A thin dark seam between neighbouring segments keeps them apart.
    const qreal seam = std::max<qreal>(0.5, t / 4);
    QPolygonF shape;
    if (m_segmentStyle == ssBeveled) {
        const qreal from = bar.from + seam;
        const qreal to = bar.to - seam;
        const qreal centre = (bar.near + bar.far) / 2;
        shape = {QPointF(from, centre), QPointF(from + half, bar.near), QPointF(to - half, bar.near),
                 QPointF(to, centre), QPointF(to - half, bar.far), QPointF(from + half, bar.far)};
    } else {
        const qreal from = bar.from + half + seam;
        const qreal to = bar.to - half - seam;
        shape = {QPointF(from, bar.near), QPointF(to, bar.near), QPointF(to, bar.far),
                 QPointF(from, bar.far)};
    }
    if (!bar.horizontal) {
        for (QPointF& p : shape)
            p = QPointF(p.y(), p.x());
    }
    return shape;
}

QPolygonF TLEDDisplay::DecimalMarkShape(const TLayout& l, int afterPosition) const
{
    const qreal t = l.thickness;
    const qreal gapLeft = l.left + afterPosition * (l.digitWidth + l.gap) + l.digitWidth;
    const qreal left = gapLeft + std::floor((l.gap - t) / 2);
    const qreal right = left + t;
    const qreal bottom = l.top + l.digitHeight;
    const qreal top = bottom - t;
    if (m_decSeparator == dsPoint)
        return {QPointF(left, top), QPointF(right, top), QPointF(right, bottom), QPointF(left, bottom)};
    // A comma: the point with a tail running down to the left into the margin.
    const qreal tail = std::max<qreal>(1, std::min<qreal>(t, l.margin - 1));
    return {QPointF(left, top), QPointF(right, top), QPointF(right, bottom),
            QPointF(left - tail / 2, bottom + tail), QPointF(left, bottom)};
}

void TLEDDisplay::DrawFrame(QPainter& painter) const
{
    // The bevel outside, so that the display looks set into the window, and
    // the single border inside it around the face.
    QRect r = rect();
    painter.setBrush(Qt::NoBrush);
    if (m_bevelStyle != bvNone) {
        // Lowered: shadow on the top and left edge, light on the bottom and right.
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        painter.setPen(m_bevelStyle == bvLowered ? shadow : light);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(m_bevelStyle == bvLowered ? light : shadow);
        painter.drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
        painter.drawLine(r.topRight() + QPoint(0, 1), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
    if (m_borderStyle == bsSingle) {
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void TLEDDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawFrame(painter);

    const TLayout layout = Layout();
    painter.fillRect(layout.face, ToQColor(m_colorBackGround));
    painter.setClipRect(layout.face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const QColor lit = ToQColor(m_colorLED);
    const QColor unlit = ToQColor(UnlitColor());
    const QString text = DisplayedText();
    int position = 0;
    for (const QChar c : text) {
        if (c == kDecimalMark) {
            if (m_decSeparator != dsNone) {
                painter.setBrush(lit);
                painter.drawPolygon(DecimalMarkShape(layout, position - 1));
            }
            continue;
        }
        const std::uint8_t on = SegmentsOf(c);
        for (int s = sgA; s <= sgG; ++s) {
            const bool isLit = (on >> s) & 1u;
            if (!isLit && !m_drawDigitShapes)
                continue;
            painter.setBrush(isLit ? lit : unlit);
            painter.drawPolygon(SegmentShape(layout, position, static_cast<TSegment>(s)));
        }
        ++position;
    }
}
