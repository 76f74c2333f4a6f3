// The program as run_benchmarks.py watches it from outside, under Xvfb. It
// starts as the program does, with the settings dialog open beside the main
// window on its page of files, and two keys do what the user does to open a
// window on the one log file the settings file registers:
//
//   F5  the main window's menu item "Vývoj BMI": the history window
//   F6  the settings dialog's button "Prohlédnout": the log viewer
//
// Everything after the key is the program's own: the window is made, shown
// and activated, reads its file and paints. The script times that by the X
// server's reports of what changed on the screen, and moves, resizes and
// activates the windows the way a window manager would.
//
//   watched_quoralix SETTINGS              runs on that settings file
//   watched_quoralix --daily-log PATH DAYS writes a log of one record a day
//   watched_quoralix --log PATH RECORDS    writes a log of many records
#include "Application.h"
#include "BenchFiles.h"
#include "Messages.h"
#include "SettingsPath.h"
#include "Unit1.h"
#include "Unit4.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class TActionKeys : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_F5:
            Form1->Vyvoj1Click();
            return true;
        case Qt::Key_F6:
            Nastaveni->BitBtn1Click();
            return true;
        default:
            return false;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && (std::strcmp(argv[1], "--daily-log") == 0 || std::strcmp(argv[1], "--log") == 0)) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        const int count = std::atoi(argv[3]);
        if (argv[1][2] == 'd')
            WriteDailyLogFile(path, count);
        else
            WriteBigLogFile(path, count);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: watched_quoralix SETTINGS | --daily-log PATH DAYS | --log PATH RECORDS\n");
        return 1;
    }
    TApplication app(argc, argv);
    SetSettingsFilePathOverride(QString::fromLocal8Bit(argv[1]));
    // A failure must end the run, not wait for someone to close a box.
    SetMessageHook([](const TMessage& message) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(message.text));
        std::_Exit(2);
        return QMessageBox::Ok;
    });
    StartApplication();
    // As the user has it before opening the viewer: the settings dialog on
    // its page of files (modeless here, so that the keys reach the program).
    Nastaveni->EnsureBuilt();
    Nastaveni->PageControl1->setCurrentIndex(TNastaveni::pgFiles);
    Nastaveni->show();
    Nastaveni->FormActivate(); // selects the file
    TActionKeys keys;
    app.installEventFilter(&keys);
    return app.exec();
}
