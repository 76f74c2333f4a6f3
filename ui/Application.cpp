#include "Application.h"

#include "Messages.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"

#include <csignal>

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::Czech();
    return settings;
}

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
    QGuiApplication::setWindowIcon(ApplicationIcon());
    SetApplicationTitle(QStringLiteral("Quoralix"));
    // The toolkit has already taken the process locale from the environment.
    FormatSettings() = TFormatSettings::FromCLocale();

    CreateApplicationWindows();
    Form1->show();
}

void CreateApplicationWindows()
{
    Form1 = new TForm1;
    Form2 = new TForm2(Form1);
    Form3 = new TForm3(Form1);
    Nastaveni = new TNastaveni(Form1);
    UserWindow = new TUserWindow(Form1);
    CreateUser = new TCreateUser(Form1);
    // The viewer belongs to the settings dialog, so it stays usable beside it
    // while that dialog is modal.
    Prohlizec = new TProhlizec(Nastaveni);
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
