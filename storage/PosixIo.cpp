#include "PosixIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int ReadWholeFile(const QByteArray& localPath, QByteArray& contents)
{
    contents.clear();
    int fd;
    do {
        fd = ::open(localPath.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;

    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        CloseFile(fd);
        return error;
    }
    if (S_ISDIR(st.st_mode)) {
        CloseFile(fd);
        return EISDIR;
    }

    // The size is only a hint: the file may grow or shrink while we read.
    qsizetype capacity = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<qsizetype>(st.st_size) + 1 : 4096;
    QByteArray buffer;
    buffer.resize(capacity);
    qsizetype used = 0;
    for (;;) {
        if (used == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, buffer.data() + used, static_cast<size_t>(buffer.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            CloseFile(fd);
            return error;
        }
        if (n == 0)
            break;
        used += n;
    }
    buffer.truncate(used);
    contents = std::move(buffer);
    return CloseFile(fd);
}

int FileHoldsBytes(const QByteArray& localPath, const QByteArray& bytes, bool& same)
{
    same = false;
    int fd;
    do {
        fd = ::open(localPath.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        CloseFile(fd);
        return error;
    }
    if (S_ISDIR(st.st_mode)) {
        CloseFile(fd);
        return EISDIR;
    }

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

int WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

int CloseFile(int fd)
{
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}
