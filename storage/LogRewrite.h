#pragma once

#include "Errors.h"
#include "FormatSettings.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <sys/types.h>
#include <vector>

// Changing what a log file already holds: correcting or deleting a record,
// bringing in records from elsewhere, and undoing any of these. The edits
// work on the file's bytes and keep every byte they are not about: the
// header, unreadable lines, the order of the lines and each line's own line
// end. RewriteLogFile() then puts the new bytes in place as safely as the
// settings file is written, and never over a change it has not seen.

// A log file as it was read: its bytes, and what told that version apart
// on the disk at that moment.
struct TLogSnapshot {
    QByteArray bytes;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, nanoseconds since 1970
};

// Reads the file whole (failures as ReadLogBytes). A rewrite in place under
// way is waited for.
TLogSnapshot ReadLogSnapshot(const QString& fileName);

// Replaces the file's content by `newBytes`, provided it still holds what
// the snapshot read; otherwise throws ELogFileChanged and writes nothing.
// "Still" is decided by the bytes themselves (a file's modification time
// moves only once per clock tick, so two saves within one tick would look
// alike), under the lock that AppendRecord takes too: a record that another
// running copy saves at the same moment either comes before (the file has
// changed) or waits and lands in the new file.
//
// The new bytes go into a new file in the same folder, which is synced and
// renamed over the old one: a process killed at any moment leaves the old
// file or the new one, whole. The new file keeps the old one's permission
// bits (and its owner where this process may give files away). A link in
// the log's place stays a link, and the file it leads to is the one
// replaced, as appending writes through the link to that file. Where the
// folder takes no new file (another user's folder holding a log that this
// user may write), the bytes go over the old ones in place (see WriteOver)
// while readers wait: a kill then leaves every byte of the old file in it,
// though one line may be cut in two.
//
// Failures as the other operations' (EInOutError, ERefusedFileName).
void RewriteLogFile(const QString& fileName, const TLogSnapshot& snapshot, const QByteArray& newBytes);

// A record to be written: its date and its value text as BmiValueText()
// writes it.
struct TNewRecord {
    QDate date;
    QString valueText;
};

// Record-level edits of a log file's bytes. Lines are counted from 0 as
// LineSpans() and ParseLogContents() count them. A new line ends with CR LF,
// the line end every saved record has, whatever others the file holds; a
// last line without a line end gets one before a line is put after it.
// Index beyond the file: std::out_of_range. Text that Windows-1250 cannot
// hold: EEncodingError.

// The line at `lineIndex` turned into the record; the line keeps its own
// line end (or its lack of one).
QByteArray ReplaceRecordLine(const QByteArray& bytes, qsizetype lineIndex, const TNewRecord& record,
                             const TFormatSettings& fs);
// The same with any text (without a line end) for the line, for an undo that
// puts a line back exactly as it was.
QByteArray ReplaceLine(const QByteArray& bytes, qsizetype lineIndex, const QByteArray& text);

// Without the line at `lineIndex` and its line end.
QByteArray DeleteLine(const QByteArray& bytes, qsizetype lineIndex);

// With `line` as a new line at `lineIndex` (the line count: at the end), for
// an undo of a deletion. `line` may bring its own line end; without one it
// gets CR LF.
QByteArray InsertLine(const QByteArray& bytes, qsizetype lineIndex, const QByteArray& line);

// With the records added in date order, as an import brings them: each goes
// after the last record of its day or an earlier one, just before the next
// record (so that unreadable lines that follow a record stay with it), at
// the end of the file when no later record follows, and before the first
// record when all are later. Records for the same place go in date order,
// those of one day in the order given. `lineIndices`, when given, receives
// the index each new line has in the result, in the order given.
QByteArray InsertRecordLines(const QByteArray& bytes, const std::vector<TNewRecord>& records,
                             const TFormatSettings& fs, std::vector<qsizetype>* lineIndices = nullptr);
