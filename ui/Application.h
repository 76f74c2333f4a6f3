#pragma once

#include <QApplication>

// The application object. Its notify() is the last net for a failure that
// escaped a handler: the failure is shown and the program carries on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Everything the program does between creating the application object and
// entering its event loop: names, icon, the user's locale, every window, and
// the main window shown. The start-up benchmark runs this very function.
void StartApplication();

// Creates every window once, in start-up order (the main window first: the
// settings dialog starts with its colours), connects the windows that tell
// each other what happened, and destroys them all at the end.
void CreateApplicationWindows();
void DestroyApplicationWindows();
