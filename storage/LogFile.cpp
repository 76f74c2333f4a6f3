#include "LogFile.h"

#include "Encoding.h"
#include "FileRegistry.h"
#include "PosixIo.h"

#include <QFile>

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

// Every operation starts here, so that a name reaching outside the working
// folder touches nothing.
void CheckName(const QString& fileName)
{
    const QString reason = LogFileNameRefusal(fileName);
    if (reason.isEmpty())
        return;
    QString because = reason;
    because[0] = because[0].toLower();
    throw ERefusedFileName(
        fileName, reason,
        QStringLiteral("Soubor „%1“ nelze použít: %2").arg(VisibleFileName(fileName), because).toStdString());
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
    CheckName(fileName);
    // The file name goes into the settings file's registry in Windows-1250,
    // so a name without that form is refused together with the names.
    EncodeCp1250(fileName);
    const QByteArray first = EncodeCp1250(firstName);
    const QByteArray last = EncodeCp1250(surname);

    QByteArray header;
    header += EncodeCp1250(QStringLiteral("Exportní soubor programu Quoralix\r\n"
                                          "\r\n"
                                          "Informace o uživateli:\r\n"
                                          "Jméno: "));
    header += first;
    header += EncodeCp1250(QStringLiteral("\r\nPříjmení: "));
    header += last;
    header += "\r\n\r\n";
    header += QByteArray(42, '*');
    header += EncodeCp1250(QStringLiteral("\r\nUložená data a hodnoty měření:\r\n\r\n"));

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
    CheckName(fileName);
    const QByteArray line = EncodeCp1250(RecordLine(valueText, fs, date) + QStringLiteral("\r\n"));
    // No O_CREAT: appending to a file that is not there must not make one.
    int fd = -1;
    if (const int openError = OpenRegularFile(LocalName(fileName), O_WRONLY | O_APPEND, fd); openError != 0)
        throw InOutErrorFromErrno(openError);
    // The line goes out in one write so that two copies appending at once
    // cannot interleave within a line.
    qsizetype written = 0;
    int calls = 0;
    int error = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, static_cast<size_t>(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
        ++calls;
    }
    if (error != 0) {
        // A disk that filled up within the line leaves half a record, which
        // the next record would run into. Take back what went in, provided
        // it went in by one call (so it is one piece) and is still the end
        // of the file (no other copy's record came after it).
        if (calls == 1) {
            struct stat st{};
            const off_t end = ::lseek(fd, 0, SEEK_CUR);
            if (end >= written && ::fstat(fd, &st) == 0 && st.st_size == end)
                while (::ftruncate(fd, end - written) != 0 && errno == EINTR) {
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
    CheckName(fileName);
    QByteArray bytes;
    if (const int error = ReadWholeFile(LocalName(fileName), bytes); error != 0)
        throw InOutErrorFromErrno(error);
    return bytes;
}

bool LogFileHoldsBytes(const QString& fileName, const QByteArray& bytes)
{
    CheckName(fileName);
    bool same = false;
    if (const int error = FileHoldsBytes(LocalName(fileName), bytes, same); error != 0)
        throw InOutErrorFromErrno(error);
    return same;
}

QStringList ReadLogFile(const QString& fileName)
{
    const QByteArray bytes = ReadLogBytes(fileName);
    const char* start = bytes.constData();
    const char* const end = start + bytes.size();

    // Line ends are found with memchr(), which scans many bytes at a time;
    // each line is decoded straight into its own string. Counting first
    // spares the list its regrowth, which would move a million strings
    // around more than once.
    qsizetype count = 1;
    for (const char* p = start; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
        ++count;
    QStringList lines;
    lines.reserve(count);
    // A line ends at CR LF, at a lone LF or at a lone CR. A final line end
    // closes the last line; it does not open an empty one.
    while (start < end) {
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', end - start));
        const char* stop = lf ? lf : end;
        if (const char* cr = static_cast<const char*>(std::memchr(start, '\r', stop - start))) {
            lines.append(DecodeCp1250(start, cr - start));
            start = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
        } else {
            lines.append(DecodeCp1250(start, stop - start));
            start = lf ? lf + 1 : end;
        }
    }
    return lines;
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

bool DeleteLogFile(const QString& fileName)
{
    if (!LogFileNameRefusal(fileName).isEmpty())
        return false;
    // A log file, or a link standing in its place (the link goes, never what
    // it leads to). A folder, a FIFO or a device the name leads to is no log
    // file and is left alone.
    const QByteArray localName = LocalName(fileName);
    struct stat st{};
    if (::lstat(localName.constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        ::unlink(localName.constData());
    return true;
}

QString RecordLine(const QString& valueText, const TFormatSettings& fs, const QDate& date)
{
    return QStringLiteral("Datum mereni: ") + RecordDateText(date, fs) + QStringLiteral(" Namerena hodnota BMI: ") +
           RecordValueText(valueText, fs);
}

QString RecordValueText(const QString& valueText, const TFormatSettings& fs)
{
    // Only a separator outside ASCII can be one the code page lacks (the
    // Arabic one, U+066B): refusing it would make every save fail, so it is
    // written as the comma the program's own texts assume.
    const QString separator = QString::fromStdString(fs.decimalSeparator);
    const bool ascii = std::all_of(separator.cbegin(), separator.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii || IsCp1250Representable(separator))
        return valueText;
    return QString(valueText).replace(separator, QStringLiteral(","));
}

QString RecordDateText(const QDate& date, const TFormatSettings& fs)
{
    QString text = ShortDateText(date, fs);
    // Most short dates are plain ASCII, which the code page holds; only the
    // others are worth asking the encoder about.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii && !IsCp1250Representable(text))
        text = QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
    return text;
}

QString ShortDateText(const QDate& date, const TFormatSettings& fs)
{
    if (!date.isValid() || fs.shortDateFormat.empty())
        return QString();
    std::tm tm{};
    tm.tm_year = date.year() - 1900;
    tm.tm_mon = date.month() - 1;
    tm.tm_mday = date.day();
    tm.tm_wday = date.dayOfWeek() % 7;
    tm.tm_yday = date.dayOfYear() - 1;
    tm.tm_isdst = 0;

    // strftime() reports a short buffer and an empty result alike, so grow
    // the buffer a few times before taking the result as empty.
    std::vector<char> buffer(64);
    for (int attempt = 0; attempt < 6; ++attempt) {
        const size_t length = std::strftime(buffer.data(), buffer.size(), fs.shortDateFormat.c_str(), &tm);
        if (length > 0)
            return QString::fromLocal8Bit(buffer.data(), static_cast<qsizetype>(length));
        buffer.resize(buffer.size() * 4);
    }
    return QString();
}
