#pragma once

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
};

extern TProhlizec* Prohlizec;
