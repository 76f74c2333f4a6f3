#pragma once

#include <QByteArray>
#include <QPlainTextEdit>
#include <QWidget>

// A text box that shows a log file and takes no typing: keys that type a
// character do nothing, keys that only move or delete keep working, and
// nothing is ever written back.
class TViewerMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

    // True when the key would type a character; the character is dropped.
    bool Memo1KeyPress(const QKeyEvent* event) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the log file selected in the settings dialog, beside it.
class TProhlizec : public QWidget {
    Q_OBJECT
public:
    explicit TProhlizec(QWidget* parent = nullptr);

    TViewerMemo* Memo1;

    void FormActivate();

protected:
    bool event(QEvent* event) override;

private:
    // The bytes of the file whose text the box shows, and whether the box
    // still shows all of it as filled: together they tell whether a refill
    // would show anything new.
    QByteArray m_shownBytes;
    bool m_shownIntact = false;

    void Show(const QByteArray& bytes);
    void ShowNothing();
};

extern TProhlizec* Prohlizec;
