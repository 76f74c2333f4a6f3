#pragma once

#include <QString>
#include <QStringList>

class TSettings;

// The log files the program knows: which names may address a file, the order
// the settings dialog lists them in, and the steps that keep a log file and
// its registry entry together.

// Why a name cannot address a log file, in Czech; empty when it can. A log
// file is always a bare name in the working folder: not empty, no "/" or
// "\", no control character (C0, DEL, C1), not "." or "..". Every log-file
// operation checks this before it touches the file system.
QString LogFileNameRefusal(const QString& fileName);

// The name as a message may show it: a control character, which would be
// invisible or break the line, is spelled out by its code ("<U+000A>").
QString VisibleFileName(const QString& fileName);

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

// A log file name that differs only in case from `fileName` and stands in
// the registry or in the working folder; empty when there is none. The
// registry matches names without regard to case and the file system does
// not, so two such names would share one registry entry.
QString NameDifferingOnlyInCase(const TSettings& settings, const QString& fileName);

enum class TCreateOutcome { Created, NameTaken };

// Creates the log file with its header and registers it with the person's
// name. NameTaken, with nothing created or registered, when anything stands
// at that name (a file, a folder, a link, even one leading nowhere) or the
// name differs only in case from one in the registry or the working folder. A registered name whose file is
// gone may be created again; its entry is rewritten. A failure to create the
// file propagates and registers nothing; a failure to register propagates
// and leaves the file without an entry.
TCreateOutcome CreateAndRegisterLogFile(TSettings& settings, const QString& fileName, const QString& firstName,
                                        const QString& surname);

// Deletes the log file, whatever stops that, and then its registry entry.
// An entry whose name may not address a file loses only the entry: the
// result is false then, and no file was touched.
bool DeleteAndUnregisterLogFile(TSettings& settings, const QString& fileName);
