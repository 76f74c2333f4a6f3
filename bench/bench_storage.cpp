// The log files and the settings file at the sizes years of use bring.
#include "BenchFiles.h"
#include "IniFile.h"
#include "Settings.h"
#include "LogFile.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr qsizetype kHundredMegabytes = 100 * 1024 * 1024;
constexpr qsizetype kRecordLines = 1'000'000;

const QString kFiles = QString::fromLatin1(kRegistrySection);
const QString kBigLog = QStringLiteral("velky.log");
const QString kHugeLog = QStringLiteral("stomega.log");
const QString kEmptyLog = QStringLiteral("prazdny.log");

QTemporaryDir* g_dir = nullptr;
qsizetype g_hugeSize = 0;

QString PathIn(const QString& name) { return g_dir->filePath(name); }
QString RegistryPath(int files) { return PathIn(QStringLiteral("registr%1.ini").arg(files)); }

void Truncate(const QString& name, qsizetype size)
{
    if (::truncate(QFile::encodeName(PathIn(name)).constData(), size) != 0)
        throw std::runtime_error("cannot truncate " + name.toStdString());
}

// Appending: the record goes to the end of the file whatever its size.

void Append(benchmark::State& state, const QString& name, qsizetype size)
{
    Truncate(name, size);
    const TFormatSettings fs = TFormatSettings::Czech();
    const QDate date(2024, 3, 5);
    for (auto _ : state)
        AppendRecord(name, QStringLiteral("24,7"), fs, date);
    Truncate(name, size);
}

void Append_HundredMegabytes(benchmark::State& state) { Append(state, kHugeLog, g_hugeSize); }
void Append_Empty(benchmark::State& state) { Append(state, kEmptyLog, 0); }

// Reading a long log file against the least any reader must do: take the
// bytes in one go and decode them.

// Freeing what was read is not reading: both sides let go of their result
// with the clock stopped.

void Read_ReadLogFile(benchmark::State& state)
{
    for (auto _ : state) {
        QStringList lines = ReadLogFile(kBigLog);
        benchmark::DoNotOptimize(lines.constData());
        state.PauseTiming();
        lines = QStringList();
        state.ResumeTiming();
    }
}

void Read_OneGoAndDecode(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(kBigLog);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open the log file");
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder("windows-1250");
        QString text = decoder.decode(bytes);
        benchmark::DoNotOptimize(text.constData());
        state.PauseTiming();
        text = QString();
        state.ResumeTiming();
    }
}

// The registry of log files in the settings file, at 1,000 and 10,000 files.
// Every operation reads the file by its path, as the program does.

void Registry_List(benchmark::State& state)
{
    const TIniFile ini(RegistryPath(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const QStringList names = ini.ReadSection(kFiles);
        benchmark::DoNotOptimize(names.constData());
    }
}

void Registry_Add(benchmark::State& state)
{
    TIniFile ini(RegistryPath(static_cast<int>(state.range(0))));
    const QString name = QStringLiteral("novy.log");
    for (auto _ : state) {
        ini.WriteString(kFiles, name, QStringLiteral("Věra Nováková"));
        state.PauseTiming();
        ini.DeleteKey(kFiles, name);
        state.ResumeTiming();
    }
}

void Registry_Delete(benchmark::State& state)
{
    TIniFile ini(RegistryPath(static_cast<int>(state.range(0))));
    const QString name = QStringLiteral("novy.log");
    for (auto _ : state) {
        state.PauseTiming();
        ini.WriteString(kFiles, name, QStringLiteral("Věra Nováková"));
        state.ResumeTiming();
        ini.DeleteKey(kFiles, name);
    }
}

} // namespace

// Subject first, reference second, so that each pair runs back to back.
BENCHMARK(Append_HundredMegabytes)->UseRealTime();
BENCHMARK(Append_Empty)->UseRealTime();
BENCHMARK(Read_ReadLogFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Read_OneGoAndDecode)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Registry_List)->Arg(10000)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Registry_Add)->Arg(10000)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Registry_Delete)->Arg(10000)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    g_dir = dir.get();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir->path());
    WriteBigLogFile(PathIn(kBigLog), kRecordLines);
    // Real records up to 100 MB: a sparse file would not be a real file.
    WriteBigLogFile(PathIn(kHugeLog), kHundredMegabytes / 52);
    g_hugeSize = QFileInfo(PathIn(kHugeLog)).size();
    WriteBigLogFile(PathIn(kEmptyLog), 0);
    WriteRegistry(RegistryPath(1000), 1000);
    WriteRegistry(RegistryPath(10000), 10000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir::setCurrent(previous);
    return 0;
}
