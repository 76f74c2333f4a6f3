// The windows at the sizes years of use bring: the log viewer showing a long
// file, the history window over ten years of daily records, and the settings
// dialog activated over a large registry.
#include "Application.h"
#include "BenchFiles.h"
#include "HistoryChart.h"
#include "LogFile.h"
#include "Messages.h"
#include "Settings.h"
#include "SettingsPath.h"
#include "Unit1.h"
#include "Unit4.h"
#include "Unit7.h"
#include "Unit8.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <memory>

namespace {

constexpr qsizetype kRecordLines = 1'000'000;
const QString kBigLog = QStringLiteral("velky.log");
const QString kDailyLog = QStringLiteral("denni.log");
constexpr int kDailyRecords = 3650;

QTemporaryDir* g_dir = nullptr;
qsizetype g_lineCount = 0;

QString PathIn(const QString& name) { return g_dir->filePath(name); }
QString RegistryPath(int files, bool sorted)
{
    return PathIn(QStringLiteral("registr%1%2.ini").arg(files).arg(sorted ? "-serazeny" : ""));
}
QString ViewerRegistryPath() { return PathIn(QStringLiteral("prohlizec.ini")); }
QString DailyRegistryPath() { return PathIn(QStringLiteral("denni.ini")); }
// Registers only a short log, so that showing the windows costs little.
QString SetupRegistryPath() { return PathIn(QStringLiteral("uvod.ini")); }

// The viewer's first showing of a file against a bare text box of the same
// size given the same text. Both end with the box painted, so that the text
// really is on screen. Before each showing the box is emptied with the clock
// stopped, so that each one fills it anew.

void TimeViewerFirstShowings(benchmark::State& state, const QString& registryPath)
{
    SetSettingsFilePathOverride(registryPath);
    Nastaveni->FormActivate(); // selects the one registered file
    for (auto _ : state) {
        state.PauseTiming();
        Prohlizec->Memo1->clear();
        state.ResumeTiming();
        Prohlizec->FormActivate();
        Prohlizec->Memo1->viewport()->repaint();
    }
}

void Viewer_Prohlizec(benchmark::State& state)
{
    TimeViewerFirstShowings(state, ViewerRegistryPath());
    if (Prohlizec->Memo1->blockCount() != g_lineCount)
        state.SkipWithError("the viewer does not show the whole file");
    Prohlizec->Memo1->clear();
}

void Viewer_BarePlainTextEdit(benchmark::State& state)
{
    const QString text = ReadLogText(kBigLog);
    QPlainTextEdit edit;
    edit.setGeometry(Prohlizec->Memo1->geometry());
    edit.show();
    for (auto _ : state) {
        state.PauseTiming();
        edit.clear();
        state.ResumeTiming();
        edit.setPlainText(text);
        edit.viewport()->repaint();
    }
}

// Coming back to the viewer while its file is unchanged, against the least
// that telling so takes without remembering the text: reading the file and
// decoding it.

void Viewer_Reactivation(benchmark::State& state)
{
    SetSettingsFilePathOverride(ViewerRegistryPath());
    Nastaveni->FormActivate();
    Prohlizec->FormActivate();
    for (auto _ : state) {
        Prohlizec->FormActivate();
        Prohlizec->Memo1->viewport()->repaint();
    }
    if (Prohlizec->Memo1->blockCount() != g_lineCount)
        state.SkipWithError("the viewer does not show the whole file");
    Prohlizec->Memo1->clear();
}

void Viewer_ReadAndDecode(benchmark::State& state)
{
    for (auto _ : state) {
        QString text = ReadLogText(kBigLog);
        benchmark::DoNotOptimize(text.constData());
        state.PauseTiming();
        text = QString();
        state.ResumeTiming();
    }
}

// The history window opened on ten years of daily records (made, shown,
// the file read and the chart painted) against the viewer's first showing
// of the same file, both in process; run_benchmarks.py also watches both
// from outside, as the user sees them.

void History_Open(benchmark::State& state)
{
    SetSettingsFilePathOverride(DailyRegistryPath());
    for (auto _ : state) {
        auto* window = new TVyvoj(Form1);
        window->show();
        window->FormActivate();
        // Until the window is exposed, repaint() paints nothing.
        while (!window->windowHandle()->isExposed())
            QCoreApplication::processEvents();
        window->repaint();
        state.PauseTiming();
        if (window->Chart1->History().points.size() != kDailyRecords)
            state.SkipWithError("the chart does not show every record");
        delete window;
        state.ResumeTiming();
    }
}

void History_ViewerOnTheSameFile(benchmark::State& state)
{
    TimeViewerFirstShowings(state, DailyRegistryPath());
    Prohlizec->Memo1->clear();
}

// The history window resized to and fro and painted, on a log of so many
// daily records: its chart is drawn anew at each new size.

void History_Resize(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    SetSettingsFilePathOverride(PathIn(QStringLiteral("denni%1.ini").arg(records)));
    auto window = std::make_unique<TVyvoj>(Form1);
    window->show();
    window->FormActivate();
    while (!window->windowHandle()->isExposed())
        QCoreApplication::processEvents();
    if (window->Chart1->History().points.size() != std::size_t(records))
        state.SkipWithError("the chart does not show every record");
    int turn = 0;
    for (auto _ : state) {
        window->resize(turn % 2 ? 901 : 811, turn % 2 ? 677 : 623);
        ++turn;
        QCoreApplication::processEvents();
        window->repaint();
    }
}

// The settings dialog's activation reads the registry and refills its list,
// in the order of the file or, with sorting on, alphabetical.

void Activation(benchmark::State& state, bool sorted)
{
    const int files = static_cast<int>(state.range(0));
    SetSettingsFilePathOverride(RegistryPath(files, sorted));
    Nastaveni->FormActivate(); // takes up this registry's sorting option
    for (auto _ : state) {
        Nastaveni->FormActivate();
        Nastaveni->ListBox1->viewport()->repaint();
    }
    if (Nastaveni->ListBox1->count() != files || Nastaveni->CheckBox1->isChecked() != sorted)
        state.SkipWithError("the list does not hold the registry");
}

void Registry_Activation(benchmark::State& state) { Activation(state, false); }
void Registry_ActivationSorted(benchmark::State& state) { Activation(state, true); }

} // namespace

// Seconds per showing: one repetition each is enough, and keeps a run short.
BENCHMARK(Viewer_Prohlizec)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(1);
BENCHMARK(Viewer_BarePlainTextEdit)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(1);
BENCHMARK(Viewer_Reactivation)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Viewer_ReadAndDecode)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(History_Open)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(History_ViewerOnTheSameFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(History_Resize)->Arg(36500)->Arg(365)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Registry_Activation)->Arg(10000)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Registry_ActivationSorted)->Arg(10000)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TApplication app(argc, argv);
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    g_dir = dir.get();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir->path());
    // A failure must end the run, not wait for someone to close a box.
    SetMessageHook([](const TMessage& message) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(message.text));
        std::_Exit(2);
        return QMessageBox::Ok;
    });

    WriteBigLogFile(PathIn(kBigLog), kRecordLines);
    g_lineCount = ReadLogFile(kBigLog).size();
    for (const int files : {1000, 10000}) {
        WriteRegistry(RegistryPath(files, false), files);
        WriteRegistry(RegistryPath(files, true), files);
        TSettings(RegistryPath(files, true)).SetAlphabeticalSorting(true);
    }
    TSettings(ViewerRegistryPath()).RegisterLogFile(kBigLog, QStringLiteral("Jiří"), QStringLiteral("Dvořák"));
    WriteDailyLogFile(PathIn(kDailyLog), kDailyRecords);
    TSettings(DailyRegistryPath()).RegisterLogFile(kDailyLog, QStringLiteral("Jiří"), QStringLiteral("Dvořák"));
    for (const int days : {365, 36500}) {
        const QString log = QStringLiteral("denni%1.log").arg(days);
        WriteDailyLogFile(PathIn(log), days);
        TSettings(PathIn(QStringLiteral("denni%1.ini").arg(days)))
            .RegisterLogFile(log, QStringLiteral("Jiří"), QStringLiteral("Dvořák"));
    }
    WriteBigLogFile(PathIn(QStringLiteral("maly.log")), 3);
    TSettings(SetupRegistryPath()).RegisterLogFile(QStringLiteral("maly.log"), QString(), QString());
    SetSettingsFilePathOverride(SetupRegistryPath());
    CreateApplicationWindows();
    // As the user meets them: the dialog on its file tab, the viewer beside it.
    Nastaveni->EnsureBuilt();
    Nastaveni->PageControl1->setCurrentIndex(1);
    Nastaveni->show();
    Nastaveni->FormActivate();
    Prohlizec->ShowSelected([] { return Nastaveni->SelectedFileName(); });
    QCoreApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyApplicationWindows();
    SetSettingsFilePathOverride(QString());
    QDir::setCurrent(previous);
    return 0;
}
