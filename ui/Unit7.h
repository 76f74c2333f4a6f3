#pragma once

#include "Controls.h"
#include "LogFollower.h"
#include "Windowing.h"

#include <QByteArray>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <optional>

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

// Shows the log file selected in the settings dialog, beside it. It belongs
// to the settings dialog (its parent) whenever that is open, and stays open
// after it closes.
class TProhlizec : public TBuiltOnFirstShow<QWidget> {
    Q_OBJECT
public:
    // The name of the selected log file; nothing when no entry is selected.
    using TSelection = std::function<std::optional<QString>()>;

    explicit TProhlizec(QWidget* parent = nullptr);

    // Shows the viewer modelessly; every activation shows the file that
    // `selection` names at that moment.
    void ShowSelected(TSelection selection);

    TViewerMemo* Memo1 = nullptr;

    void FormActivate();

protected:
    void Build() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSelection m_selection;
    // What the box was filled from (a mark of the file's bytes, not the
    // bytes) and whether it still shows all of it as filled: together they
    // tell whether a refill would show anything new.
    TLogReadMark m_shown;
    bool m_shownIntact = false;

    void Show(QByteArray bytes);
    void ShowNothing();
};

extern TProhlizec* Prohlizec;
