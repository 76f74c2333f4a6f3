#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Files the user exports to (the history as a PDF), at a place of the user's
// choosing. Unlike the program's own files they are written whole or not
// at all: a new file is written beside the target, synced, and renamed over
// it, so a full disk or a size limit leaves the old file as it was.

// An export that did not happen. what() is a Czech clause (UTF-8, lower
// case, no full stop) saying why, made from the errno of the call that
// failed; `error` is that errno, 0 when a check of the program's refused.
class EExportError : public std::runtime_error {
public:
    EExportError(int error, const QString& reason) : std::runtime_error(reason.toStdString()), error(error) { }
    int error;
};

// Where an export to a chosen name would go.
struct TExportTarget {
    // The file that will be written: the chosen name, or, when that is a
    // symbolic link, the file the link leads to (absolute, links resolved).
    QString path;
    // A file is there and would be replaced.
    bool exists = false;
    // The chosen name is a symbolic link, and `path` is where it leads.
    bool throughLink = false;
};

// Looks at the chosen name without opening it, so that nothing waits for
// the other end of a FIFO. Throws EExportError when nothing can be exported
// there: a folder, a FIFO, a device or a socket, or a link to one of these
// or to nothing.
TExportTarget InspectExportTarget(const QString& chosenPath);

// Writes `bytes` as the file at `path`, which is written as it is named: a
// symbolic link there is replaced, never written through (resolve it with
// InspectExportTarget first). A file replaced keeps its permission bits (and
// its owner and group where the user may keep them); a new one gets what the
// umask allows. Throws EExportError, leaving any old file and the folder as
// they were.
void WriteExportFile(const QString& path, const QByteArray& bytes);
