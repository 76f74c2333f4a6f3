#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace {

std::function<void(QAccessibleEvent&)> g_hook;

const char* const kFrameProperty = "quoralixReadAsFrame";

bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Where the units of the kind begin: 0 first, the text's length last (for
// a text that is not empty), strictly increasing.
QList<int> UnitBoundaries(const QString& text, QAccessible::TextBoundaryType boundary)
{
    const int length = static_cast<int>(text.size());
    QList<int> boundaries{0};
    const auto add = [&](int position) {
        if (position > boundaries.back() && position <= length)
            boundaries.append(position);
    };
    switch (boundary) {
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        // A line ends after its line break. The program's texts are single
        // lines, and a line is its paragraph.
        for (int i = 0; i < length; ++i)
            if (IsLineBreak(text[i]))
                add(i + 1);
        break;
    case QAccessible::NoBoundary:
        break;
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const QTextBoundaryFinder::BoundaryType type = boundary == QAccessible::CharBoundary ? QTextBoundaryFinder::Grapheme
                                                       : boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                                                : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(type, text);
        // A word is a unit, and so is the run of spaces or punctuation
        // between two words. The finder answers -1 past the end.
        for (int position = finder.toNextBoundary(); position > 0; position = finder.toNextBoundary()) {
            if (type == QTextBoundaryFinder::Grapheme
                || finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
                add(position);
            if (position >= length)
                break;
        }
        break;
    }
    }
    add(length);
    return boundaries;
}

} // namespace

QString TextUnit(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TTextUnitPlace place,
                 int* startOffset, int* endOffset)
{
    const int length = static_cast<int>(text.size());
    if (offset == -1)
        offset = length;
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > length)
        return QString();

    const QList<int> boundaries = UnitBoundaries(text, boundary);
    // The units are [boundaries[i], boundaries[i + 1]). At the end of the
    // text the unit is the last one, unless an empty one stands there: a
    // character, or the line after a final line break.
    const int units = static_cast<int>(boundaries.size()) - 1;
    const bool emptyAtEnd = length == 0 || boundary == QAccessible::CharBoundary
                            || ((boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary)
                                && IsLineBreak(text.back()));
    int unit = units;
    if (offset < length || !emptyAtEnd)
        unit = static_cast<int>(std::upper_bound(boundaries.begin(), boundaries.end(), std::min(offset, length - 1))
                                - boundaries.begin())
               - 1;

    if (place == TTextUnitPlace::Before)
        --unit;
    else if (place == TTextUnitPlace::After)
        ++unit;
    if (unit < 0) {
        *startOffset = *endOffset = 0;
        return QString();
    }
    if (unit >= units) {
        *startOffset = *endOffset = length;
        return QString();
    }
    *startOffset = boundaries[unit];
    *endOffset = boundaries[unit + 1];
    return text.mid(*startOffset, *endOffset - *startOffset);
}

QString TTextUnits::Unit(int offset, QAccessible::TextBoundaryType boundary, TTextUnitPlace place, int* startOffset,
                         int* endOffset) const
{
    if (offset == -2)
        offset = cursorPosition();
    return TextUnit(text(0, characterCount()), offset, boundary, place, startOffset, endOffset);
}

QString TTextUnits::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                     int* endOffset) const
{
    return Unit(offset, boundary, TTextUnitPlace::Before, startOffset, endOffset);
}

QString TTextUnits::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                 int* endOffset) const
{
    return Unit(offset, boundary, TTextUnitPlace::At, startOffset, endOffset);
}

QString TTextUnits::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                    int* endOffset) const
{
    return Unit(offset, boundary, TTextUnitPlace::After, startOffset, endOffset);
}

QString TReadOnlyText::text(int startOffset, int endOffset) const
{
    const QString all = ReadText();
    if (endOffset < 0 || endOffset > all.size())
        endOffset = static_cast<int>(all.size());
    if (startOffset < 0 || startOffset >= endOffset)
        return QString();
    return all.mid(startOffset, endOffset - startOffset);
}

int TReadOnlyText::characterCount() const { return static_cast<int>(ReadText().size()); }

void TReadOnlyText::selection(int, int* startOffset, int* endOffset) const { *startOffset = *endOffset = 0; }

QString TReadOnlyText::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

QRect TReadOnlyText::characterRect(int offset) const
{
    const int count = characterCount();
    const QRect area = Area();
    if (offset < 0 || offset >= count || area.isEmpty())
        return QRect();
    const int left = area.left() + area.width() * offset / count;
    const int right = area.left() + area.width() * (offset + 1) / count;
    return QRect(left, area.top(), right - left, area.height());
}

int TReadOnlyText::offsetAtPoint(const QPoint& point) const
{
    const QRect area = Area();
    const int count = characterCount();
    if (!area.contains(point) || count == 0)
        return -1;
    return std::min(count - 1, (point.x() - area.left()) * count / area.width());
}

namespace {

// The label inside the notification, which holds its announcement: a
// screen reader puts a notification's braille line and the message it
// keeps together from the labels inside it, never from the notification
// itself. It exists only as an interface.
class TAnnouncementAccessible : public QAccessibleInterface {
public:
    explicit TAnnouncementAccessible(const TMessageLabel* label) : m_label(label) { }

    bool isValid() const override { return !m_label.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_label ? QAccessible::queryAccessibleInterface(const_cast<TMessageLabel*>(m_label.data())) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_label ? m_label->Announcement() : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override { return parent() ? parent()->rect() : QRect(); }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_label || m_label->Announcement().isEmpty() || !m_label->isVisible();
        s.readOnly = true;
        return s;
    }

private:
    QPointer<const TMessageLabel> m_label;
};

// The message line is a notification: a screen reader reads a notification
// out when it appears, which it does not do for a label that changes its
// text away from the focus. It has no name of its own: a screen reader
// says a notification's name before the labels inside it, and the
// announcement is said once.
class TMessageLabelAccessible : public QAccessibleWidget, public TReadOnlyText {
public:
    explicit TMessageLabelAccessible(TMessageLabel* label) : QAccessibleWidget(label, QAccessible::Notification) { }
    ~TMessageLabelAccessible() override
    {
        if (m_announcementId)
            QAccessible::deleteAccessibleInterface(m_announcementId);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (Label()->Announcement().isEmpty())
            s.invisible = true;
        return s;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? Announcement() : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child == Announcement() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return rect().contains(x, y) ? Announcement() : nullptr;
    }

protected:
    QString ReadText() const override { return Label()->Announcement(); }
    QRect Area() const override { return rect(); }

private:
    const TMessageLabel* Label() const { return static_cast<const TMessageLabel*>(object()); }
    QAccessibleInterface* Announcement() const
    {
        if (!m_announcementId)
            m_announcementId = QAccessible::registerAccessibleInterface(new TAnnouncementAccessible(Label()));
        return QAccessible::accessibleInterface(m_announcementId);
    }

    mutable QAccessible::Id m_announcementId = 0;
};

class TFrameAccessible : public QAccessibleWidget {
public:
    explicit TFrameAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) { }
};

// Both are asked for the most derived class first, so each answers only
// there.
QAccessibleInterface* MessageLabelInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(TMessageLabel::staticMetaObject.className()))
        return new TMessageLabelAccessible(static_cast<TMessageLabel*>(object));
    return nullptr;
}

QAccessibleInterface* FrameInterface(const QString& className, QObject* object)
{
    if (object && object->isWidgetType() && object->property(kFrameProperty).toBool()
        && className == QLatin1String(object->metaObject()->className()))
        return new TFrameAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

QString WithoutColon(const QString& caption)
{
    QString name = caption.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void NameAfterLabel(QLabel* label, QWidget* control)
{
    label->setBuddy(control);
    control->setAccessibleName(WithoutColon(label->text()));
}

void CaptionValue(QLabel* caption, QLabel* value)
{
    // The toolkit reports a label's buddy as the widget it labels, and the
    // label among the buddy's labels.
    caption->setBuddy(value);
}

void ReadAsFrame(QWidget* window)
{
    // Before anything asks for the window's interface, which is kept once made.
    QAccessible::installFactory(FrameInterface);
    window->setProperty(kFrameProperty, true);
}

void NotifyAccessibility(QAccessibleEvent& event)
{
    if (g_hook)
        g_hook(event);
    QAccessible::updateAccessibility(&event);
}

void SetAccessibilityHook(std::function<void(QAccessibleEvent&)> hook) { g_hook = std::move(hook); }

TMessageLabel::TMessageLabel(QWidget* parent) : QLabel(parent)
{
    // The toolkit ignores a factory installed twice.
    QAccessible::installFactory(MessageLabelInterface);
}

void TMessageLabel::SetMessage(const QString& message, const QString& detail)
{
    const bool hadAnnouncement = !m_announcement.isEmpty();
    setText(message);
    m_announcement = message.isEmpty() ? detail
                     : detail.isEmpty()  ? message
                                         : message + QLatin1Char(' ') + detail;
    // Over AT-SPI a notification is announced when it starts showing.
    if (!m_announcement.isEmpty()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        NotifyAccessibility(shown);
    } else if (hadAnnouncement) {
        QAccessibleEvent hidden(this, QAccessible::ObjectHide);
        NotifyAccessibility(hidden);
    }
}
