#pragma once

#include <QByteArray>
#include <QDeadlineTimer>

#include <limits>
#include <sys/stat.h>
#include <sys/types.h>

// Thin wrappers over the POSIX calls the storage layer makes. Each returns 0
// on success or the errno of the call that failed, so that callers can turn
// the number into their own kind of failure.

// The calls that open and change files, reached through this table so that
// a test can make one of them fail or be interrupted and see what the
// program then does. The program itself never changes it: one indirect call
// beside a system call costs nothing measurable. Every open, write, cut,
// sync and rename of the storage layer goes through here.
struct TFileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// The table in use, and the system's own calls it starts with.
extern TFileCalls g_fileCalls;
extern const TFileCalls kSystemFileCalls;

// No limit on the size of what is read.
constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();

// open() through the table, tried again when a signal interrupts it.
int OpenRetrying(const char* path, int flags, mode_t mode = 0666);

// Opens a regular file, or a link to one, and nothing else: a folder fails
// with EISDIR, and a FIFO, a device or a socket with EACCES, without waiting
// for the other end of a FIFO and without becoming a controlling terminal.
// O_NONBLOCK stays set: reads and writes of a regular file do not heed it,
// and clearing it would cost every operation one more call. `size`, when
// given, receives the file's size as it was opened.
int OpenRegularFile(const QByteArray& localPath, int flags, int& fd, qint64* size = nullptr);

// Where the storage layer locks the files it writes (the settings file and
// log files alike), on bytes far beyond any content:
// - every writer holds kWritersByte from reading the old content to putting
//   the new one in place (see OpenLockedForWriting, which queues on the
//   byte after it first), whichever way it writes;
// - a writer in place also holds kWriteByte while it writes, and readers
//   share it, so that nobody reads a write half done. A write by rename
//   needs no such thing: it only ever renames a whole file into place.
constexpr off_t kWriteByte = off_t(1) << 40;
constexpr off_t kWritersByte = kWriteByte + 2;

// Reads the whole file at a local (already encoded) path, which must be a
// regular file (see OpenRegularFile). A file larger than maxSize bytes
// fails with EFBIG, so that a file far larger than any real one is not read
// into memory. A write in place that is under way is waited for (see
// kWriteByte), up to three seconds: past that, a writer stopped in its
// tracks does not stop reads. `info`, when given, receives what fstat()
// says of the file read.
int ReadWholeFile(const QByteArray& localPath, QByteArray& contents, qint64 maxSize = kAnySize,
                  struct stat* info = nullptr);

// Reads an open regular file from its start to its end, with the same limit.
// The size it was opened with is only a hint: the file may grow or shrink
// meanwhile.
int ReadFromStart(int fd, qint64 sizeHint, QByteArray& contents, qint64 maxSize = kAnySize);

// Whether the regular file at a local path, or an open one from its start,
// holds exactly `bytes`, read piece by piece into a small buffer and
// stopping at the first difference, so that a long file is never held
// twice. Fails as ReadWholeFile does.
int FileHoldsBytes(const QByteArray& localPath, const QByteArray& bytes, bool& same);
int FileHoldsBytes(int fd, const QByteArray& bytes, bool& same);

// Writes every byte, retrying after short writes and interruptions: at the
// file position, or from `offset` on without moving it.
int WriteAll(int fd, const char* data, qsizetype size);
int WriteAllAt(int fd, const char* data, qsizetype size, off_t offset);

// fsync(); a file system that cannot sync (EINVAL, EROFS) has nothing to
// sync and counts as done.
int SyncFile(int fd);

// Closes the descriptor; an interrupted close counts as done, because Linux
// releases the descriptor even then and retrying could close someone else's.
int CloseFile(int fd);

// Closes the descriptor it holds when it goes, if any.
class TFileCloser {
public:
    explicit TFileCloser(int& fd) : m_fd(fd) { }
    ~TFileCloser()
    {
        if (m_fd >= 0)
            CloseFile(m_fd);
    }
    TFileCloser(const TFileCloser&) = delete;
    TFileCloser& operator=(const TFileCloser&) = delete;

private:
    int& m_fd;
};

// Advisory locks on single bytes of a file (open file description locks:
// they belong to the descriptor, so two descriptors of one process exclude
// each other as two processes do, and they go when the process dies,
// however it dies). The bytes lie far beyond any content: the locks say
// nothing about the bytes themselves.
enum class TByteLock { Held, Busy, Unsupported };
TByteLock TryLockByte(int fd, short type, off_t byte);
void UnlockByte(int fd, off_t byte);
// Short pauses of varying length between two tries, so that two waiting
// copies do not keep meeting.
void PauseBeforeRetry();
// False when the deadline passed with the byte still locked by another. A
// file system without such locks leaves nothing to wait for.
bool WaitForByte(int fd, short type, off_t byte, const QDeadlineTimer& deadline);

// Opens the regular file at a local path for writing (`flags`: O_RDWR or
// O_WRONLY, with O_APPEND if wished) and takes the writers' lock on it: a
// write lock on `lockByte`, for which a writer first queues on the byte
// after it, so that a copy writing many times in a row, which gives the
// lock up for microseconds between two writes, lets a waiting one in. The
// lock is held on the file that stands at the path once it is held: a
// writer that replaced the file through a rename meanwhile leaves the
// waiter a lock on a file nobody sees any more, so it opens the new one and
// queues again. Returns 0, the errno of the open, or ETIMEDOUT when the
// deadline passed with another writer still holding the lock.
int OpenLockedForWriting(const QByteArray& localPath, int flags, off_t lockByte, const QDeadlineTimer& deadline,
                         int& fd, qint64* size = nullptr);

// Puts a new file holding `bytes` in the place of the one at a local path,
// so that a reader, a process killed at any moment or a power cut meets the
// old file or the new one, each whole: the new file is made in the same
// folder (unnamed at first where the file system can, so that a write cut
// short leaves nothing behind), written, synced, given the name through a
// rename, and the folder is synced so that the rename lasts. A link at the
// path stays a link and the file it leads to is the one replaced. The new
// file takes the permission bits of `replacedFd` (the old file, open), and
// its owner where the process may give it away; -1 for a file made anew.
// Returns 0 or the errno of the step that failed, with nothing changed;
// EACCES or EPERM mean that the folder takes no new file (or that a folder
// with the sticky bit keeps another user's file from being replaced).
int ReplaceFile(const QByteArray& localPath, const QByteArray& bytes, int replacedFd);

// Puts `result` over `old` in the open file, from the first byte that
// differs, and syncs it; for a folder in which no new file can be made. A
// file that gets shorter is first filled up to its old length with line
// ends (which read as blank lines) and then cut, so that what is left of the
// old content never stands at the start of a line. The kernel copies a
// write page by page (4 KiB) and a process killed within a write stops
// between two pages, so what a kill leaves depends on where the change
// lies:
// - within one page: the old bytes or the new (with those line ends);
// - over more pages, a file that grows is written page by page from its
//   end backwards and one that shrinks from the front: the old bytes up to
//   some page boundary followed by the new ones from there, or the other
//   way round, in the order that keeps every byte of the old file in it.
//   Only the line across that boundary is cut in two, and both its halves
//   are there, one on each side.
// A write that fails puts the old bytes back as far as it can.
int WriteOver(int fd, const QByteArray& old, const QByteArray& result);
