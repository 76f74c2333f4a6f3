#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Files the user brings records in from (a CSV file of another program, or
// of this one), at a place of the user's choosing.

// A file that could not be read for an import. what() is a Czech clause
// (UTF-8, lower case, no full stop) saying why.
class EImportError : public std::runtime_error {
public:
    explicit EImportError(const QString& reason) : std::runtime_error(reason.toStdString()) { }
};

// No real history comes near this size; a larger file is no such list.
constexpr qint64 kMaxImportFileSize = qint64(64) << 20;

// The file's bytes. Only a regular file (or a link to one) is read: a
// folder, a FIFO, a device or a socket is refused without being opened, so
// that nothing waits for the other end of a FIFO or reads a device that
// never ends; so is a file larger than kMaxImportFileSize.
QByteArray ReadImportFile(const QString& path);
