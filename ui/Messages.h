#pragma once

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>

// The four kinds of message box the program speaks with, plus the box that
// shows a failure no handler caught. All are centred on the screen and belong
// to the window they speak for (OpeningWindow()); titles and button captions
// are the platform's own English ones.

enum class TMessageKind { Plain, Error, Information, Confirmation, Exception };

struct TMessage {
    TMessageKind kind;
    QString title;
    QString text;
};

// The title of plain message boxes and of the exception box.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

void ShowMessage(const QString& text);        // plain: application title, no icon, OK
void ShowErrorBox(const QString& text);       // "Error", stop icon, OK
void ShowInformationBox(const QString& text); // "Information", information icon, OK
// "Confirm", question icon, "&Yes" (default) and "&No" (Esc). Only Yes is
// consent; the close box is not.
bool ConfirmBox(const QString& text);

// The default exception box; the program carries on afterwards.
void ShowExceptionBox(const QString& message);
// The message with a full stop added when its last character sorts above '.'.
QString ExceptionBoxText(const QString& message);
// Shows whatever is being handled in a catch block.
void ShowCurrentException();
// Shows the failure in the default exception box; nothing for none.
void ShowFailure(const std::exception_ptr& failure);

// How many boxes have been shown, those answered by the hook included.
int MessageBoxCount();
// True while the window that has the focus took it straight from a box
// that closed: its activation gives the focus back, which no user chose.
bool FocusReturnsFromMessageBox();

// Centres the window's frame on its screen's available area.
void CentreOnScreen(QWidget* window);
// Where the inside of a window of that size goes so that its frame (a
// title bar makes it uneven) is centred on the area.
QPoint CentredInsideTopLeft(const QSize& inside, const QMargins& frame, const QRect& available);

// Tests answer message boxes through this hook: while it is set no box is
// shown; the hook sees each message and returns the button pressed.
using TMessageHook = std::function<QMessageBox::StandardButton(const TMessage&)>;
void SetMessageHook(TMessageHook hook);

// Runs an event handler so that no exception unwinds into the event loop.
void RunGuarded(const std::function<void()>& handler);

template <typename F>
auto Guarded(F handler)
{
    return [handler]() { RunGuarded(handler); };
}
