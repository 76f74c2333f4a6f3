// The program's start-up with the main window alone: what StartApplication()
// does, less the six secondary windows. Against the whole start-up it shows
// what creating those windows at start-up costs. Ends at the main window's
// first paint.
#include "Application.h"
#include "FirstPaint.h"
#include "Messages.h"
#include "Unit1.h"
#include "Unit3.h"
#include "UserLocale.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quoralix"));
    QGuiApplication::setWindowIcon(ApplicationIcon());
    SetApplicationTitle(QStringLiteral("Quoralix"));
    FormatSettings() = TFormatSettings::FromCLocale();
    Form1 = new TForm1;
    Form1->show();
    TExitOnFirstPaint exitOnPaint(Form1);
    return app.exec();
}
