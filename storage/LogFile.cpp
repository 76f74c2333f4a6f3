#include "LogFile.h"

#include "Encoding.h"
#include "LogFileName.h"
#include "LogFormat.h"
#include "PosixIo.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray LocalName(const QString& fileName)
{
    return QFile::encodeName(fileName);
}

// Writes every byte into a file just opened and closes it; the first failing
// call decides the failure. A file left half-written stays so.
void WriteAndClose(int fd, const QByteArray& bytes)
{
    if (const int error = WriteAll(fd, bytes.constData(), bytes.size()); error != 0) {
        CloseFile(fd);
        throw InOutErrorFromErrno(error);
    }
    if (const int error = CloseFile(fd); error != 0)
        throw InOutErrorFromErrno(error);
}

// What CreateLogFile says when its name is taken: what the other operations
// say about that name. A link that leads nowhere gives what following it
// gives; anything else, a folder included, is not written over.
ELogFileExists ExistingNameError(const QByteArray& localName)
{
    struct stat st{};
    if (::lstat(localName.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(localName.constData(), &st) != 0) {
        const EInOutError followed = InOutErrorFromErrno(errno);
        return ELogFileExists(followed.code, followed.what());
    }
    const EInOutError denied = InOutErrorFromErrno(EACCES);
    return ELogFileExists(denied.code, denied.what());
}

// Whether the trash in the user's data folder ($XDG_DATA_HOME/Trash) is
// there, made if need be. Qt 6.4 makes it with mkdir() alone, so not where
// the data folder itself is missing (a new account), and when it cannot
// make it, it takes the working folder for the trash: the log would end up
// in a folder "files" beside it, reported as trashed. So the trash is made
// first, and where it cannot be, Qt is not asked. (Qt may still choose the
// trash at the top of another file system for a file on it.)
bool HomeTrashReady()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data))
        return false;
    const QByteArray trash = QFile::encodeName(data + QStringLiteral("/Trash"));
    if (::mkdir(trash.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st{};
    return ::stat(trash.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

EInOutError InOutErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return EInOutError(2, "File not found");
    case ENOTDIR:
    case ENAMETOOLONG:
        return EInOutError(3, "Invalid filename");
    case EMFILE:
    case ENFILE:
        return EInOutError(4, "Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return EInOutError(5, "File access denied");
    case ENOSPC:
    case EDQUOT:
    // A file-size limit leaves no more room for the file than a full disk.
    case EFBIG:
        return EInOutError(101, "Disk full");
    default:
        return EInOutError(error, "I/O error " + std::to_string(error));
    }
}

bool LogFileExists(const QString& fileName)
{
    if (!LogFileNameRefusal(fileName).isEmpty())
        return false;
    struct stat st{};
    return ::stat(LocalName(fileName).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void CreateLogFile(const QString& fileName, const QString& firstName, const QString& surname)
{
    CheckLogFileName(fileName);
    // The file name goes into the settings file's registry in Windows-1250,
    // so a name without that form is refused together with the names.
    EncodeCp1250(fileName);
    const QByteArray header = EncodeCp1250(LogHeaderText(firstName, surname));

    // O_EXCL: whatever stands at the name already (a dangling link whose
    // target lies outside the folder included) fails the call, and no other
    // process can slip a file in between a check and the creation.
    const QByteArray localName = LocalName(fileName);
    int fd = -1;
    if (const int error = OpenRegularFile(localName, O_WRONLY | O_CREAT | O_EXCL, fd); error != 0) {
        if (error == EEXIST)
            throw ExistingNameError(localName);
        throw InOutErrorFromErrno(error);
    }
    WriteAndClose(fd, header);
}

void AppendRecord(const QString& fileName, const QString& valueText, const TFormatSettings& fs, const QDate& date)
{
    CheckLogFileName(fileName);
    const QByteArray line = EncodeCp1250(RecordLine(valueText, fs, date) + QStringLiteral("\r\n"));
    // No O_CREAT: appending to a file that is not there must not make one.
    // The writers' lock keeps a rewrite of the file (a correction made in
    // the history window, of this copy or another) from putting its new
    // file in place between this record and the disk: the record would be
    // in the replaced file only. A rewrite that did replace the file while
    // this waited leaves the lock on the new file.
    int fd = -1;
    if (const int error = OpenLockedForWriting(LocalName(fileName), O_WRONLY | O_APPEND, kWritersByte,
                                               QDeadlineTimer(kLogLockWaitMs), fd);
        error != 0)
        throw InOutErrorFromErrno(error);
    // The line goes out in one write so that two copies appending at once
    // cannot interleave within a line, even where the file system has no
    // locks.
    qsizetype written = 0;
    int calls = 0;
    int error = 0;
    while (written < line.size()) {
        const ssize_t n = g_fileCalls.write(fd, line.constData() + written, static_cast<size_t>(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
        ++calls;
    }
    // The save dialog says the record was saved: it must be on the disk.
    if (error == 0)
        error = SyncFile(fd);
    if (error != 0) {
        // A disk that filled up within the line leaves half a record, which
        // the next record would run into, and a record the disk did not
        // take may be gone after the next start. Take back what went in,
        // provided it went in by one call (so it is one piece) and is still
        // the end of the file (no other copy's record came after it).
        if (calls == 1) {
            struct stat st{};
            const off_t end = ::lseek(fd, 0, SEEK_CUR);
            if (end >= written && ::fstat(fd, &st) == 0 && st.st_size == end)
                while (g_fileCalls.ftruncate(fd, end - written) != 0 && errno == EINTR) {
                }
        }
        CloseFile(fd);
        throw InOutErrorFromErrno(error);
    }
    if (const int closeError = CloseFile(fd); closeError != 0)
        throw InOutErrorFromErrno(closeError);
}

QByteArray ReadLogBytes(const QString& fileName)
{
    CheckLogFileName(fileName);
    QByteArray bytes;
    if (const int error = ReadWholeFile(LocalName(fileName), bytes); error != 0)
        throw InOutErrorFromErrno(error);
    return bytes;
}

bool LogFileHoldsBytes(const QString& fileName, const QByteArray& bytes)
{
    CheckLogFileName(fileName);
    bool same = false;
    if (const int error = FileHoldsBytes(LocalName(fileName), bytes, same); error != 0)
        throw InOutErrorFromErrno(error);
    return same;
}

QStringList ReadLogFile(const QString& fileName)
{
    const QByteArray bytes = ReadLogBytes(fileName);
    // Counting first spares the list its regrowth, which would move a
    // million strings around more than once.
    qsizetype count = 1;
    for (const char* p = bytes.constData(), *end = p + bytes.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        ++count;
    QStringList lines;
    lines.reserve(count);
    ForEachLine(bytes, [&](const TLineSpan& span) {
        lines.append(DecodeCp1250(bytes.constData() + span.begin, span.end - span.begin));
    });
    return lines;
}

TLogContents ReadLogContents(const QString& fileName, const TFormatSettings& fs)
{
    return ParseLogContents(ReadLogBytes(fileName), fs);
}

QString ReadLogText(const QString& fileName) { return LogText(ReadLogBytes(fileName)); }

QString LogText(const QByteArray& bytes)
{
    // Windows-1250 has one byte per character and only CR and LF decode to
    // CR and LF, so the text is decoded whole and its line ends are then
    // turned into LF in place.
    QString text = DecodeCp1250(bytes);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* const end = begin + text.size();
    char16_t* out = begin;
    for (const char16_t* in = begin; in < end; ++in) {
        if (*in == u'\r') {
            *out++ = u'\n';
            if (in + 1 < end && in[1] == u'\n')
                ++in;
        } else {
            *out++ = *in;
        }
    }
    // The last line end closes the last line, as in ReadLogFile().
    if (out > begin && out[-1] == u'\n')
        --out;
    text.truncate(out - begin);
    return text;
}

TDeleteOutcome DeleteLogFile(const QString& fileName)
{
    if (!LogFileNameRefusal(fileName).isEmpty())
        return TDeleteOutcome::Refused;
    // A log file, or a link standing in its place (the link goes, never what
    // it leads to). A folder, a FIFO or a device the name leads to is no log
    // file and is left alone.
    const QByteArray localName = LocalName(fileName);
    struct stat st{};
    if (::lstat(localName.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        return TDeleteOutcome::NotDeleted;
    // Into the desktop's trash, from where a file manager can bring back a
    // history deleted by mistake. Qt's trash takes a link as a link, but
    // one that leads nowhere not at all.
    if (HomeTrashReady() && QFile::moveToTrash(fileName))
        return TDeleteOutcome::Trashed;
    return ::unlink(localName.constData()) == 0 ? TDeleteOutcome::Deleted : TDeleteOutcome::NotDeleted;
}
