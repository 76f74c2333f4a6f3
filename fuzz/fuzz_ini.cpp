// Fuzzes the settings file store with any bytes as the settings file.
//
// Input: control bytes, a NUL byte, then the file's bytes. Without a NUL the
// whole input is the file and only reads are checked. The control bytes are a
// flags byte followed by section, key and value separated by 0x01, all
// Windows-1250. Flags: bit 0 deletes the key instead of writing it, bit 1
// leaves the file out (a fresh install). A name given as 0x02 and one more
// byte stands for an existing section (or a key of that section) by number,
// so that the fuzzer reaches entries whose names only match without case.
//
// Every read is compared with a reading of the dialect written here apart
// from the store; a write or delete must change exactly the one line the
// dialect says (or add the one section), leave every other line byte for
// byte, read back as written after trimming and unquoting, and leave nothing
// beside the file.

#include "Encoding.h"
#include "Errors.h"
#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <optional>

namespace {

struct Line {
    QByteArray text;
    QByteArray end; // CR LF, CR, LF, or empty for a last line without one
    bool operator==(const Line&) const = default;
};

QList<Line> SplitLines(const QByteArray& bytes)
{
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const qsizetype endLength = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        lines.append({bytes.mid(start, i - start), bytes.mid(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append({bytes.mid(start), QByteArray()});
    return lines;
}

QByteArray Join(const QList<Line>& lines)
{
    QByteArray bytes;
    for (const Line& line : lines)
        bytes += line.text + line.end;
    return bytes;
}

QByteArray Trim(const QByteArray& bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && (bytes[from] == ' ' || bytes[from] == '\t'))
        ++from;
    while (to > from && (bytes[to - 1] == ' ' || bytes[to - 1] == '\t'))
        --to;
    return bytes.mid(from, to - from);
}

QByteArray Unquote(const QByteArray& bytes)
{
    if (bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') && bytes.back() == bytes.front())
        return bytes.mid(1, bytes.size() - 2);
    return bytes;
}

bool SameName(const QString& a, const QString& b)
{
    return a.toCaseFolded() == b.toCaseFolded();
}

QString Visible(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        out += u < 0x20 || u >= 0x7f ? QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0')) : QString(QChar(u));
    }
    return out;
}

// The file as the dialect reads it.
struct Model {
    struct Entry {
        QByteArray rawKey;
        QString key;
        QString value;
        qsizetype line;
    };
    struct Section {
        QString name;
        qsizetype header;
        qsizetype end; // one past the section's last line
        QList<Entry> entries;
    };

    QList<Line> lines;
    QList<Section> sections; // in file order, later duplicates included

    explicit Model(const QByteArray& bytes) : lines(SplitLines(bytes))
    {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray text = Trim(lines[i].text);
            if (text.startsWith('[')) {
                const qsizetype close = text.indexOf(']');
                const QByteArray name = close < 0 ? text.mid(1) : text.mid(1, close - 1);
                if (!sections.isEmpty())
                    sections.last().end = i;
                sections.append({DecodeCp1250(Trim(name)), i, lines.size(), {}});
            } else if (!text.isEmpty() && !text.startsWith(';') && text.contains('=') && !sections.isEmpty()) {
                const qsizetype eq = text.indexOf('=');
                const QByteArray key = Trim(text.left(eq));
                sections.last().entries.append(
                    {key, DecodeCp1250(key), DecodeCp1250(Unquote(Trim(text.mid(eq + 1)))), i});
            }
        }
    }

    const Section* FindSection(const QString& name) const
    {
        for (const Section& section : sections)
            if (SameName(section.name, name))
                return &section;
        return nullptr;
    }

    static const Entry* FindKey(const Section* section, const QString& key)
    {
        if (!section)
            return nullptr;
        for (const Entry& entry : section->entries)
            if (SameName(entry.key, key))
                return &entry;
        return nullptr;
    }
};

// The integer grammar: blanks, a sign, then decimal digits within 32 bits or
// one to eight hexadecimal digits after "0x", "0X", "$", "x" or "X".
std::optional<std::int32_t> ReadInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    QString rest = text.mid(i);
    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.front() == u'-';
        rest.remove(0, 1);
    }
    for (const QString& prefix : {QStringLiteral("0x"), QStringLiteral("0X"), QStringLiteral("$"), QStringLiteral("x"),
                                 QStringLiteral("X")}) {
        if (!rest.startsWith(prefix))
            continue;
        const QString digits = rest.mid(prefix.size());
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (const QChar c : digits)
            if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
                return std::nullopt;
        const std::uint32_t bits = digits.toUInt(nullptr, 16);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    if (rest.isEmpty())
        return std::nullopt;
    for (const QChar c : rest)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong magnitude = rest.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const qlonglong value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Every read the store offers, on every section and key the file holds,
// agrees with the model.
void CheckReads(const QString& path, const Model& model, const QByteArray& bytes)
{
    const TIniFile ini(path);
    const QString missing = QStringLiteral("\x01missing");
    for (const Model::Section& listedSection : model.sections) {
        const QString& name = listedSection.name;
        const Model::Section* section = model.FindSection(name);
        QStringList keys;
        for (const Model::Entry& entry : section->entries)
            keys.append(entry.key);
        const QStringList listed = ini.ReadSection(name);
        FUZZ_CHECK(listed == keys, "[%s] lists %s, expected %s in \"%s\"", qPrintable(name),
                   qPrintable(listed.join(u'|')), qPrintable(keys.join(u'|')), qPrintable(Visible(bytes)));
        FUZZ_CHECK(ini.SectionExists(name) == !keys.isEmpty(), "[%s] exists wrongly in \"%s\"", qPrintable(name),
                   qPrintable(Visible(bytes)));
        for (const Model::Entry& listedEntry : section->entries) {
            const QString& key = listedEntry.key;
            const Model::Entry* entry = Model::FindKey(section, key);
            const QString value = ini.ReadString(section->name, key, missing);
            FUZZ_CHECK(value == entry->value, "[%s] %s reads \"%s\", expected \"%s\" in \"%s\"",
                       qPrintable(section->name), qPrintable(key), qPrintable(value), qPrintable(entry->value),
                       qPrintable(Visible(bytes)));
            const std::int32_t fallback = -123456789;
            const std::int32_t number = ini.ReadInteger(section->name, key, fallback);
            FUZZ_CHECK(number == ReadInteger(entry->value).value_or(fallback), "[%s] %s: integer %d of \"%s\"",
                       qPrintable(section->name), qPrintable(key), number, qPrintable(entry->value));
        }
    }
}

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

// Whether the dialect reads a write of these back as written.
bool Storable(const QString& section, const QString& key, const QString& value)
{
    const auto breaks = [](const QString& t) { return t.contains(u'\r') || t.contains(u'\n'); };
    const auto tabAtEnd = [](const QString& t) { return t.startsWith(u'\t') || t.endsWith(u'\t'); };
    return !breaks(section) && !section.contains(u']') && !tabAtEnd(section) && !breaks(key) && !key.contains(u'=')
           && !key.startsWith(u'[') && !key.startsWith(u';') && !tabAtEnd(key) && !breaks(value);
}

bool Representable(const QString& text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return false;
    QStringEncoder encoder("windows-1250");
    (void)encoder.encode(text);
    return !encoder.hasError();
}

// The file after writing the key, as the dialect's rules for a write say.
QList<Line> ExpectedAfterWrite(const Model& model, const QString& section, const QString& key, const QByteArray& value)
{
    QList<Line> lines = model.lines;
    const Model::Section* found = model.FindSection(section);
    const QByteArray rawKey = EncodeCp1250(key);
    if (!found) {
        if (!lines.isEmpty() && lines.last().end.isEmpty())
            lines.last().end = "\r\n";
        lines.append({'[' + EncodeCp1250(section) + ']', "\r\n"});
        lines.append({rawKey + '=' + value, "\r\n"});
    } else if (const Model::Entry* entry = Model::FindKey(found, key)) {
        lines[entry->line] = {entry->rawKey + '=' + value, "\r\n"};
    } else {
        qsizetype anchor = found->header;
        for (qsizetype i = found->header + 1; i < found->end; ++i) {
            const QByteArray text = Trim(lines[i].text);
            if (!text.isEmpty() && !text.startsWith(';'))
                anchor = i;
        }
        if (lines[anchor].end.isEmpty())
            lines[anchor].end = "\r\n";
        lines.insert(anchor + 1, {rawKey + '=' + value, "\r\n"});
    }
    return lines;
}

QString FieldName(const QByteArray& field, const QStringList& choices)
{
    if (field.size() == 2 && field[0] == '\x02' && !choices.isEmpty())
        return choices[static_cast<unsigned char>(field[1]) % choices.size()];
    return DecodeCp1250(field);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArray control = nul < 0 ? QByteArray() : input.left(nul);
    const char flags = control.isEmpty() ? 0 : control[0];
    const bool deleting = flags & 1;
    const bool noFile = nul >= 0 && (flags & 2);
    const QByteArray before = noFile ? QByteArray() : nul < 0 ? input : input.mid(nul + 1);

    const QString path = ScratchDir() + QStringLiteral("/Quoralix.ini");
    QFile::remove(path);
    if (!noFile) {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(before) == before.size(), "cannot write the file");
    }
    const Model model(before);
    CheckReads(path, model, before);
    if (nul < 0)
        return 0;

    const QList<QByteArray> fields = control.mid(1).split('\x01');
    QStringList sectionNames;
    for (const Model::Section& section : model.sections)
        sectionNames.append(section.name);
    const QString section = FieldName(fields.value(0), sectionNames);
    QStringList keyNames;
    if (const Model::Section* found = model.FindSection(TrimSpaces(section)))
        for (const Model::Entry& entry : found->entries)
            keyNames.append(entry.key);
    const QString key = FieldName(fields.value(1), keyNames);
    const QString value = DecodeCp1250(fields.value(2));
    const QString sectionName = TrimSpaces(section);
    const QString keyName = TrimSpaces(key);

    TIniFile ini(path);
    QList<Line> expectedLines = model.lines;
    if (deleting) {
        ini.DeleteKey(section, key);
        if (const Model::Entry* entry = Model::FindKey(model.FindSection(sectionName), keyName)) {
            // The line goes; where that would join the lone CR before it
            // with the LF of an empty line after it, the line before gets
            // a CR LF instead, so that the empty line stays a line.
            const qsizetype at = entry->line;
            if (at > 0 && expectedLines[at - 1].end == "\r" && at + 1 < expectedLines.size()
                && expectedLines[at + 1].text.isEmpty() && expectedLines[at + 1].end == "\n")
                expectedLines[at - 1].end = "\r\n";
            expectedLines.removeAt(at);
        }
    } else {
        const bool storable = Storable(sectionName, keyName, value);
        const bool representable = Representable(sectionName) && Representable(keyName) && Representable(value);
        int failure = 0;
        try {
            ini.WriteString(section, key, value);
        } catch (const EIniFileException&) {
            failure = 1;
        } catch (const EEncodingError&) {
            failure = 2;
        }
        const int expectedFailure = !storable ? 1 : !representable ? 2 : 0;
        FUZZ_CHECK(failure == expectedFailure, "write [%s] %s=%s: failure %d, expected %d", qPrintable(section),
                   qPrintable(key), qPrintable(value), failure, expectedFailure);
        if (!failure)
            expectedLines = ExpectedAfterWrite(model, sectionName, keyName, EncodeCp1250(value));
    }

    const QByteArray expected = Join(expectedLines);
    const QByteArray after = ReadFile(path);
    FUZZ_CHECK(after == expected, "%s [%s] %s=%s\n  before \"%s\"\n  after  \"%s\"\n  expected \"%s\"",
               deleting ? "delete" : "write", qPrintable(section), qPrintable(key), qPrintable(value),
               qPrintable(Visible(before)), qPrintable(Visible(after)), qPrintable(Visible(expected)));
    // Bytes alone are not enough: a line end put next to another one can
    // join two lines into one, and then a line the change did not touch
    // is gone although every byte of it is still there.
    if (after != before) {
        const Model changed(after);
        FUZZ_CHECK(changed.lines == expectedLines, "\"%s\" became \"%s\": lines run together",
                   qPrintable(Visible(before)), qPrintable(Visible(after)));
        CheckReads(path, changed, after);
        if (!deleting) {
            const QString back = ini.ReadString(sectionName, keyName, QStringLiteral("\x01missing"));
            FUZZ_CHECK(back == DecodeCp1250(Unquote(Trim(EncodeCp1250(value)))), "[%s] %s written \"%s\", reads \"%s\"",
                       qPrintable(sectionName), qPrintable(keyName), qPrintable(value), qPrintable(back));
        }
    }
    const QStringList beside = QDir(ScratchDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList expectedBeside = QFile::exists(path) ? QStringList{QStringLiteral("Quoralix.ini")} : QStringList{};
    FUZZ_CHECK(beside == expectedBeside, "left beside the file: %s", qPrintable(beside.join(u' ')));
    return 0;
}
