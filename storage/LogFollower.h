#pragma once

#include "FormatSettings.h"
#include "LogFormat.h"

#include <QByteArray>
#include <QString>

// Windows that show a log file read it again each time the user comes back
// to them. What they keep of it, instead of its bytes, is a mark: how many
// bytes they read and a hash of them. Reading the file again piece by piece
// then tells whether it is unchanged, has only grown, or changed otherwise,
// with no more than a piece of it in memory at a time. Failures are those
// of ReadLogBytes().

struct TLogReadMark {
    qint64 size = -1; // -1: nothing read
    quint64 hash = 0; // of those bytes; valid within one run of the program

    friend bool operator==(const TLogReadMark&, const TLogReadMark&) = default;
};

TLogReadMark MarkOf(const QByteArray& bytes);

// Whether the log file holds exactly the bytes the mark was made of. A file
// of another size is not read at all.
bool LogFileMatches(const QString& fileName, const TLogReadMark& mark);

// A log file's contents, kept up to date with the file. Refresh() reads
// nothing into the contents when the file is unchanged; when it only grew,
// only what it gained (from the start of its last line, which may have
// gone on); the whole file only when it changed otherwise. The file's bytes
// are never held at once: the contents and the mark of the bytes they came
// from are all it keeps.
class TLogFollower {
public:
    // Brings the contents up to date with the file of that name; a name
    // other than the last one's is read anew. True when the contents
    // changed. A failure leaves them empty, and the next call reads anew.
    bool Refresh(const QString& fileName, const TFormatSettings& fs);
    // Forgets the file: the next Refresh() reads anew.
    void Clear();

    const QString& FileName() const { return m_fileName; }
    const TLogContents& Contents() const { return m_contents; }
    const TLogReadMark& Mark() const { return m_mark; }
    // How many of the file's bytes the last Refresh() parsed: none when the
    // file was unchanged.
    qint64 BytesParsed() const { return m_parsed; }

private:
    enum class TCompared { Unchanged, Grown, Other };
    TCompared ReadOn(int fd, const TFormatSettings& fs);
    void ReadAnew(int fd, const TFormatSettings& fs);

    QString m_fileName;
    TLogContents m_contents;
    TLogParser m_parser;
    TLogReadMark m_mark;
    qint64 m_parsed = 0;
};
