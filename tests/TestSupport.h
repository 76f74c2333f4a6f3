#pragma once

#include "FormatSettings.h"
#include "Messages.h"
#include "StorageTestSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QComboBox;
class QListWidget;
class TForm1;

#include <functional>
#include <memory>

// One test's world: its own scratch working directory (where log files go),
// its own settings file in it, a pinned Czech locale, and message boxes
// answered by the test instead of a person. Restores the process state when
// it goes.
class TTestEnvironment {
public:
    TTestEnvironment();
    ~TTestEnvironment();
    TTestEnvironment(const TTestEnvironment&) = delete;
    TTestEnvironment& operator=(const TTestEnvironment&) = delete;

    QString Dir() const;
    QString SettingsPath() const;
    QString PathOf(const QString& name) const;
    // The desktop's trash of this test (see TScratchDir).
    QString TrashPath() const { return m_dir.trashPath(); }

    QByteArray ReadBytes(const QString& name) const; // empty when missing
    void WriteBytes(const QString& name, const QByteArray& bytes) const;
    bool Exists(const QString& name) const;

    // Every message box shown since the last TakeMessages(), oldest first.
    QList<TMessage> TakeMessages();
    // The buttons the next boxes will be answered with, in order; when none is
    // queued, OK boxes are confirmed and confirmations answered No.
    void Answer(QMessageBox::StandardButton button);

    // Boxes go to the test's hook again (after TRealMessageBoxes).
    void InstallMessageHook();

    // Creates the program's windows in start-up order, reading this settings file.
    void CreateWindows();
    void DestroyWindows();
    // Makes the controls of every secondary window, as the first showing of
    // each would, for tests that look at windows they never show.
    void BuildWindows();

private:
    TScratchDir m_dir;
    QList<TMessage> m_messages;
    QList<QMessageBox::StandardButton> m_answers;
    bool m_windows = false;
};

// While it lives, message boxes are real windows, each closed with its
// default button (OK, or Yes) as soon as it is the active modal window, so
// that the windows meet them as they meet a user's: a box takes the focus
// and gives it back. `whileShown` runs while each box is up.
class TRealMessageBoxes {
public:
    explicit TRealMessageBoxes(TTestEnvironment& env, std::function<void(QMessageBox*)> whileShown = {});
    ~TRealMessageBoxes();
    TRealMessageBoxes(const TRealMessageBoxes&) = delete;
    TRealMessageBoxes& operator=(const TRealMessageBoxes&) = delete;

    // The title and text of every box shown so far, oldest first.
    QStringList Shown() const { return m_shown; }

private:
    TTestEnvironment& m_env;
    QStringList m_shown;
    class QTimer* m_timer;
    QObject* m_focusBeforeBox;
};

// Runs `action` on the modal window of that object name once it is shown and
// activated, from inside its own event loop (so a test can drive an exec()
// that blocks).
// Returns a flag that turns true when the action ran.
std::shared_ptr<bool> WhenModal(const QString& objectName, std::function<void(QWidget*)> action);

// A Qt Test argument that runs just the current row of the current test,
// for a child copy of the test program.
QString RowArgument();

// The helpers below drive the program's windows, which must exist.

// Types both texts into the main window's boxes and presses "Vypočti".
void Compute(const QString& height, const QString& weight);

// "Ulož hodnotu" on the main window, then in the save dialog the entry at
// `row` and "Ulož". A dialog still open afterwards (the save failed) is
// closed with "Storno". False when the dialog never came up.
bool SaveThroughDialog(int row = 0);

// Opens the settings dialog through a main-window handler and runs `inside`
// while it is modal; "Storno" closes it unless `inside` closed it.
void OpenSettings(void (TForm1::*handler)(), const std::function<void()>& inside);

// Fills the new-file dialog's three boxes.
void FillNewFile(const QString& name, const QString& first, const QString& surname);
// Inside the settings dialog: "Nový soubor", filled in for Jan Novák and
// confirmed. `during` stands in for the click on "Vytvořit soubor" (to set
// up a fault just around it) when given.
void CreateFileInSettings(const QString& name, const std::function<void()>& during = {});

// Makes the window the focus window and waits until it is; its activation
// handler has run by then. (A window whose owner is active counts as active
// for QWidget, so waiting for isActiveWindow() would not be enough.)
bool Activate(QWidget* window);

// A right click on the main window, then "Vývoj BMI" in its popup menu;
// true once the history window is shown and active.
bool OpenHistoryFromMenu();

QStringList Items(const QListWidget* list);
QStringList Items(const QComboBox* box);

