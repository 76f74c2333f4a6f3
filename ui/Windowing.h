#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

// How the program's windows stand towards each other on the desktop.
//
// Every box and every dialog belongs to the window it was opened from: it is
// transient for that window, so that the desktop keeps it above that window
// and, where the desktop rather than the program places windows (a Wayland
// compositor), puts it over that window. Its modality is the toolkit's.

// The window that a box or a dialog opening now belongs to: the window the
// user last clicked, typed into or activated, whose handler opens it, or
// else the active window (either unless a modal dialog blocks it); failing
// both, the top modal dialog; otherwise `fallback`, or the main window (the
// visible window that belongs to no other) when there is no fallback.
QWidget* OpeningWindow(QWidget* fallback = nullptr);

// Makes `window` transient for `owner`'s window, or for none when `owner` is
// null. A window's desktop learns of it when the window is next shown; the
// toolkit's modality follows at once. An owner that belongs to `window`
// itself is ignored.
void SetOwnerWindow(QWidget* window, QWidget* owner);

// The window at the start of the chain of owners `window` belongs to (the
// main window, for a dialog opened from a dialog opened from it); null when
// `window` belongs to none.
QWidget* FirstOwner(QWidget* window);

// Each time `window` is shown by the program, it belongs to OpeningWindow()
// at that moment, its parent widget's window being the fallback. When it is
// hidden, it belongs to none, and the windows still open that belong to it
// pass to its FirstOwner(): they stay open after it closes.
void BelongToOpeningWindow(QWidget* window);

// --- Setting a window up ------------------------------------------------------

// The frame of every fixed-size window: a caption with the system menu and a
// close box, nothing to resize or maximise. Or it with the window's kind.
constexpr Qt::WindowFlags kFixedFrame = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Names a window, gives it its caption, fixed client size, the window font
// and its background colour.
void SetUpWindow(QWidget* window, const char* name, const QString& caption, int width, int height,
                 const QColor& background);

// Runs `handler` each time the window becomes the active window, before the
// window itself handles the activation; a failure is shown, not thrown.
void OnActivation(QWidget* window, std::function<void()> handler);

// A window whose controls are made when it is first shown, or first needed,
// not when the program starts: most runs never open most windows, and
// making their controls is most of what they cost. What must hold from the
// start (the colours a dialog starts with, a date) the window keeps until
// then.
template <typename Window>
class TBuiltOnFirstShow : public Window {
public:
    using Window::Window;

    // Makes the controls now, if they are not made yet.
    void EnsureBuilt()
    {
        if (m_built)
            return;
        m_built = true;
        Build();
    }
    bool IsBuilt() const { return m_built; }

    void setVisible(bool visible) override
    {
        if (visible)
            EnsureBuilt();
        Window::setVisible(visible);
    }

protected:
    virtual void Build() = 0;

private:
    bool m_built = false;
};
