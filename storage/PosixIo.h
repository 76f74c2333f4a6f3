#pragma once

#include <QByteArray>

// Thin wrappers over the POSIX calls the storage layer makes. Each returns 0
// on success or the errno of the call that failed, so that callers can turn
// the number into their own kind of failure.

// Reads the whole file at a local (already encoded) path. A folder fails
// with EISDIR.
int ReadWholeFile(const QByteArray& localPath, QByteArray& contents);

// Whether the file at a local path holds exactly `bytes`, read piece by piece
// into a small buffer and stopping at the first difference, so that a long
// file is never held twice. Fails as ReadWholeFile does.
int FileHoldsBytes(const QByteArray& localPath, const QByteArray& bytes, bool& same);

// Writes every byte, retrying after short writes and interruptions.
int WriteAll(int fd, const char* data, qsizetype size);

// Closes the descriptor; an interrupted close counts as done, because Linux
// releases the descriptor even then and retrying could close someone else's.
int CloseFile(int fd);
