#pragma once

#include <QApplication>
#include <QString>

class QLocale;
class QTranslator;

// The application object. Its notify() is the last net for a failure that
// escaped a handler: the failure is shown and the program carries on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Everything the program does between creating the application object and
// entering its event loop: names, icon, the user's locale, the toolkit's
// Czech texts, every window, and the main window shown. The start-up
// benchmark runs this very function.
void StartApplication();

// The toolkit's own texts (the colour dialog, the edit boxes' context menus,
// the date picker) in Czech, when the first language the user reads is
// Czech: the translation "qtbase_cs" from `directory` is installed on the
// application, which owns it. Returns it, or null when the user reads
// another language or the translation cannot be loaded; the toolkit then
// speaks English and nothing else changes.
QTranslator* InstallToolkitTranslation(const QLocale& locale, const QString& directory);

// Creates every window once, in start-up order (the main window first: the
// settings dialog starts with its colours), connects the windows that tell
// each other what happened, and destroys them all at the end.
void CreateApplicationWindows();
void DestroyApplicationWindows();
