#pragma once

#include <QAccessible>
#include <QLabel>
#include <QRect>
#include <QString>

#include <functional>

class QAccessibleEvent;

// What a screen reader (Orca, over AT-SPI) learns about the windows: every
// control has a Czech name, the program's own widgets have interfaces of
// their own, and the band's message is announced as it appears.

// The caption without the colon that ends it: "Výška:" names the box
// "Výška". The toolkit keeps the colon in names it takes from a label.
QString WithoutColon(const QString& caption);

// The label names the control: it becomes the label's buddy, which tells
// assistive technology that the one labels the other, and takes the label's
// text, without its colon, as its name.
void NameAfterLabel(QLabel* label, QWidget* control);

// The caption labels a value shown beside it ("Verze programu:" and
// "1,0 beta1"): a screen reader reads the two together. The value keeps its
// own text as its name, since that is what it says.
void CaptionValue(QLabel* caption, QLabel* value);

// A window of plain QWidget kind reads as a frame, as a dialog reads as a
// dialog: a screen reader says the title and the focused control when it is
// activated. Without it the window is a mere "filler".
void ReadAsFrame(QWidget* window);

// Hands a change to assistive technology.
void NotifyAccessibility(QAccessibleEvent& event);
// Sees every change NotifyAccessibility hands on; an empty hook sees none.
// The toolkit passes changes on only while a screen reader listens, which
// it never does on the offscreen platform the tests run on.
void SetAccessibilityHook(std::function<void(QAccessibleEvent&)> hook);

// The unit of text (a character, word, sentence, line or paragraph) before,
// at or after an offset, found in one pass over the text. The toolkit's
// own search never returns at the end of a text (a word asked for after
// the last character of "180" hangs the program), so every text the program
// exposes answers with this. Offset -1 stands for the end of the text; an
// offset outside the text gives nothing, with both offsets -1. At the end
// of the text the unit at the offset is the last one (empty for characters,
// and for a line after a final line break); no unit before the first or
// after the last gives nothing at that end.
enum class TTextUnitPlace { Before, At, After };
QString TextUnit(const QString& text, int offset, QAccessible::TextBoundaryType boundary, TTextUnitPlace place,
                 int* startOffset, int* endOffset);

// A text interface whose units come from TextUnit(). Offset -2 stands for
// the caret.
class TTextUnits : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override;

private:
    QString Unit(int offset, QAccessible::TextBoundaryType boundary, TTextUnitPlace place, int* startOffset,
                 int* endOffset) const;
};

// The text interface of a text that is only read: no caret, no selection,
// no attributes; the characters share Area() in equal parts, left to right.
class TReadOnlyText : public TTextUnits {
public:
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

protected:
    virtual QString ReadText() const = 0;
    // In screen coordinates.
    virtual QRect Area() const = 0;
};

// The line that tells the band's message. A screen reader announces each
// result as it is shown, the same one again included, as a notification
// appearing: the message with the value, or the value alone where there is
// no message. The announcement is the notification's text, and the text of
// a label inside it, which is what a screen reader shows on a braille line
// and keeps in its history of messages. Nothing to announce is no
// notification and is not shown to it.
class TMessageLabel : public QLabel {
    Q_OBJECT
public:
    explicit TMessageLabel(QWidget* parent = nullptr);

    // Shows the message (empty: none) and announces it with `detail` read
    // after it; an empty message with a detail announces the detail alone.
    void SetMessage(const QString& message, const QString& detail = QString());

    // What a screen reader is told: the message and the detail.
    QString Announcement() const { return m_announcement; }

private:
    QString m_announcement;
};
