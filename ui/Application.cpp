#include "Application.h"

#include "Messages.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Pictures.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "UserLocale.h"
#include "Version.h"
#include "Windowing.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <memory>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { }

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}

void StartApplication()
{
    // A write beyond the file-size limit (ulimit -f) must fail with EFBIG,
    // which the storage layer reports and recovers from, not kill the
    // program half way through a record.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("Quoralix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORALIX_VERSION));
    // Desktops match the windows to the menu entry, and so to the icon theme.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.quoralix.Quoralix"));
    QGuiApplication::setWindowIcon(ApplicationIcon());
    SetApplicationTitle(QStringLiteral("Quoralix"));
    // The toolkit has already taken the process locale from the environment.
    FormatSettings() = TFormatSettings::FromCLocale();
    InstallToolkitTranslation(QLocale::system(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));

    CreateApplicationWindows();
    Form1->show();
}

QTranslator* InstallToolkitTranslation(const QLocale& locale, const QString& directory)
{
    // The program's own texts are Czech whatever the locale; the toolkit's
    // follow the user's language, so a reader of another language keeps them
    // in English rather than in a third language.
    const QStringList languages = locale.uiLanguages();
    if (languages.isEmpty() || QLocale(languages.first()).language() != QLocale::Czech)
        return nullptr;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_cs"), directory)
        || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator.release();
}

void CreateApplicationWindows()
{
    Form1 = new TForm1;
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
    Nastaveni = new TNastaveni(Form1->Color(), Form1->GroupBoxColor(), Form1);
    UserWindow = new TUserWindow(Form1);
    CreateUser = new TCreateUser(Form1);
    // The viewer belongs to the settings dialog, so it stays usable beside it
    // while that dialog is modal.
    Prohlizec = new TProhlizec(Nastaveni);
    // Dialogs open from more than one window (the settings dialog from the
    // main window and from the save dialog, the new-file dialog from the main
    // window and from the settings dialog); each time, they belong to that
    // window.
    for (QWidget* window : QList<QWidget*>{Form2, Form3, Nastaveni, UserWindow, CreateUser, Prohlizec})
        BelongToOpeningWindow(window);

    QObject::connect(Nastaveni, &TNastaveni::ColorsApplied, Form1, &TForm1::ApplyColors);
    QObject::connect(CreateUser, &TCreateUser::FileCreated, Nastaveni, &TNastaveni::FileCreated);
    QObject::connect(UserWindow, &TUserWindow::RecordSaved, [](const QString& fileName) { NoteLastSavedLogFile(fileName); });
}

void DestroyApplicationWindows()
{
    delete Form1; // owns the secondary windows
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Nastaveni = nullptr;
    UserWindow = nullptr;
    CreateUser = nullptr;
    Prohlizec = nullptr;
}
