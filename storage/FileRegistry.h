#pragma once

#include <QString>
#include <QStringList>

// The log files the program knows: which names may address a file, the order
// the settings dialog lists them in, and the steps that keep a log file and
// its registry entry together.

// Why a name cannot address a log file, in Czech; empty when it can. A log
// file is always a bare name in the working folder: not empty, no "/" or
// "\", no control character (C0, DEL, C1), not "." or "..". Every log-file
// operation checks this before it touches the file system.
QString LogFileNameRefusal(const QString& fileName);

// Why a name typed into the new-file dialog (without ".log") cannot be used,
// in Czech; empty when it can. Stricter than the rule above: the name must
// also survive the round trip through the settings file as a key and be
// portable to the file systems people copy their logs to.
QString NewFileNameRefusal(const QString& baseName);

// Why a first name or surname cannot be stored; empty when it can.
QString PersonNameRefusal(const QString& name);

// Czech alphabetical order, without regard to case.
bool FileNameLess(const QString& a, const QString& b);
// Sorts in that order, keeping names that compare equal as they were.
void SortFileNames(QStringList& names);
