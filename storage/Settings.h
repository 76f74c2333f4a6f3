#pragma once

#include "Color.h"
#include "IniFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// What the settings file holds, and what the windows do with it. The file's
// sections and keys are named here and nowhere else.
//
// | section              | key                | value                      | default when missing |
// |----------------------|--------------------|----------------------------|----------------------|
// | "Hlavni formular"    | "Primarni barva"   | main window colour (TColor)| clMainDefault        |
// | "Hlavni formular"    | "Sekundarni barva" | table group colour         | clTableDefault       |
// | "Nastaveni programu" | "Abecedni razeni"  | sort the file list: 1 or 0 | 0                    |
// | "Soubory"            | each log file name | "<first name> <surname>"   | no entries           |
//
// The registry's values are for a person reading the file; the program only
// ever reads its keys, in file order.
struct TIntegerSetting {
    const char* section;
    const char* key;
    std::int32_t defaultValue;
};

inline constexpr TIntegerSetting kMainColorSetting{"Hlavni formular", "Primarni barva", static_cast<std::int32_t>(clMainDefault)};
inline constexpr TIntegerSetting kTableColorSetting{"Hlavni formular", "Sekundarni barva", static_cast<std::int32_t>(clTableDefault)};
inline constexpr TIntegerSetting kSortingSetting{"Nastaveni programu", "Abecedni razeni", 0};
inline constexpr const char* kRegistrySection = "Soubory";

// The settings file of this run, or of the path given. Nothing is cached:
// every call opens the file, so edits by hand or by a second copy are seen
// at once. Reads never fail; writes throw EIniFileException.
class TSettings {
public:
    TSettings();
    explicit TSettings(const QString& path);

    const QString& FileName() const { return m_ini.FileName(); }

    TColor MainColor() const;
    TColor TableColor() const;
    void SetMainColor(TColor color);
    void SetTableColor(TColor color);

    bool AlphabeticalSorting() const;
    void SetAlphabeticalSorting(bool sorted);

    // Whether the registry holds at least one log file.
    bool HasLogFiles() const;
    // The registered log file names, in file order.
    QStringList LogFileNames() const;
    // Adds the entry, or rewrites the value of one whose name matches
    // without regard to case.
    void RegisterLogFile(const QString& fileName, const QString& firstName, const QString& surname);
    // A name that is not registered is no error.
    void UnregisterLogFile(const QString& fileName);

private:
    TIniFile m_ini;
};
