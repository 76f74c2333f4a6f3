/*
 * Writes benchmark input files directly as bytes: log files whose header comes from CreateLogFile,
 * with record lines built in memory and appended in one write, and a settings file with a registry
 * of log files. WriteFileBytes does every write and throws std::runtime_error when a file cannot
 * be opened or is written short.
 */
#include "BenchFiles.h"

#include "Encoding.h"
#include "LogFile.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

void WriteFileBytes(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

namespace {

// A log file with its header and no records yet.
void WriteLogHeader(const QString& path)
{
    // CreateLogFile works in the working directory.
    const QString previous = QDir::currentPath();
    const QFileInfo info(path);
    // CreateLogFile takes a bare file name, so the process works in the log's folder while the
    // header is made.
    QDir::setCurrent(info.absolutePath());
    CreateLogFile(info.fileName(), QStringLiteral("Jiří"), QStringLiteral("Dvořák"));
    QDir::setCurrent(previous);
}

} // namespace

void WriteDailyLogFile(const QString& path, int days)
{
    WriteLogHeader(path);
    QByteArray body;
    const QDate today = QDate::currentDate();
    for (int i = days - 1; i >= 0; --i) {
        // i counts down, so records run oldest first and the last one is dated today.
        const QDate date = today.addDays(-i);
        // A slow wave through the bands with a little day-to-day noise.
        const int tenths = 240 + static_cast<int>(60.0 * std::sin(i / 200.0)) + static_cast<int>((i * 7919) % 9) - 4;
        // A tenths value of 236 prints as "23,6"; it never drops below 176, so splitting at the
        // comma needs no sign handling.
        body += date.toString(QStringLiteral("'Datum mereni: 'd.M.yyyy' Namerena hodnota BMI: '")).toLatin1()
                + QByteArray::number(tenths / 10) + ',' + QByteArray::number(tenths % 10) + "\r\n";
    }
    WriteFileBytes(path, body, QIODevice::Append);
}

void WriteBigLogFile(const QString& path, qsizetype records)
{
    WriteLogHeader(path);

    QByteArray body;
    body.reserve(records * 52);
    char line[96];
    for (qsizetype i = 0; i < records; ++i) {
        // Days stop at 28, the month turns every 28 records and the year every 336, so every date
        // is valid; record 336 is 1.1.1991.
        const int day = 1 + static_cast<int>(i % 28);
        const int month = 1 + static_cast<int>((i / 28) % 12);
        const int year = 1990 + static_cast<int>((i / 336) % 60);
        // Values span 15,0 to 39,9.
        const int tenths = 150 + static_cast<int>((i * 7919) % 250);
        const int n = std::snprintf(line, sizeof line, "Datum mereni: %d.%d.%d Namerena hodnota BMI: %d,%d\r\n",
                                    day, month, year, tenths / 10, tenths % 10);
        body.append(line, n);
    }
    WriteFileBytes(path, body, QIODevice::Append);
}

QString RegistryFileName(int n)
{
    return QStringLiteral("osoba%1.log").arg(n, 5, 10, QLatin1Char('0'));
}

// Because 7919 is prime, (k*7919) mod files gives each of 1..files once, unless files is a
// multiple of 7919.
void WriteRegistry(const QString& path, int files)
{
    QString text = QStringLiteral("[Hlavni formular]\r\nPrimarni barva=12639424\r\nSekundarni barva=16711680\r\n"
                                  "[Nastaveni programu]\r\nAbecedni razeni=0\r\n[Soubory]\r\n");
    // Files are registered in the order people were added, not by name.
    for (int k = 0; k < files; ++k)
        text += RegistryFileName(1 + static_cast<int>((k * 7919LL) % files)) + QStringLiteral("=Jiří Dvořák\r\n");
    // Truncate replaces any earlier file at path.
    WriteFileBytes(path, EncodeCp1250(text), QIODevice::Truncate);
}
