#pragma once

#include "FormatSettings.h"
#include "Messages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// One test's world: its own working directory (where log files go), its own
// settings file, a pinned Czech locale, and message boxes answered by the test
// instead of a person. Restores the process state when it goes.
class TTestEnvironment {
public:
    TTestEnvironment();
    ~TTestEnvironment();
    TTestEnvironment(const TTestEnvironment&) = delete;
    TTestEnvironment& operator=(const TTestEnvironment&) = delete;

    QString Dir() const;
    QString SettingsPath() const;
    QString PathOf(const QString& name) const;

    QByteArray ReadBytes(const QString& name) const; // empty when missing
    void WriteBytes(const QString& name, const QByteArray& bytes) const;
    bool Exists(const QString& name) const;

    // Every message box shown since the last TakeMessages(), oldest first.
    QList<TMessage> TakeMessages();
    // The buttons the next boxes will be answered with, in order; when none is
    // queued, OK boxes are confirmed and confirmations answered No.
    void Answer(QMessageBox::StandardButton button);

    // Creates the program's windows in start-up order, reading this settings file.
    void CreateWindows();
    void DestroyWindows();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    QList<TMessage> m_messages;
    QList<QMessageBox::StandardButton> m_answers;
    bool m_windows = false;
};

// Runs `action` on the modal window of that object name once it is shown and
// active (its activation handler has run), from inside its own event loop (so
// a test can drive an exec() that blocks).
// Returns a flag that turns true when the action ran.
std::shared_ptr<bool> WhenModal(const QString& objectName, std::function<void(QWidget*)> action);

// A Windows-1250 byte string from UTF-8 source text.
QByteArray Cp1250(const char* utf8);
