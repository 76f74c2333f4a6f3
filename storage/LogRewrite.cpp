/*
 * Edits a log file's bytes one line at a time and writes them back only if the file still holds
 * what was read. ReadLogSnapshot reads the whole file together with its device, inode, size and
 * modification time. The edit functions split the bytes with LineSpans and splice a piece between
 * two offsets, so every byte outside the edit is copied unchanged. Callers first read a snapshot,
 * then build new bytes from snapshot.bytes, then pass both to RewriteLogFile. RewriteLogFile takes
 * the writers' lock and compares the file with the snapshot before it renames a new file over the
 * old one or writes over it in place.
 */
#include "LogRewrite.h"

#include "Encoding.h"
#include "LogFile.h"
#include "LogFileName.h"
#include "LogFormat.h"
#include "PosixIo.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <numeric>
#include <stdexcept>
#include <sys/stat.h>

namespace {

QByteArray LocalName(const QString& fileName) { return QFile::encodeName(fileName); }

[[noreturn]] void ThrowChanged(const QString& fileName)
{
    throw ELogFileChanged(QStringLiteral("Soubor %1 se od načtení změnil (nejspíš do něj uložila záznam jiná "
                                         "spuštěná kopie programu), změna proto nebyla zapsána.")
                              .arg(VisibleFileName(fileName))
                              .toStdString());
}

// Index 0 up to one below the count: an empty file has no line to replace or delete.
const TLineSpan& SpanAt(const std::vector<TLineSpan>& spans, qsizetype lineIndex)
{
    if (lineIndex < 0 || lineIndex >= qsizetype(spans.size()))
        throw std::out_of_range("line index beyond the log file");
    return spans[size_t(lineIndex)];
}

// Gives bytes [0, from), then piece, then bytes [to, end). ReplaceLine passes span.end, which
// keeps the line end; DeleteLine passes span.next, which drops it.
QByteArray Spliced(const QByteArray& bytes, qsizetype from, qsizetype to, QByteArrayView piece)
{
    QByteArray result;
    result.reserve(bytes.size() - (to - from) + piece.size());
    result.append(QByteArrayView(bytes).first(from));
    result.append(piece);
    result.append(QByteArrayView(bytes).sliced(to));
    return result;
}

// A line that an undo puts back with its own LF or CR keeps that line end instead of getting CR LF
// added.
bool EndsLine(const QByteArray& line)
{
    return line.endsWith('\n') || line.endsWith('\r');
}

// Where a line goes in before line `lineIndex` (or at the end): the byte
// offset, and whether the line before it needs a line end first.
qsizetype InsertionPoint(const QByteArray& bytes, const std::vector<TLineSpan>& spans, qsizetype lineIndex,
                         bool& needsLineEnd)
{
    // Unlike SpanAt, an index equal to the line count is allowed and means the end of the file.
    if (lineIndex < 0 || lineIndex > qsizetype(spans.size()))
        throw std::out_of_range("line index beyond the log file");
    needsLineEnd = false;
    if (lineIndex < qsizetype(spans.size()))
        return spans[size_t(lineIndex)].begin;
    // For "a\r\nb" the last span is begin 3, end 4, next 4, so a line appended with no break first
    // would join "b".
    needsLineEnd = !spans.empty() && spans.back().end == spans.back().next;
    return bytes.size();
}

} // namespace

TLogSnapshot ReadLogSnapshot(const QString& fileName)
{
    CheckLogFileName(fileName);
    TLogSnapshot snapshot;
    struct stat st{};
    if (const int error = ReadWholeFile(LocalName(fileName), snapshot.bytes, kAnySize, &st); error != 0)
        throw InOutErrorFromErrno(error);
    snapshot.device = st.st_dev;
    snapshot.inode = st.st_ino;
    snapshot.size = st.st_size;
    // For example, 2 s and 5 ns give 2000000005.
    snapshot.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return snapshot;
}

void RewriteLogFile(const QString& fileName, const TLogSnapshot& snapshot, const QByteArray& newBytes)
{
    CheckLogFileName(fileName);
    const QByteArray localName = LocalName(fileName);
    // One deadline covers both the lock wait and the later wait for the write byte.
    const QDeadlineTimer deadline(kLogLockWaitMs);
    int fd = -1;
    qint64 size = 0;
    const TFileCloser closer(fd);
    if (const int error = OpenLockedForWriting(localName, O_RDWR, kWritersByte, deadline, fd, &size); error != 0)
        throw InOutErrorFromErrno(error);

    bool same = false;
    // A file of another size is never read; same stays false and counts as changed.
    if (size == snapshot.bytes.size()) {
        if (const int error = FileHoldsBytes(fd, snapshot.bytes, same); error != 0)
            throw InOutErrorFromErrno(error);
    }
    if (!same)
        ThrowChanged(fileName);
    // The comparison runs first, so a file that changed still throws even when the edit changes
    // nothing.
    if (newBytes == snapshot.bytes)
        return;

    // The fd lets ReplaceFile copy the old file's permission bits and owner onto the new one.
    int error = ReplaceFile(localName, newBytes, fd);
    if (error == EACCES || error == EPERM) {
        // The folder takes no new file: over the old bytes, with readers
        // kept out meanwhile.
        error = WaitForByte(fd, F_WRLCK, kWriteByte, deadline) ? WriteOver(fd, snapshot.bytes, newBytes) : ETIMEDOUT;
    }
    if (error != 0)
        throw InOutErrorFromErrno(error);
}

QByteArray ReplaceLine(const QByteArray& bytes, qsizetype lineIndex, const QByteArray& text)
{
    const std::vector<TLineSpan> spans = LineSpans(bytes);
    const TLineSpan& span = SpanAt(spans, lineIndex);
    return Spliced(bytes, span.begin, span.end, text);
}

QByteArray ReplaceRecordLine(const QByteArray& bytes, qsizetype lineIndex, const TNewRecord& record,
                             const TFormatSettings& fs)
{
    return ReplaceLine(bytes, lineIndex, EncodeCp1250(RecordLine(record.valueText, fs, record.date)));
}

QByteArray DeleteLine(const QByteArray& bytes, qsizetype lineIndex)
{
    const std::vector<TLineSpan> spans = LineSpans(bytes);
    const TLineSpan& span = SpanAt(spans, lineIndex);
    return Spliced(bytes, span.begin, span.next, {});
}

QByteArray InsertLine(const QByteArray& bytes, qsizetype lineIndex, const QByteArray& line)
{
    bool needsLineEnd = false;
    const qsizetype at = InsertionPoint(bytes, LineSpans(bytes), lineIndex, needsLineEnd);
    // Inserting "c" at index 2 into "a\r\nb" gives the piece "\r\nc\r\n" and the result
    // "a\r\nb\r\nc\r\n".
    QByteArray piece = needsLineEnd ? QByteArrayLiteral("\r\n") + line : line;
    if (!EndsLine(piece))
        piece += "\r\n";
    return Spliced(bytes, at, at, piece);
}

QByteArray InsertRecordLines(const QByteArray& bytes, const std::vector<TNewRecord>& records,
                             const TFormatSettings& fs, std::vector<qsizetype>* lineIndices)
{
    const std::vector<TLineSpan> spans = LineSpans(bytes);
    // The records' line indices match the spans because both count lines the same way.
    const TLogContents contents = ParseLogContents(bytes, fs);
    const qsizetype lineCount = qsizetype(spans.size());

    // The line each new record goes in front of (lineCount: the end).
    std::vector<qsizetype> before(records.size(), lineCount);
    std::vector<QByteArray> lines(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        lines[i] = EncodeCp1250(RecordLine(records[i].valueText, fs, records[i].date)) + "\r\n";
        const auto& existing = contents.records;
        // The last record of the same day or an earlier one, in file order.
        auto anchor = existing.rend();
        for (auto it = existing.rbegin(); it != existing.rend(); ++it) {
            if (it->date <= records[i].date) {
                anchor = it;
                break;
            }
        }
        if (anchor == existing.rend()) {
            if (!existing.empty())
                before[i] = existing.front().line;
        } else if (auto next = anchor.base(); next != existing.end()) {
            before[i] = next->line;
        }
    }
    // In file order of their places; for one place, by date, and for one
    // day, in the order given.
    std::vector<size_t> order(records.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // stable_sort keeps the given order for records with the same place and date.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (before[a] != before[b])
            return before[a] < before[b];
        return records[a].date < records[b].date;
    });

    QByteArray result;
    qsizetype added = 0;
    for (const QByteArray& line : lines)
        added += line.size();
    result.reserve(bytes.size() + added + 2);
    if (lineIndices)
        lineIndices->assign(records.size(), 0);
    qsizetype copied = 0;     // bytes of the old file copied so far
    qsizetype linesSoFar = 0; // lines in the result so far
    qsizetype oldLine = 0;    // the next old line to copy
    for (const size_t i : order) {
        const qsizetype upTo = before[i] < lineCount ? spans[size_t(before[i])].begin : bytes.size();
        result.append(QByteArrayView(bytes).sliced(copied, upTo - copied));
        // Old lines copied plus new lines added, which is the index the new line has in the
        // result.
        linesSoFar += before[i] - oldLine;
        oldLine = before[i];
        copied = upTo;
        // Holds only at the first insertion at the end: afterwards result ends in CR LF. An empty
        // file gets no leading line end.
        if (before[i] == lineCount && lineCount > 0 && copied == bytes.size() && !result.endsWith('\n')
            && !result.endsWith('\r'))
            result += "\r\n";
        if (lineIndices)
            (*lineIndices)[i] = linesSoFar;
        result += lines[i];
        ++linesSoFar;
    }
    // Whatever follows the last insertion point, or the whole file when there are no records.
    result.append(QByteArrayView(bytes).sliced(copied));
    return result;
}
