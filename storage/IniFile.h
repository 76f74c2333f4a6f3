#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The settings file in the Windows private-profile INI dialect. Every call
// opens the file by its path, does its work and lets the file go: nothing is
// cached, so edits by hand or by a second running copy are seen at once.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    // Missing file, section or key: the default.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    std::int32_t ReadInteger(const QString& section, const QString& key, std::int32_t defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Throw EIniFileException ("Unable to write to <path>") when the file
    // cannot be written, EEncodingError when a text has no Windows-1250 form,
    // and EIniFileException, writing nothing, for a name or value that
    // would not read back as written: a line break anywhere, "]" in the
    // section, "=" in the key or "[" or ";" at its start, a tab at either
    // end of a name.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, std::int32_t value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // The keys of the section in file order, duplicates included.
    QStringList ReadSection(const QString& section) const;
    // True when the section holds at least one key.
    bool SectionExists(const QString& section) const;
    // A missing key, section or file is no error.
    void DeleteKey(const QString& section, const QString& key);

private:
    QString m_fileName;
};

// The integer grammar of the settings file: optional blanks, one sign, then
// decimal digits or hexadecimal after "$", "x", "X", "0x" or "0X".
bool TryParseIniInteger(const QString& text, std::int32_t& value);
