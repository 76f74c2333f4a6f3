#pragma once

#include "Errors.h"
#include "FormatSettings.h"
#include "LogFormat.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Log files are addressed by their bare name, so they live in the working
// directory. On disk the name is UTF-8; inside the file everything is
// Windows-1250 with CR LF line ends. Failures throw EInOutError, or
// EEncodingError for text with no Windows-1250 form.
//
// Every operation checks the name first (CheckLogFileName): a name that is
// no bare name in the working folder touches no file and throws
// ERefusedFileName. Only regular files (or links to them) are read or
// written; a folder, a FIFO, a device or a socket fails with "File access
// denied", at once.

// How long an append or a rewrite of a log file waits for another copy's
// write to the same file (a rewrite of a long log takes a while) to end.
constexpr int kLogLockWaitMs = 10000;

// Whether a regular file of that name is there; false for a refused name.
bool LogFileExists(const QString& fileName);
// Makes a new file with the header. A name that is taken (a file, a link,
// even one that leads nowhere, a folder) throws ELogFileExists and nothing is
// written, so a file never comes into being outside the working folder.
void CreateLogFile(const QString& fileName, const QString& firstName, const QString& surname);
// A missing file is a failure; nothing is created. The record is on the
// disk when this returns: a disk that fills up within the record, or that
// cannot keep it, leaves the file as it was. Waits for a rewrite of the
// file under way (see RewriteLogFile) to end.
void AppendRecord(const QString& fileName, const QString& valueText, const TFormatSettings& fs,
                  const QDate& date = QDate::currentDate());
QStringList ReadLogFile(const QString& fileName);
// What the file holds as records, unreadable lines and the person it names.
TLogContents ReadLogContents(const QString& fileName, const TFormatSettings& fs);
// The same lines joined by LF, read without making a string per line.
QString ReadLogText(const QString& fileName);
// The two halves of ReadLogText: the file's bytes as they are on disk (the
// same failures), and the text that ReadLogText makes of them.
QByteArray ReadLogBytes(const QString& fileName);
QString LogText(const QByteArray& bytes);
// Whether the log file holds exactly these bytes (the same failures), read
// without taking the whole file into memory again.
bool LogFileHoldsBytes(const QString& fileName, const QByteArray& bytes);
enum class TDeleteOutcome {
    Refused,    // a name LogFileNameRefusal() refuses: nothing was touched
    Trashed,    // moved to the desktop's trash, where it can be restored
    Deleted,    // no trash could take it: deleted for good
    NotDeleted, // nothing to delete (no file, or no log file), or it could not go
};
// Moves the file to the desktop's trash (the freedesktop.org trash in
// $XDG_DATA_HOME/Trash, or on a file system of its own the trash at its
// top); only where no trash can take it is it deleted. Failures are ignored
// and only show in the outcome.
TDeleteOutcome DeleteLogFile(const QString& fileName);

// The input/output failure that stands for an errno value: 2 "File not found",
// 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// 101 "Disk full", otherwise the errno itself with "I/O error <errno>".
EInOutError InOutErrorFromErrno(int error);
