#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// Failures of the storage layer. what() is UTF-8 and is the text the user sees
// in the application's default exception box.

// A settings file write that did not happen ("Unable to write to <path>").
class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A log file operation that failed; code is the classic I/O error number
// (2 file not found, 3 invalid filename, 4 too many open files, 5 access
// denied, 101 disk full, otherwise errno).
class EInOutError : public std::runtime_error {
public:
    EInOutError(int code, const std::string& message) : std::runtime_error(message), code(code) { }
    int code;
};

// A log file that CreateLogFile will not make because something already
// stands at its name: a file, a link (followed or not), a folder. Nothing was
// written. The code and message say what the name leads to, as the other
// operations on that name say it: "File access denied" for a folder or a
// file, what following a link that leads nowhere gives ("File not found").
class ELogFileExists : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// A log-file name that is no bare name in the working folder (see
// LogFileNameRefusal); no file was touched. what() names the name, control
// characters spelled out, and gives the reason.
class ERefusedFileName : public std::runtime_error {
public:
    ERefusedFileName(const QString& name, const QString& reason, const std::string& message)
        : std::runtime_error(message), name(name), reason(reason)
    {
    }
    QString name;   // as the caller passed it
    QString reason; // LogFileNameRefusal's text
};

// Text that the Windows-1250 files cannot hold; nothing was written.
class EEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A log file that no longer holds what was read from it (another running
// copy saved a record, someone edited it): a rewrite based on the old read
// would lose that change, so nothing was written. Read the file again.
class ELogFileChanged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
