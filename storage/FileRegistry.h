#pragma once

#include "LogFile.h"

#include <QString>
#include <QStringList>

class TSettings;

// The log files the program knows: the names a new one may take, the order
// the settings dialog lists them in, and the steps that keep a log file and
// its registry entry together. Which names may address a log file at all is
// LogFileName.h's rule.

// Why a name typed into the new-file dialog (without ".log") cannot be used,
// in Czech; empty when it can. Stricter than LogFileNameRefusal(): the name must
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

// Deletes the log file (to the trash where there is one; see
// DeleteLogFile), whatever stops that, and then its registry entry. An
// entry whose name may not address a file loses only the entry: the outcome
// is Refused then, and no file was touched.
TDeleteOutcome DeleteAndUnregisterLogFile(TSettings& settings, const QString& fileName);
