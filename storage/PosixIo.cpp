#include "PosixIo.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

const TFileCalls kSystemFileCalls{
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
    [](int fd, const void* data, size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
    [](int fd, off_t length) { return ::ftruncate(fd, length); },
    [](int fd) { return ::fsync(fd); },
    [](const char* from, const char* to) { return ::rename(from, to); },
};

TFileCalls g_fileCalls = kSystemFileCalls;

int OpenRetrying(const char* path, int flags, mode_t mode)
{
    int fd;
    do {
        fd = g_fileCalls.open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenRegularFile(const QByteArray& localPath, int flags, int& fd, qint64* size)
{
    // Without O_NONBLOCK, opening a FIFO waits for a process at its other
    // end, which may never come.
    fd = OpenRetrying(localPath.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Only special files give these: a socket, a FIFO nobody reads, a
        // device with nothing behind it.
        return errno == ENXIO || errno == ENODEV ? EACCES : errno;
    }
    struct stat st{};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EACCES;
    if (error != 0) {
        CloseFile(fd);
        fd = -1;
    } else if (size) {
        *size = st.st_size;
    }
    return error;
}

int ReadFromStart(int fd, qint64 sizeHint, QByteArray& contents, qint64 maxSize)
{
    contents.clear();
    if (sizeHint > maxSize)
        return EFBIG;
    qsizetype capacity = sizeHint > 0 ? static_cast<qsizetype>(sizeHint) + 1 : 4096;
    QByteArray buffer;
    buffer.resize(capacity);
    qsizetype used = 0;
    for (;;) {
        if (used == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t n = ::pread(fd, buffer.data() + used, static_cast<size_t>(buffer.size() - used), used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        used += n;
        if (used > maxSize)
            return EFBIG;
    }
    buffer.truncate(used);
    contents = std::move(buffer);
    return 0;
}

int ReadWholeFile(const QByteArray& localPath, QByteArray& contents, qint64 maxSize, struct stat* info)
{
    contents.clear();
    int fd = -1;
    qint64 size = 0;
    if (const int error = OpenRegularFile(localPath, O_RDONLY, fd, &size); error != 0)
        return error;
    constexpr int kReadWaitMs = 3000;
    WaitForByte(fd, F_RDLCK, kWriteByte, QDeadlineTimer(kReadWaitMs));
    int error = ReadFromStart(fd, size, contents, maxSize);
    if (error == 0 && info && ::fstat(fd, info) != 0)
        error = errno;
    const int closeError = CloseFile(fd);
    if (error != 0) {
        contents.clear();
        return error;
    }
    return closeError;
}

int FileHoldsBytes(int fd, const QByteArray& bytes, bool& same)
{
    same = false;
    // Small enough to stay in the processor's cache while it is compared.
    char buffer[64 * 1024];
    qsizetype compared = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, compared);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        if (n > bytes.size() - compared || std::memcmp(buffer, bytes.constData() + compared, static_cast<size_t>(n)) != 0)
            return 0;
        compared += n;
    }
    same = compared == bytes.size();
    return 0;
}

int FileHoldsBytes(const QByteArray& localPath, const QByteArray& bytes, bool& same)
{
    same = false;
    int fd = -1;
    if (const int error = OpenRegularFile(localPath, O_RDONLY, fd); error != 0)
        return error;
    const int error = FileHoldsBytes(fd, bytes, same);
    const int closeError = CloseFile(fd);
    return error != 0 ? error : closeError;
}

namespace {

// `offset` below 0: at the file position.
int WriteEvery(int fd, const char* data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = offset < 0 ? g_fileCalls.write(fd, data, static_cast<size_t>(size))
                                     : g_fileCalls.pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
        if (offset >= 0)
            offset += n;
    }
    return 0;
}

} // namespace

int WriteAll(int fd, const char* data, qsizetype size) { return WriteEvery(fd, data, size, -1); }

int WriteAllAt(int fd, const char* data, qsizetype size, off_t offset) { return WriteEvery(fd, data, size, offset); }

int SyncFile(int fd)
{
    int result;
    do {
        result = g_fileCalls.fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    return 0;
}

int CloseFile(int fd)
{
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

// --- Locks ------------------------------------------------------------------

TByteLock TryLockByte(int fd, short type, off_t byte)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno == EINTR)
            continue;
        // A file system without such locks leaves nothing to lock against.
        return errno == EAGAIN || errno == EACCES ? TByteLock::Busy : TByteLock::Unsupported;
    }
    return TByteLock::Held;
}

void UnlockByte(int fd, off_t byte) { TryLockByte(fd, F_UNLCK, byte); }

void PauseBeforeRetry()
{
    std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(500, 3000)));
}

bool WaitForByte(int fd, short type, off_t byte, const QDeadlineTimer& deadline)
{
    for (;;) {
        if (TryLockByte(fd, type, byte) != TByteLock::Busy)
            return true;
        if (deadline.hasExpired())
            return false;
        PauseBeforeRetry();
    }
}

namespace {

// Whether the open file is still the one at the path (a link followed).
bool StillAtPath(int fd, const QByteArray& localPath)
{
    struct stat held{};
    struct stat named{};
    return ::fstat(fd, &held) == 0 && ::stat(localPath.constData(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

} // namespace

int OpenLockedForWriting(const QByteArray& localPath, int flags, off_t lockByte, const QDeadlineTimer& deadline,
                         int& fd, qint64* size)
{
    const off_t turnByte = lockByte + 1;
    for (;;) {
        if (const int error = OpenRegularFile(localPath, flags, fd); error != 0)
            return error;
        bool queued = false;
        bool held = false;
        bool replaced = false;
        while (!held && !replaced) {
            if (!queued)
                queued = TryLockByte(fd, F_WRLCK, turnByte) != TByteLock::Busy;
            if (queued)
                held = TryLockByte(fd, F_WRLCK, lockByte) != TByteLock::Busy;
            if (held)
                break;
            replaced = !StillAtPath(fd, localPath);
            if (replaced)
                break;
            if (deadline.hasExpired()) {
                CloseFile(fd);
                fd = -1;
                return ETIMEDOUT;
            }
            PauseBeforeRetry();
        }
        if (held) {
            UnlockByte(fd, turnByte);
            replaced = !StillAtPath(fd, localPath);
        }
        if (!replaced) {
            struct stat st{};
            if (size && ::fstat(fd, &st) == 0)
                *size = st.st_size;
            return 0;
        }
        // Closing lets go of both locks on the file nobody sees any more.
        CloseFile(fd);
        fd = -1;
    }
}

// --- Replacing a file through a rename ---------------------------------------

namespace {

QByteArray RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, '\0');
    for (char& c : suffix)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return suffix;
}

// The file a path leads to: a link's final target, so that the link itself
// stays as it is. An error for a link that leads nowhere.
int ResolvedTarget(const QByteArray& localPath, QByteArray& target)
{
    target = localPath;
    struct stat st{};
    if (::lstat(localPath.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return 0;
    char* resolved = ::realpath(localPath.constData(), nullptr);
    if (!resolved)
        return errno;
    target = resolved;
    std::free(resolved);
    return 0;
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Makes the rename last: without it, a power cut soon after could bring back
// the old name's file. The new file is whole either way, so a folder that
// cannot be synced is no failure.
void SyncFolder(const QByteArray& folder)
{
    const int fd = OpenRetrying(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        SyncFile(fd);
        CloseFile(fd);
    }
}

// A named new file beside the target, made exclusively; `mode` as it is
// created, before any permission bits are copied onto it.
int CreateNamedBeside(const QByteArray& target, mode_t mode, int& fd, QByteArray& name)
{
    for (;;) {
        name = target + '.' + RandomSuffix();
        fd = OpenRetrying(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
}

// Gives an unnamed file (O_TMPFILE) a name beside the target.
int NameUnnamed(int fd, const QByteArray& target, QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (;;) {
        name = target + '.' + RandomSuffix();
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
}

} // namespace

int ReplaceFile(const QByteArray& localPath, const QByteArray& bytes, int replacedFd)
{
    QByteArray target;
    if (const int error = ResolvedTarget(localPath, target); error != 0)
        return error;
    const QByteArray folder = FolderOf(target);
    struct stat old{};
    const bool replacing = replacedFd >= 0 && ::fstat(replacedFd, &old) == 0;
    // Made only readable by its owner until it takes the old file's bits, so
    // that nobody can read a settings file or log through the new file that
    // could not read the old one.
    const mode_t creationMode = replacing ? (old.st_mode & 0600) : 0666;

    // An unnamed file first: a process killed while writing it leaves
    // nothing behind. It gets a name only when it is whole.
    bool named = false;
    QByteArray name;
    int fd = OpenRetrying(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, creationMode);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        if (const int error = CreateNamedBeside(target, creationMode, fd, name); error != 0)
            return error;
        named = true;
    } else if (fd < 0) {
        return errno;
    }
    const auto fail = [&](int error) {
        CloseFile(fd);
        if (named)
            ::unlink(name.constData());
        return error;
    };

    if (replacing) {
        // The owner first: a change of owner clears the set-user-ID bits.
        // Only root may give a file away; anyone else keeps it as their own.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail(errno);
    }
    if (const int error = WriteAll(fd, bytes.constData(), bytes.size()); error != 0)
        return fail(error);
    // Data the disk could not take must come out before the rename, not
    // after it.
    if (const int error = SyncFile(fd); error != 0)
        return fail(error);
    if (!named) {
        if (const int error = NameUnnamed(fd, target, name); error != 0)
            return fail(error);
        named = true;
    }
    if (g_fileCalls.rename(name.constData(), target.constData()) != 0)
        return fail(errno);
    CloseFile(fd);
    SyncFolder(folder);
    return 0;
}

// --- Writing over a file in place ---------------------------------------------

int WriteOver(int fd, const QByteArray& old, const QByteArray& result)
{
    const qsizetype shorter = std::min(old.size(), result.size());
    const qsizetype common = std::mismatch(old.cbegin(), old.cbegin() + shorter, result.cbegin()).first - old.cbegin();
    QByteArray tail = result.mid(common);
    for (qsizetype fill = old.size() - result.size(); fill > 0; fill -= 2)
        tail += fill >= 2 ? "\r\n" : "\n";

    const bool grows = result.size() > old.size();
    if (grows) {
        // A write that runs into a file-size limit or a full disk would stop
        // part way and leave a cut line: make sure of the room first.
        rlimit limit{};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && static_cast<rlim_t>(result.size()) > limit.rlim_cur)
            return EFBIG;
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, old.size(), result.size() - old.size()) != 0
            && (errno == ENOSPC || errno == EDQUOT))
            return errno;
    }

    const qsizetype page = std::max<long>(::sysconf(_SC_PAGESIZE), 512);
    const qsizetype end = common + tail.size();
    int error = 0;
    if (!grows || common / page == (end - 1) / page) {
        // One call: the kernel goes from the front, which is the order that
        // keeps the old bytes when the file shrinks.
        error = WriteAllAt(fd, tail.constData(), tail.size(), common);
    } else {
        // What lies beyond the old end only adds to the old bytes; then the
        // pages from the old end back to the first change, one call each, so
        // that the bytes a page moves away from are written over only after
        // the page they move to holds them.
        error = WriteAllAt(fd, result.constData() + old.size(), result.size() - old.size(), old.size());
        for (qsizetype to = old.size(); error == 0 && to > common;) {
            const qsizetype from = std::max(common, ((to - 1) / page) * page);
            error = WriteAllAt(fd, result.constData() + from, to - from, from);
            to = from;
        }
    }
    if (error == 0 && result.size() < old.size() && g_fileCalls.ftruncate(fd, result.size()) != 0)
        error = errno;
    // Bytes the disk could not keep are no write either.
    if (error == 0)
        error = SyncFile(fd);
    if (error != 0) {
        // Whatever went in goes back out, as far as it can.
        WriteAllAt(fd, old.constData() + common, old.size() - common, common);
        g_fileCalls.ftruncate(fd, old.size());
        SyncFile(fd);
    }
    return error;
}
