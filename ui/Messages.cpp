#include "Messages.h"

#include "Windowing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <QPushButton>

namespace {

QString g_applicationTitle = QStringLiteral("Quoralix");
TMessageHook g_hook;
int g_count = 0;
bool g_focusOnBox = false;
bool g_focusCameFromBox = false;

// Follows the focus from window to window, to tell an activation that only
// gives the focus back after a box closed from one the user made.
void WatchFocusReturn()
{
    static const bool connected = [] {
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [](QWindow* window) {
            if (!window)
                return;
            const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            g_focusCameFromBox = g_focusOnBox;
            g_focusOnBox = box && box->windowHandle() == window;
        });
        return true;
    }();
    (void)connected;
}

} // namespace

QPoint CentredInsideTopLeft(const QSize& inside, const QMargins& frame, const QRect& available)
{
    const QSize outer = inside.grownBy(frame);
    const QPoint centre = available.center();
    const QPoint frameTopLeft(centre.x() - (outer.width() - 1) / 2, centre.y() - (outer.height() - 1) / 2);
    return frameTopLeft + QPoint(frame.left(), frame.top());
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    // The frame's centre is what the eye sees. A window manager adds the
    // frame only once the window is on the screen; until then the frame of
    // another of the program's windows is the best guess at its size.
    QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        for (const QWindow* other : QGuiApplication::topLevelWindows()) {
            if (other->isVisible() && other != window->windowHandle() && !other->frameMargins().isNull()) {
                frame = other->frameMargins();
                break;
            }
        }
    }
    // The inside's geometry, which means the same before and after the
    // window manager has framed the window.
    window->setGeometry(QRect(CentredInsideTopLeft(window->size(), frame, screen->availableGeometry()), window->size()));
}

namespace {

// A box belongs to the window it speaks for, and is centred on the screen.
// Both are settled once the box has its final size and before it goes on the
// screen: the toolkit would otherwise first place it over that window.
class TMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (event->spontaneous())
            return;
        SetOwnerWindow(this, OpeningWindow());
        CentreOnScreen(this);
    }
};

QMessageBox::StandardButton Show(TMessageKind kind, const QString& title, const QString& text)
{
    ++g_count;
    if (g_hook)
        return g_hook(TMessage{kind, title, text});
    WatchFocusReturn();

    TMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    switch (kind) {
    case TMessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case TMessageKind::Error:
    case TMessageKind::Exception:
        box.setIcon(QMessageBox::Critical);
        break;
    case TMessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case TMessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // The captions are the box's own texts, not standard buttons: the toolkit
    // retranslates standard buttons whenever a translation is installed, and
    // these captions stay English under every translation.
    QPushButton* yes = nullptr;
    if (kind == TMessageKind::Confirmation) {
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    // Centred on the screen, whichever window asked. Until the window
    // manager has framed the box its frame is a guess, so it is placed again
    // once shown. (A Wayland compositor places it over its window instead.)
    QTimer::singleShot(0, &box, [&box] { CentreOnScreen(&box); });
    box.exec();
    if (kind == TMessageKind::Confirmation)
        return box.clickedButton() == yes ? QMessageBox::Yes : QMessageBox::No;
    return QMessageBox::Ok;
}

} // namespace

QString ApplicationTitle() { return g_applicationTitle; }

int MessageBoxCount() { return g_count; }
bool FocusReturnsFromMessageBox() { return g_focusCameFromBox; }
void SetApplicationTitle(const QString& title) { g_applicationTitle = title; }

void ShowMessage(const QString& text) { Show(TMessageKind::Plain, g_applicationTitle, text); }
void ShowErrorBox(const QString& text) { Show(TMessageKind::Error, QStringLiteral("Error"), text); }
void ShowInformationBox(const QString& text)
{
    Show(TMessageKind::Information, QStringLiteral("Information"), text);
}

bool ConfirmBox(const QString& text)
{
    return Show(TMessageKind::Confirmation, QStringLiteral("Confirm"), text) == QMessageBox::Yes;
}

QString ExceptionBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowExceptionBox(const QString& message)
{
    Show(TMessageKind::Exception, g_applicationTitle, ExceptionBoxText(message));
}

void ShowCurrentException()
{
    try {
        throw;
    } catch (const std::exception& e) {
        ShowExceptionBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowExceptionBox(QStringLiteral("Neznámá chyba"));
    }
}

void ShowFailure(const std::exception_ptr& failure)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        ShowCurrentException();
    }
}

void SetMessageHook(TMessageHook hook) { g_hook = std::move(hook); }

void RunGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}
