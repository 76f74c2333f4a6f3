#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// Ends the process once the window has painted for the first time: after its
// first paint event has been handled and the frame handed to the platform.
// Nothing is torn down, so the time to exit is the time to the first paint.
// A window that never paints ends the process with a failure instead.
//
// Started with "--stay", the program stays open like any other, for the
// rows that watch every contender's first paint from outside.
class TExitOnFirstPaint : public QObject {
public:
    explicit TExitOnFirstPaint(QWidget* window) : m_window(window)
    {
        if (QCoreApplication::arguments().contains(QStringLiteral("--stay")))
            return;
        qApp->installEventFilter(this);
        QTimer::singleShot(20000, qApp, [] { std::_Exit(3); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && watched == m_window && event->type() == QEvent::Paint) {
            m_seen = true;
            // Queued, so that the paint in progress finishes and is flushed.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};
