#pragma once

class QWidget;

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
