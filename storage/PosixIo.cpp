#include "PosixIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const QByteArray& localPath, int flags, int& fd, qint64* size)
{
    // Without O_NONBLOCK, opening a FIFO waits for a process at its other
    // end, which may never come.
    const int openFlags = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    do {
        fd = ::open(localPath.constData(), openFlags, 0666);
    } while (fd < 0 && errno == EINTR);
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

int ReadWholeFile(const QByteArray& localPath, QByteArray& contents, qint64 maxSize)
{
    contents.clear();
    int fd = -1;
    qint64 size = 0;
    if (const int error = OpenRegularFile(localPath, O_RDONLY, fd, &size); error != 0)
        return error;
    const int error = ReadFromStart(fd, size, contents, maxSize);
    const int closeError = CloseFile(fd);
    if (error != 0) {
        contents.clear();
        return error;
    }
    return closeError;
}

int FileHoldsBytes(const QByteArray& localPath, const QByteArray& bytes, bool& same)
{
    same = false;
    int fd = -1;
    if (const int error = OpenRegularFile(localPath, O_RDONLY, fd); error != 0)
        return error;
    // Small enough to stay in the processor's cache while it is compared.
    char buffer[64 * 1024];
    qsizetype compared = 0;
    bool differs = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            CloseFile(fd);
            return error;
        }
        if (n == 0)
            break;
        if (n > bytes.size() - compared || std::memcmp(buffer, bytes.constData() + compared, static_cast<size_t>(n)) != 0) {
            differs = true;
            break;
        }
        compared += n;
    }
    same = !differs && compared == bytes.size();
    return CloseFile(fd);
}

namespace {

// `offset` below 0: at the file position.
int WriteEvery(int fd, const char* data, qsizetype size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, static_cast<size_t>(size))
                                     : ::pwrite(fd, data, static_cast<size_t>(size), offset);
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

int CloseFile(int fd)
{
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}
