#pragma once

#include "Color.h"

#include <QLineEdit>

#include <functional>
#include <optional>

// The line edit of the numeric inputs.
//
// - A key filter, when set, sees every character a key types, control
//   characters included (Backspace 8, Enter 13, Esc 27, Ctrl+letter 1..26 such
//   as Ctrl+V 22); a character it refuses is dropped together with its key, so
//   a refused Backspace deletes nothing and a refused Ctrl+V pastes nothing.
//   Keys that type no character (Delete, arrows, Home/End, Shift+arrows,
//   Shift+Insert) are never filtered. A key that types several characters
//   at once passes only if each of them does; text committed by an input
//   method keeps only the characters the filter accepts.
// - Enter, Return and line feed (Ctrl+J) are swallowed after the filter ran:
//   no returnPressed/editingFinished, and the key does not reach the window's
//   default button.
// - Paste (context menu, and the paste keys where the filter lets them
//   through) inserts the clipboard text unfiltered up to its first character
//   below 32, so only the first line, in place of the selection; an empty
//   clipboard just deletes the selection. Dropping text onto the box is off,
//   so typing and pasting are the only ways in.
// - On entering the box its background becomes the palette's tool-tip
//   background, on leaving it the palette's base colour; entered() and
//   exited() follow. The box counts as entered while it is its window's focus
//   widget, so opening a popup menu or switching to another window does not
//   count as leaving.
class TEnhancedEdit : public QLineEdit {
    Q_OBJECT

public:
    // Returns whether a typed character may reach the box.
    using TKeyFilter = std::function<bool(QChar)>;

    explicit TEnhancedEdit(QWidget* parent = nullptr);
    ~TEnhancedEdit() override;

    // An empty filter lets everything through.
    void SetKeyFilter(TKeyFilter filter);
    const TKeyFilter& KeyFilter() const { return m_keyFilter; }

    // The filter of the height box: the digits 0 to 9 and the decimal comma.
    static bool HeightKeyFilter(QChar c);

    // The background colour.
    TColor Color() const;
    void SetColor(TColor color);

    // The character a key press types, as the box's filter sees it; nothing
    // for a key that types none.
    static std::optional<QChar> TypedCharacter(const QKeyEvent& event);

public slots:
    // The box's paste command (QLineEdit::paste() pastes every line).
    void Paste();

signals:
    void entered();
    void exited();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool Passes(const QKeyEvent& event, QChar typed) const;
    void InsertFirstLine(QString text);
    void SyncFocusState();

    TKeyFilter m_keyFilter;
    bool m_entered = false;
    QMetaObject::Connection m_focusChanged;
};
