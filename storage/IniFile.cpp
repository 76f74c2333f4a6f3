#include "IniFile.h"

#include "Encoding.h"
#include "Errors.h"
#include "PosixIo.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// How long a write waits for a second running copy to finish its own.
constexpr int kLockWaitMs = 3000;

// A settings file is a few kilobytes; one of this size is not one, and
// reading it would only exhaust memory.
constexpr qint64 kMaxSettingsSize = 64 * 1024 * 1024;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Names that callers pass lose their spaces, but not their tabs.
QString TrimSpaces(const QString& name)
{
    qsizetype from = 0;
    qsizetype to = name.size();
    while (from < to && name[from] == u' ')
        ++from;
    while (to > from && name[to - 1] == u' ')
        --to;
    return name.mid(from, to - from);
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

bool HasOuterTab(const QString& name)
{
    return name.startsWith(u'\t') || name.endsWith(u'\t');
}

// What the file would read back as something else, described for the
// message; empty when everything can be stored. A line break would make
// lines of its own (a value could plant a whole section), a "]" would end
// the section name early and so write into another section, an "=" would
// split the key, a key beginning with "[" or ";" would be a header or a
// comment, and the reader trims tabs around names that callers keep.
QString UnstorableText(const QString& section, const QString& key, const QString& value)
{
    if (HasLineBreak(section) || section.contains(u']') || HasOuterTab(section))
        return QStringLiteral("název sekce „%1“").arg(section);
    if (HasLineBreak(key) || key.contains(u'=') || key.startsWith(u'[') || key.startsWith(u';') || HasOuterTab(key))
        return QStringLiteral("název klíče „%1“").arg(key);
    if (HasLineBreak(value))
        return QStringLiteral("hodnotu „%1“ s koncem řádku").arg(value);
    return {};
}

[[noreturn]] void ThrowUnableToWrite(const QString& path)
{
    throw EIniFileException("Unable to write to " + path.toStdString());
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The file as the dialect sees it. Windows-1250 is a single-byte code page
// that keeps ASCII in place, so the structure ("[", "]", "=", ";", blanks,
// line ends) is found on the raw bytes, and a line is only a set of offsets
// into them: reading a line allocates nothing, and a name or value is decoded
// only when an operation looks at it. A registry of thousands of files thus
// costs one pass over its bytes, not a string per line.
struct IniLine {
    enum Kind { Blank, Comment, Header, Entry, Other };
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0;   // one past its last byte before the line end
    qsizetype next = 0;  // first byte of the following line
    Kind kind = Other;
    qsizetype nameBegin = 0; // section name or key, trimmed, as in the file
    qsizetype nameEnd = 0;
    qsizetype valueBegin = 0; // entry value, trimmed and unquoted
    qsizetype valueEnd = 0;

    // Lines that a new key is placed after: anything but blank lines and
    // comments, which belong to whatever follows them.
    bool holdsContent() const { return kind != Blank && kind != Comment; }
};

// Hands out the lines of the file one after another.
class IniLineReader {
public:
    explicit IniLineReader(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) { }

    bool Next(IniLine& line)
    {
        if (m_pos >= m_size)
            return false;
        line = IniLine();
        line.begin = m_pos;
        while (m_pos < m_size && m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
            ++m_pos;
        line.end = m_pos;
        if (m_pos < m_size)
            m_pos += (m_data[m_pos] == '\r' && m_pos + 1 < m_size && m_data[m_pos + 1] == '\n') ? 2 : 1;
        line.next = m_pos;
        Classify(line);
        return true;
    }

private:
    // Narrows [from, to) to leave out blanks on both sides.
    void TrimBlanks(qsizetype& from, qsizetype& to) const
    {
        while (from < to && IsBlank(m_data[from]))
            ++from;
        while (to > from && IsBlank(m_data[to - 1]))
            --to;
    }

    void Classify(IniLine& line) const
    {
        qsizetype first = line.begin;
        while (first < line.end && IsBlank(m_data[first]))
            ++first;
        if (first == line.end) {
            line.kind = IniLine::Blank;
        } else if (m_data[first] == '[') {
            // The name ends at the first "]"; without one it runs to the end.
            qsizetype close = first + 1;
            while (close < line.end && m_data[close] != ']')
                ++close;
            line.kind = IniLine::Header;
            line.nameBegin = first + 1;
            line.nameEnd = close;
            TrimBlanks(line.nameBegin, line.nameEnd);
        } else if (m_data[first] == ';') {
            line.kind = IniLine::Comment;
        } else {
            qsizetype eq = first;
            while (eq < line.end && m_data[eq] != '=')
                ++eq;
            if (eq == line.end) {
                line.kind = IniLine::Other;
                return;
            }
            line.kind = IniLine::Entry;
            line.nameBegin = line.begin;
            line.nameEnd = eq;
            TrimBlanks(line.nameBegin, line.nameEnd);
            line.valueBegin = eq + 1;
            line.valueEnd = line.end;
            TrimBlanks(line.valueBegin, line.valueEnd);
            // One pair of like quotes around two or more characters goes.
            if (line.valueEnd - line.valueBegin >= 2) {
                const char quote = m_data[line.valueBegin];
                if ((quote == '"' || quote == '\'') && m_data[line.valueEnd - 1] == quote) {
                    ++line.valueBegin;
                    --line.valueEnd;
                }
            }
        }
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

QString NameOf(const QByteArray& bytes, const IniLine& line)
{
    return DecodeCp1250(bytes.constData() + line.nameBegin, line.nameEnd - line.nameBegin);
}

QString ValueOf(const QByteArray& bytes, const IniLine& line)
{
    return DecodeCp1250(bytes.constData() + line.valueBegin, line.valueEnd - line.valueBegin);
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

// Names match without regard to case, as QString compares them. That
// comparison folds one UTF-16 unit at a time and Windows-1250 decodes one
// byte to one unit, so names of different lengths never match, and where
// both sides are ASCII folding is ASCII's: most names are settled without
// decoding them.
bool HasName(const QByteArray& bytes, const IniLine& line, const QString& name)
{
    const qsizetype size = line.nameEnd - line.nameBegin;
    if (size != name.size())
        return false;
    const char* raw = bytes.constData() + line.nameBegin;
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        const char16_t unit = name[i].unicode();
        if (byte >= 0x80 || unit >= 0x80)
            return SameName(NameOf(bytes, line), name);
        if (AsciiLower(byte) != AsciiLower(unit))
            return false;
    }
    return true;
}

// What a read needs: the entries of a section, met in one pass over the
// file without keeping its lines. Only the first section of a name counts,
// so the pass ends at the header after it. `onEntry` returns true to stop.
template <typename OnEntry>
void ForEachEntry(const QByteArray& bytes, const QString& section, OnEntry onEntry)
{
    IniLineReader reader(bytes);
    IniLine line;
    bool inSection = false;
    while (reader.Next(line)) {
        if (line.kind == IniLine::Header) {
            if (inSection)
                return;
            inSection = HasName(bytes, line, section);
        } else if (inSection && line.kind == IniLine::Entry && onEntry(line)) {
            return;
        }
    }
}

// The old bytes with [from, to) replaced by the pieces, made in one
// allocation: a registry of thousands of files is copied once per write,
// not once per piece.
QByteArray Spliced(const QByteArray& old, qsizetype from, qsizetype to, std::initializer_list<QByteArrayView> pieces)
{
    qsizetype size = from + (old.size() - to);
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append(QByteArrayView(old).first(from));
    for (const QByteArrayView piece : pieces)
        bytes.append(piece);
    bytes.append(QByteArrayView(old).sliced(to));
    return bytes;
}

// What a write needs: all lines at hand, so that it can regenerate one line
// or place a new one and keep every other byte.
class IniText {
public:
    // A section is its header line and the lines up to the next header.
    struct Section {
        qsizetype header = -1;
        qsizetype end = -1;
        bool found() const { return header >= 0; }
    };

    explicit IniText(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        // Counting the LFs first spares the list its regrowth, each step of
        // which may copy all lines so far; a file with CR line ends only
        // just grows as it goes.
        const char* const end = m_bytes.constEnd();
        qsizetype count = 1;
        for (const char* p = m_bytes.constBegin(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p)
            ++count;
        m_lines.reserve(count);
        IniLineReader reader(m_bytes);
        IniLine line;
        while (reader.Next(line))
            m_lines.append(line);
    }

    const QList<IniLine>& lines() const { return m_lines; }

    QByteArrayView RawName(const IniLine& line) const
    {
        return QByteArrayView(m_bytes).sliced(line.nameBegin, line.nameEnd - line.nameBegin);
    }

    // Only the first section of a name counts; later ones are invisible.
    Section FindSection(const QString& name) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].kind == IniLine::Header && HasName(m_bytes, m_lines[i], name)) {
                qsizetype end = i + 1;
                while (end < m_lines.size() && m_lines[end].kind != IniLine::Header)
                    ++end;
                return {i, end};
            }
        }
        return {};
    }

    // The first entry of that name, or -1.
    qsizetype FindKey(const Section& section, const QString& key) const
    {
        if (!section.found())
            return -1;
        for (qsizetype i = section.header + 1; i < section.end; ++i) {
            if (m_lines[i].kind == IniLine::Entry && HasName(m_bytes, m_lines[i], key))
                return i;
        }
        return -1;
    }

private:
    QByteArray m_bytes;
    QList<IniLine> m_lines;
};

QByteArray LocalPath(const QString& path)
{
    return QFile::encodeName(path);
}

// The settings file is locked as every file the storage layer writes (see
// kWritersByte and kWriteByte): a copy writing by rename and one writing in
// place (a second user sharing an installed copy, who may write the file
// but create nothing beside it) thus never both take the same old content
// and drop the other's change.

// Reads the settings file as a reader may meet it: not while a write in
// place is half done.
int ReadSettingsFile(const QString& path, QByteArray& bytes)
{
    return ReadWholeFile(LocalPath(path), bytes, kMaxSettingsSize);
}

// Reads never fail: a file that is missing or cannot be read is empty, and
// so is anything that is not a regular file or is far too large.
QByteArray LoadForReading(const QString& path)
{
    QByteArray bytes;
    ReadSettingsFile(path, bytes);
    return bytes;
}

[[noreturn]] void ThrowLockedByAnotherCopy(const QString& path)
{
    throw EIniFileException(QStringLiteral("Nelze zapsat do souboru nastavení „%1“: soubor právě upravuje jiná "
                                           "spuštěná kopie programu. Zkuste to prosím znovu.")
                                .arg(path)
                                .toStdString());
}

// A lock file without an owner's details is either brand new (its owner is
// between creating it and writing into it, microseconds) or was left by a
// copy killed at that very moment. QLockFile cannot tell the second kind from
// a live lock until it is 30 s old, which would fail every write meanwhile.
// The owner of a QLockFile holds flock() on it for as long as it lives, so
// such a file that nobody holds and that is older than any live owner's
// first microseconds is abandoned and can go.
constexpr qint64 kEmptyLockAbandonedMs = 1000;

bool RemoveAbandonedLock(QLockFile& lock)
{
    if (lock.getLockInfo(nullptr, nullptr, nullptr))
        return false; // it names its owner: QLockFile's own staleness test decides
    const QByteArray path = QFile::encodeName(lock.fileName());
    const int fd = OpenRetrying(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat held{};
    struct stat named{};
    timespec now{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino
        && ::clock_gettime(CLOCK_REALTIME, &now) == 0) {
        const qint64 ageMs = (qint64(now.tv_sec) - qint64(held.st_mtim.tv_sec)) * 1000
                             + (qint64(now.tv_nsec) - qint64(held.st_mtim.tv_nsec)) / 1000000;
        // Holding the flock keeps any other remover away from this file
        // until it is unlinked, so the name still means this file. A clock
        // set back must not make the file look young for good.
        if (std::abs(ageMs) > kEmptyLockAbandonedMs)
            removed = ::unlink(path.constData()) == 0;
    }
    CloseFile(fd);
    return removed;
}

[[noreturn]] void ThrowLockUnusable(const QString& path, const QString& lockPath)
{
    throw EIniFileException(QStringLiteral("Nelze zapsat do souboru nastavení „%1“: zámkový soubor „%2“ nelze "
                                           "použít, protože to není obyčejný soubor. Odstraňte ho prosím.")
                                .arg(path, lockPath)
                                .toStdString());
}

// Waits for the lock until the deadline. False when the lock file cannot be
// made at all (a folder we may not create files in).
bool Acquire(QLockFile& lock, const QDeadlineTimer& deadline, const QString& path)
{
    // A folder, a FIFO or a link in the lock file's place would never go
    // away by waiting, and reading a FIFO to learn its owner would hang.
    const QByteArray lockPath = QFile::encodeName(lock.fileName());
    // QLockFile's own waiting doubles its pause after every try (0.1 s,
    // 0.2 s, ...), far longer than a write holds the lock; short pauses of
    // varying length get the waiter in as soon as the lock is free.
    for (;;) {
        struct stat st{};
        if (::lstat(lockPath.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            ThrowLockUnusable(path, lock.fileName());
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError)
            return false;
        if (RemoveAbandonedLock(lock))
            continue;
        if (deadline.hasExpired())
            ThrowLockedByAnotherCopy(path);
        PauseBeforeRetry();
    }
}

// Serialises the copies that write by rename, also before there is any
// settings file to lock (two copies making it at once would each write
// their own), and tells whether this copy can make files beside the
// settings file at all. Readers need no lock file because such a write only
// ever renames a complete file into place.
//
// A copy writing many times in a row gives the lock up for microseconds
// between two writes, too short for a waiting copy ever to see it free. So a
// writer first takes its turn (a second lock, held only until the lock
// itself is held): the copy coming back for its next write then queues for
// the turn behind the waiting copy instead of taking the lock straight back.
class WriteLock {
public:
    WriteLock(const QString& path, const QDeadlineTimer& deadline)
        : m_turn(path + QStringLiteral(".queue")), m_lock(path + QStringLiteral(".lock"))
    {
        const bool queued = Acquire(m_turn, deadline, path);
        m_held = Acquire(m_lock, deadline, path);
        if (queued)
            m_turn.unlock();
    }

    // False when the lock file cannot be made at all: a folder that takes
    // no new files (the file is then written in place), or a path that
    // cannot be written at all, which the write itself then reports.
    bool held() const { return m_held; }

private:
    QLockFile m_turn;
    QLockFile m_lock;
    bool m_held = false;
};

// Every write: the old content, what `edit` makes of it (it returns false
// when nothing is to change), and the new content in place, all under the
// writers' lock. A copy that can make the lock files beside the settings
// file writes by rename; one that cannot writes in place (see WriteOver).
template <typename Edit>
void Rewrite(const QString& path, Edit edit)
{
    const QDeadlineTimer deadline(kLockWaitMs);
    const WriteLock lockFiles(path, deadline);
    const bool inPlace = !lockFiles.held();
    const QByteArray localPath = LocalPath(path);
    int fd = -1;
    qint64 size = 0;
    const TFileCloser closer(fd);
    // Only a write by rename can make a file that is not there yet.
    if (const int error = OpenLockedForWriting(localPath, O_RDWR, kWritersByte, deadline, fd, &size);
        error == ETIMEDOUT)
        ThrowLockedByAnotherCopy(path);
    else if (error != 0 && (error != ENOENT || inPlace))
        ThrowUnableToWrite(path);
    if (inPlace && !WaitForByte(fd, F_WRLCK, kWriteByte, deadline))
        ThrowLockedByAnotherCopy(path);

    // A file that is there but cannot be read must not be taken for empty,
    // or the write would wipe it.
    QByteArray old;
    if (fd >= 0 && ReadFromStart(fd, size, old, kMaxSettingsSize) != 0)
        ThrowUnableToWrite(path);
    QByteArray result;
    if (!edit(old, result))
        return;
    if ((inPlace ? WriteOver(fd, old, result) : ReplaceFile(localPath, result, fd)) != 0)
        ThrowUnableToWrite(path);
}

} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) { }

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QByteArray bytes = LoadForReading(m_fileName);
    const QString keyName = TrimSpaces(key);
    QString value = defaultValue;
    ForEachEntry(bytes, TrimSpaces(section), [&](const IniLine& line) {
        if (!HasName(bytes, line, keyName))
            return false;
        value = ValueOf(bytes, line);
        return true;
    });
    return value;
}

std::int32_t TIniFile::ReadInteger(const QString& section, const QString& key, std::int32_t defaultValue) const
{
    std::int32_t value = 0;
    if (TryParseIniInteger(ReadString(section, key, QString()), value))
        return value;
    return defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = TrimSpaces(section);
    const QString keyName = TrimSpaces(key);
    if (const QString refusal = UnstorableText(sectionName, keyName, value); !refusal.isEmpty())
        throw EIniFileException(
            QStringLiteral("Do souboru nastavení „%1“ nelze uložit %2.").arg(m_fileName, refusal).toStdString());
    // Refuse what Windows-1250 cannot hold before touching the file.
    const QByteArray rawSection = EncodeCp1250(sectionName);
    const QByteArray rawKey = EncodeCp1250(keyName);
    const QByteArray rawValue = EncodeCp1250(value);

    Rewrite(m_fileName, [&](const QByteArray& old, QByteArray& result) {
        const IniText ini(old);
        const QList<IniLine>& lines = ini.lines();
        const IniText::Section found = ini.FindSection(sectionName);
        if (!found.found()) {
            const bool open = !old.isEmpty() && old.back() != '\r' && old.back() != '\n';
            result = Spliced(old, old.size(), old.size(),
                             {open ? "\r\n" : "", "[", rawSection, "]\r\n", rawKey, "=", rawValue, "\r\n"});
        } else if (const qsizetype index = ini.FindKey(found, keyName); index >= 0) {
            // The key keeps the spelling it already has in the file.
            const IniLine& line = lines[index];
            result = Spliced(old, line.begin, line.next, {ini.RawName(line), "=", rawValue, "\r\n"});
        } else {
            // After the section's last entry, so that blank lines and comments
            // that close the section stay in front of the next one.
            qsizetype anchor = found.header;
            for (qsizetype i = found.header + 1; i < found.end; ++i) {
                if (lines[i].holdsContent())
                    anchor = i;
            }
            const IniLine& after = lines[anchor];
            result = Spliced(old, after.next, after.next,
                             {after.next == after.end ? "\r\n" : "", rawKey, "=", rawValue, "\r\n"});
        }
        return true;
    });
}

void TIniFile::WriteInteger(const QString& section, const QString& key, std::int32_t value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    const QByteArray bytes = LoadForReading(m_fileName);
    QStringList keys;
    ForEachEntry(bytes, TrimSpaces(section), [&](const IniLine& line) {
        keys.append(NameOf(bytes, line));
        return false;
    });
    return keys;
}

bool TIniFile::SectionExists(const QString& section) const
{
    const QByteArray bytes = LoadForReading(m_fileName);
    bool exists = false;
    ForEachEntry(bytes, TrimSpaces(section), [&](const IniLine&) { return exists = true; });
    return exists;
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    const QString sectionName = TrimSpaces(section);
    const QString keyName = TrimSpaces(key);
    // Look first without the lock: deleting what is not there must neither
    // create nor rewrite the file.
    {
        const QByteArray bytes = LoadForReading(m_fileName);
        bool present = false;
        ForEachEntry(bytes, sectionName, [&](const IniLine& line) { return present = HasName(bytes, line, keyName); });
        if (!present)
            return;
    }
    // Deleting reports nothing, whatever goes wrong.
    try {
        Rewrite(m_fileName, [&](const QByteArray& old, QByteArray& result) {
            const IniText ini(old);
            const qsizetype index = ini.FindKey(ini.FindSection(sectionName), keyName);
            if (index < 0)
                return false;
            const IniLine& line = ini.lines()[index];
            // Taking the line out whole could put a lone CR (the end of the
            // line before) right in front of an LF (the end of an empty line
            // after), and the two would read as one line end: the empty line
            // would be gone. The LF that closes the deleted line stays to
            // keep them apart.
            const bool joinsLineEnds = line.begin > 0 && old[line.begin - 1] == '\r' && line.next < old.size()
                                       && old[line.next] == '\n';
            result = Spliced(old, line.begin, line.next, {joinsLineEnds ? "\n" : ""});
            return true;
        });
    } catch (const EIniFileException&) {
    }
}

bool TryParseIniInteger(const QString& text, std::int32_t& value)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    qsizetype hexStart = -1;
    if (i < size && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
        hexStart = i + 1;
    else if (i + 1 < size && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        hexStart = i + 2;

    if (hexStart >= 0) {
        // Hexadecimal is the 32-bit pattern, so $FFFFFFFF is -1.
        const qsizetype digits = size - hexStart;
        if (digits < 1 || digits > 8)
            return false;
        std::uint32_t bits = 0;
        for (qsizetype j = hexStart; j < size; ++j) {
            const int digit = HexDigit(text[j]);
            if (digit < 0)
                return false;
            bits = (bits << 4) | static_cast<std::uint32_t>(digit);
        }
        if (negative)
            bits = 0u - bits;
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    if (i == size)
        return false;
    std::int64_t magnitude = 0;
    for (; i < size; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        if (magnitude > std::int64_t(1) << 31)
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}
