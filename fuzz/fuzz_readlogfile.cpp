// Fuzzes reading a log file, with any bytes as the file.
//
// ReadLogFile must split at CR LF, a lone CR and a lone LF (a final line end
// opening no empty line), decode every line as Qt's own Windows-1250
// converter does, and lose no byte. A record appended afterwards must land
// after the old bytes, which stay as they were.

#include "Encoding.h"
#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "LogFile.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

namespace {

QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            lines.append(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Log files are bare names in the working directory; the fuzzer's own
    // (its corpus and artifact paths are relative to it) comes back after
    // each input.
    const TWorkingDir inScratch(ScratchDir());
    const QString name = QStringLiteral("fuzz.log");
    {
        QFile file(name);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                   "cannot write the file");
    }

    const QStringList lines = ReadLogFile(name);
    const QList<QByteArray> raw = SplitLines(bytes);
    FUZZ_CHECK(lines.size() == raw.size(), "%lld lines read, %lld expected", static_cast<long long>(lines.size()),
               static_cast<long long>(raw.size()));
    qsizetype characters = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QStringDecoder decoder("windows-1250");
        const QString expected = decoder.decode(raw[i]);
        FUZZ_CHECK(lines[i] == expected, "line %lld decoded differently", static_cast<long long>(i));
        characters += lines[i].size();
    }
    // Every byte that is no line end became exactly one character.
    qsizetype lineEnds = 0;
    for (const char c : bytes)
        lineEnds += c == '\r' || c == '\n';
    FUZZ_CHECK(characters == bytes.size() - lineEnds, "%lld characters from %lld bytes",
               static_cast<long long>(characters), static_cast<long long>(bytes.size()));

    const QDate date(2007, 3, 5);
    AppendRecord(name, QStringLiteral("22,9"), TFormatSettings::Czech(), date);
    const QByteArray after = ReadFile(name);
    FUZZ_CHECK(after == bytes + "Datum mereni: 5.3.2007 Namerena hodnota BMI: 22,9\r\n", "append changed old bytes");
    return 0;
}
