#include "LogFollower.h"

#include "LogFile.h"
#include "LogFileName.h"
#include "PosixIo.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Small enough to stay in the processor's cache while it is hashed.
constexpr qsizetype kPiece = 64 * 1024;
constexpr quint64 kHashStart = 0x9e3779b97f4a7c15ULL;

// A mark's hash runs over the bytes in pieces of kPiece (the last one
// shorter), each hashed with the hash so far as its seed, so that a file
// read piece by piece is hashed as it comes.
quint64 HashPiece(const char* data, qsizetype size, quint64 hash)
{
    return qHash(QByteArrayView(data, size), static_cast<size_t>(hash));
}

// The log file opened for reading once a rewrite in place under way is
// done, as ReadWholeFile() waits for it; its size as it was opened.
class TOpenLog {
public:
    explicit TOpenLog(const QString& fileName)
    {
        CheckLogFileName(fileName);
        if (const int error = OpenRegularFile(QFile::encodeName(fileName), O_RDONLY, m_fd, &m_size); error != 0)
            throw InOutErrorFromErrno(error);
        constexpr int kReadWaitMs = 3000;
        WaitForByte(m_fd, F_RDLCK, kWriteByte, QDeadlineTimer(kReadWaitMs));
    }
    ~TOpenLog()
    {
        if (m_fd >= 0)
            CloseFile(m_fd);
    }
    TOpenLog(const TOpenLog&) = delete;
    TOpenLog& operator=(const TOpenLog&) = delete;

    int Fd() const { return m_fd; }
    qint64 Size() const { return m_size; }
    void Close()
    {
        const int error = CloseFile(m_fd);
        m_fd = -1;
        if (error != 0)
            throw InOutErrorFromErrno(error);
    }

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

// Reads the open file from its start to its end in pieces of kPiece bytes
// (the last one shorter, none for an empty file): visit(offset, data, size)
// for each, until it returns false.
template <typename Visit>
void ForEachPiece(int fd, Visit&& visit)
{
    const auto buffer = std::make_unique<char[]>(kPiece);
    for (qint64 offset = 0;; offset += kPiece) {
        qsizetype filled = 0;
        while (filled < kPiece) {
            const ssize_t n = ::pread(fd, buffer.get() + filled, static_cast<size_t>(kPiece - filled), offset + filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw InOutErrorFromErrno(errno);
            if (n == 0)
                break;
            filled += n;
        }
        if (filled > 0 && !visit(offset, buffer.get(), filled))
            return;
        if (filled < kPiece)
            return;
    }
}

// Gives a parser the file's bytes from its ResumeAt() on as they are read,
// holding back only the line that may still go on.
class TFeed {
public:
    TFeed(TLogParser& parser, TLogContents& contents, const TFormatSettings& fs)
        : m_parser(parser), m_contents(contents), m_fs(fs), m_at(parser.ResumeAt())
    {
    }

    // Bytes of the file from `offset` on; those before the parser's resume
    // point were read already.
    void Hold(qint64 offset, const char* data, qsizetype size)
    {
        const qint64 skip = std::max<qint64>(0, m_at + m_held.size() - offset);
        if (skip < size)
            m_held.append(data + skip, size - skip);
    }
    void Give()
    {
        m_parser.Read(m_held.constData(), m_held.size(), m_fs, m_contents);
        m_held.remove(0, m_parser.ResumeAt() - m_at);
        m_at = m_parser.ResumeAt();
    }

private:
    TLogParser& m_parser;
    TLogContents& m_contents;
    const TFormatSettings& m_fs;
    qint64 m_at;
    QByteArray m_held; // the file's bytes from m_at on
};

} // namespace

TLogReadMark MarkOf(const QByteArray& bytes)
{
    quint64 hash = kHashStart;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece)
        hash = HashPiece(bytes.constData() + at, std::min(kPiece, bytes.size() - at), hash);
    return TLogReadMark{bytes.size(), hash};
}

bool LogFileMatches(const QString& fileName, const TLogReadMark& mark)
{
    TOpenLog log(fileName);
    if (mark.size < 0 || log.Size() != mark.size)
        return false;
    quint64 hash = kHashStart;
    qint64 read = 0;
    ForEachPiece(log.Fd(), [&](qint64, const char* data, qsizetype size) {
        hash = HashPiece(data, size, hash);
        read += size;
        return read <= mark.size;
    });
    log.Close();
    return TLogReadMark{read, hash} == mark;
}

void TLogFollower::Clear()
{
    m_fileName.clear();
    m_contents = TLogContents();
    m_parser = TLogParser();
    m_mark = TLogReadMark();
}

bool TLogFollower::Refresh(const QString& fileName, const TFormatSettings& fs)
{
    m_parsed = 0;
    const bool readBefore = fileName == m_fileName && m_mark.size >= 0;
    try {
        TOpenLog log(fileName);
        if (readBefore) {
            switch (ReadOn(log.Fd(), fs)) {
            case TCompared::Unchanged:
                log.Close();
                return false;
            case TCompared::Grown:
                log.Close();
                return true;
            case TCompared::Other:
                break;
            }
        }
        Clear();
        ReadAnew(log.Fd(), fs);
        log.Close();
        m_fileName = fileName;
        return true;
    } catch (...) {
        Clear();
        throw;
    }
}

TLogFollower::TCompared TLogFollower::ReadOn(int fd, const TFormatSettings& fs)
{
    // The bytes up to the mark must be the ones read before; those that
    // follow are given to the parser from the start of the line that may
    // have gone on.
    TFeed feed(m_parser, m_contents, fs);
    const qint64 resumeAt = m_parser.ResumeAt();
    quint64 hash = kHashStart;
    qint64 read = 0;
    bool same = false;
    bool differs = false;
    ForEachPiece(fd, [&](qint64 offset, const char* data, qsizetype size) {
        if (!same && offset + size >= m_mark.size) {
            const qsizetype before = static_cast<qsizetype>(m_mark.size - offset);
            same = (before > 0 ? HashPiece(data, before, hash) : hash) == m_mark.hash;
            differs = !same;
        }
        if (differs)
            return false;
        hash = HashPiece(data, size, hash);
        read = offset + size;
        feed.Hold(offset, data, size);
        if (same && read > m_mark.size)
            feed.Give();
        return true;
    });
    if (differs)
        return TCompared::Other;
    if (read == m_mark.size && hash == m_mark.hash)
        return TCompared::Unchanged;
    if (!same || read < m_mark.size)
        return TCompared::Other;
    m_mark = TLogReadMark{read, hash};
    m_parsed = read - resumeAt;
    return TCompared::Grown;
}

void TLogFollower::ReadAnew(int fd, const TFormatSettings& fs)
{
    TFeed feed(m_parser, m_contents, fs);
    quint64 hash = kHashStart;
    qint64 read = 0;
    ForEachPiece(fd, [&](qint64 offset, const char* data, qsizetype size) {
        hash = HashPiece(data, size, hash);
        read = offset + size;
        feed.Hold(offset, data, size);
        feed.Give();
        return true;
    });
    m_mark = TLogReadMark{read, hash};
    m_parsed = read;
}
