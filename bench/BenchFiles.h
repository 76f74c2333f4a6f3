#pragma once

#include <QByteArray>
#include <QString>

// The files the benchmarks work on, written straight as bytes so that making
// them costs seconds, not minutes. Their contents look like what the program
// itself writes after years of use.

// A log file (header as CreateLogFile writes it) with `records` record lines
// of changing dates and values, at `path`.
void WriteBigLogFile(const QString& path, qsizetype records);

// A log file of one record a day for `days` days ending today, each date
// in d.M.yyyy, values wandering within the bands.
void WriteDailyLogFile(const QString& path, int days);

// A settings file with the two colours, the sorting option and a registry of
// `files` log files, at `path`.
void WriteRegistry(const QString& path, int files);

// The name of the registry's n-th file ("osoba00042.log").
QString RegistryFileName(int n);
