#pragma once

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

// Text that the Windows-1250 files cannot hold; nothing was written.
class EEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
