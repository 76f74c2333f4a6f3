#include "Windowing.h"

#include "Colors.h"
#include "Controls.h"
#include "Messages.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// The window the user last worked in: the last that took a click or a key or
// was made active. Under Wayland the compositor's word that a clicked window
// is now the active one comes after the click itself: a dialog that the click
// opens would otherwise belong to the window active before.
QPointer<QWidget> g_lastUsed;

class TUseWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::WindowActivate:
            if (watched->isWidgetType()) {
                QWidget* window = static_cast<QWidget*>(watched)->window();
                // A menu item chosen counts for the window of the menu.
                if (window->windowType() == Qt::Popup && window->parentWidget())
                    window = window->parentWidget()->window();
                g_lastUsed = window;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

void WatchUse()
{
    static const bool watching = [] {
        qApp->installEventFilter(new TUseWatch(qApp));
        return true;
    }();
    (void)watching;
}

// Whether `window` belongs, directly or through others, to `owner`.
bool BelongsTo(const QWidget* window, const QWidget* owner)
{
    const QWindow* handle = window->windowHandle();
    const QWindow* ownerHandle = owner->windowHandle();
    return handle && ownerHandle && ownerHandle->isAncestorOf(handle, QWindow::IncludeTransients);
}

QWidget* MainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->parentWidget() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

QWidget* WidgetOf(const QWindow* handle)
{
    if (!handle)
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowHandle() == handle)
            return window;
    }
    return nullptr;
}

class TBelongsToOpeningWindow : public QObject {
public:
    explicit TBelongsToOpeningWindow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // What the desktop shows or hides on its own (minimising) changes
        // no owner.
        if (event->spontaneous())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            QWidget* parent = window->parentWidget();
            SetOwnerWindow(window, OpeningWindow(parent ? parent->window() : nullptr));
        } else if (event->type() == QEvent::Hide) {
            // Under Wayland a window is closed when the window it belongs to
            // goes. A window left open over this one (the log viewer beside
            // the settings dialog) passes to the first owner, and this one,
            // hidden, belongs to none until it opens again.
            QWidget* first = FirstOwner(window);
            for (QWidget* other : QApplication::topLevelWidgets()) {
                if (other != window && other->isVisible() && other->windowHandle()
                    && other->windowHandle()->transientParent() == window->windowHandle())
                    SetOwnerWindow(other, first);
            }
            SetOwnerWindow(window, nullptr);
        }
        return false;
    }
};

} // namespace

QWidget* OpeningWindow(QWidget* fallback)
{
    WatchUse();
    QWidget* modal = QApplication::activeModalWidget();
    // Under Wayland the compositor may activate a window that a modal
    // dialog blocks (a click on it does); a box or dialog opened then still
    // belongs to the dialog.
    for (QWidget* window : {g_lastUsed.data(), QApplication::activeWindow()}) {
        if (window && window->isVisible() && (!modal || window == modal || BelongsTo(window, modal)))
            return window;
    }
    if (modal)
        return modal;
    return fallback ? fallback : MainWindow();
}

void SetOwnerWindow(QWidget* window, QWidget* owner)
{
    if (!window->windowHandle())
        window->winId();
    QWindow* handle = window->windowHandle();
    QWindow* ownerHandle = owner ? owner->window()->windowHandle() : nullptr;
    if (!handle || ownerHandle == handle || (ownerHandle && handle->isAncestorOf(ownerHandle, QWindow::IncludeTransients)))
        return;
    handle->setTransientParent(ownerHandle);
}

QWidget* FirstOwner(QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle || !handle->transientParent())
        return nullptr;
    while (handle->transientParent())
        handle = handle->transientParent();
    return WidgetOf(handle);
}

void BelongToOpeningWindow(QWidget* window)
{
    WatchUse();
    new TBelongsToOpeningWindow(window);
}

void SetUpWindow(QWidget* window, const char* name, const QString& caption, int width, int height,
                 const QColor& background)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(caption);
    window->setFixedSize(width, height);
    window->setFont(PixelFont(11));
    SetBackgroundColor(window, background);
}

namespace {

class TActivationHandler : public QObject {
public:
    TActivationHandler(QWidget* window, std::function<void()> handler) : QObject(window), m_handler(std::move(handler))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate)
            return false;
        // A box that the handler showed gives the focus back to this window
        // when it closes: running the handler again would show the same
        // failure again, and again after that. The user's own next
        // activation runs it.
        if (m_showedBox && FocusReturnsFromMessageBox()) {
            m_showedBox = false;
            return false;
        }
        const int boxes = MessageBoxCount();
        RunGuarded(m_handler);
        m_showedBox = MessageBoxCount() != boxes;
        return false;
    }

private:
    std::function<void()> m_handler;
    bool m_showedBox = false;
};

} // namespace

void OnActivation(QWidget* window, std::function<void()> handler)
{
    new TActivationHandler(window, std::move(handler));
}
