#include "Application.h"
#include "Messages.h"
#include "Unit1.h"
#include "Unit3.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quoralix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORALIX_VERSION));
    QGuiApplication::setWindowIcon(ApplicationIcon());
    SetApplicationTitle(QStringLiteral("Quoralix"));
    // The toolkit has already taken the process locale from the environment.
    FormatSettings() = TFormatSettings::FromCLocale();

    CreateApplicationWindows();
    Form1->show();
    const int result = app.exec();
    DestroyApplicationWindows();
    return result;
}
