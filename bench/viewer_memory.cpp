// The log viewer's memory: how far the process's peak resident set rises
// above what it holds before, while the viewer shows a 1,000,000-line log
// for the first time, painted. Prints "<rise in bytes> <file size in bytes>".
// With "--bare", the same for a bare text box of the viewer's size, given
// the file's text as ReadLogText() reads it.
#include "Application.h"
#include "BenchFiles.h"
#include "LogFile.h"
#include "Messages.h"
#include "Settings.h"
#include "SettingsPath.h"
#include "Unit4.h"
#include "Unit7.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when missing.
long long StatusKiB(const char* key)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long long value = -1;
    char line[256];
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0 && line[length] == ':')
            value = std::atoll(line + length + 1);
    std::fclose(status);
    return value;
}

// Sets the peak resident set back to the current one, so that what making
// the file took does not count.
bool ResetPeak()
{
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear)
        return false;
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    QDir::setCurrent(dir.path());
    SetMessageHook([](const TMessage& message) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(message.text));
        std::_Exit(2);
        return QMessageBox::Ok;
    });

    const QString log = QStringLiteral("velky.log");
    const QString small = QStringLiteral("maly.log");
    WriteBigLogFile(dir.filePath(log), 1'000'000);
    WriteBigLogFile(dir.filePath(small), 3);
    const QString registry = dir.filePath(QStringLiteral("prohlizec.ini"));
    TSettings(registry).RegisterLogFile(log, QStringLiteral("Jiří"), QStringLiteral("Dvořák"));
    SetSettingsFilePathOverride(registry);
    CreateApplicationWindows();
    // As the user meets them: the dialog on its file tab, the viewer beside it.
    Nastaveni->EnsureBuilt();
    Nastaveni->PageControl1->setCurrentIndex(TNastaveni::pgFiles);
    Nastaveni->show();
    // Showing a short log until the measurement.
    QString shown = small;
    Prohlizec->ShowSelected([&shown] { return std::optional<QString>(shown); });
    QCoreApplication::processEvents();
    shown = log;

    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    QPlainTextEdit edit;
    if (bare) {
        edit.setGeometry(Prohlizec->Memo1->geometry());
        edit.show();
        QCoreApplication::processEvents();
    }
    QPlainTextEdit* const box = bare ? &edit : Prohlizec->Memo1;

    if (!ResetPeak()) {
        std::fprintf(stderr, "cannot reset the peak resident set\n");
        return 1;
    }
    const long long before = StatusKiB("VmRSS");
    if (bare) {
        const QString text = ReadLogText(log);
        edit.setPlainText(text);
    } else {
        Prohlizec->FormActivate();
    }
    box->viewport()->repaint();
    QCoreApplication::processEvents();
    const long long peak = StatusKiB("VmHWM");
    if (before < 0 || peak < 0 || box->blockCount() < 1'000'000) {
        std::fprintf(stderr, "the viewer did not show the file\n");
        return 1;
    }
    std::printf("%lld %lld\n", (peak - before) * 1024, static_cast<long long>(QFileInfo(log).size()));
    std::fflush(stdout);
    // Tearing the windows down is no part of the figure.
    std::_Exit(0);
}
