#pragma once

#include <QByteArray>

#include <limits>
#include <sys/types.h>

// Thin wrappers over the POSIX calls the storage layer makes. Each returns 0
// on success or the errno of the call that failed, so that callers can turn
// the number into their own kind of failure.

// No limit on the size of what is read.
constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();

// Opens a regular file, or a link to one, and nothing else: a folder fails
// with EISDIR, and a FIFO, a device or a socket with EACCES, without waiting
// for the other end of a FIFO and without becoming a controlling terminal.
// O_NONBLOCK stays set: reads and writes of a regular file do not heed it,
// and clearing it would cost every operation one more call. `size`, when
// given, receives the file's size as it was opened.
int OpenRegularFile(const QByteArray& localPath, int flags, int& fd, qint64* size = nullptr);

// Reads the whole file at a local (already encoded) path, which must be a
// regular file (see OpenRegularFile). A file larger than maxSize bytes
// fails with EFBIG, so that a file far larger than any real one is not read
// into memory.
int ReadWholeFile(const QByteArray& localPath, QByteArray& contents, qint64 maxSize = kAnySize);

// Reads an open regular file from its start to its end, with the same limit.
// The size it was opened with is only a hint: the file may grow or shrink
// meanwhile.
int ReadFromStart(int fd, qint64 sizeHint, QByteArray& contents, qint64 maxSize = kAnySize);

// Whether the regular file at a local path holds exactly `bytes`, read
// piece by piece into a small buffer and stopping at the first difference,
// so that a long file is never held twice. Fails as ReadWholeFile does.
int FileHoldsBytes(const QByteArray& localPath, const QByteArray& bytes, bool& same);

// Writes every byte, retrying after short writes and interruptions: at the
// file position, or from `offset` on without moving it.
int WriteAll(int fd, const char* data, qsizetype size);
int WriteAllAt(int fd, const char* data, qsizetype size, off_t offset);

// Closes the descriptor; an interrupted close counts as done, because Linux
// releases the descriptor even then and retrying could close someone else's.
int CloseFile(int fd);
