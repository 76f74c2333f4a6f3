#pragma once

#include "Color.h"
#include "IniFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the settings file holds, and what the windows do with it. The file's
// sections and keys are named here and nowhere else.
//
// | section              | key                | value                      | default when missing |
// |----------------------|--------------------|----------------------------|----------------------|
// | "Hlavni formular"    | "Primarni barva"   | main window colour (TColor)| clMainDefault        |
// | "Hlavni formular"    | "Sekundarni barva" | table group colour         | clTableDefault       |
// | "Nastaveni programu" | "Abecedni razeni"  | sort the file list: 1 or 0 | 0                    |
// | "Soubory"            | each log file name | "<first name> <surname>"   | no entries           |
// | "Cile"               | each log file name | BMI goal ("24.9"), or empty for none chosen | the window proposes one |
//
// The registry's values are for a person reading the file; the program only
// ever reads its keys, in file order. A goal is written with a full stop
// whatever the locale, so that the file means the same under every one; a
// copy of the program that does not know the section leaves it alone.
struct TIntegerSetting {
    const char* section;
    const char* key;
    std::int32_t defaultValue;
};

inline constexpr TIntegerSetting kMainColorSetting{"Hlavni formular", "Primarni barva", static_cast<std::int32_t>(clMainDefault)};
inline constexpr TIntegerSetting kTableColorSetting{"Hlavni formular", "Sekundarni barva", static_cast<std::int32_t>(clTableDefault)};
inline constexpr TIntegerSetting kSortingSetting{"Nastaveni programu", "Abecedni razeni", 0};
inline constexpr const char* kRegistrySection = "Soubory";
inline constexpr const char* kGoalSection = "Cile";

// A person's BMI goal as the settings file holds it.
struct TStoredGoal {
    bool stored = false;         // false: none written, or none readable
    std::optional<double> goal;  // when stored: the goal with one decimal, or nothing for "no goal"
};

// The text a goal is stored as ("24.9"), and its reading: digits with at
// most one decimal after a full stop or a comma, blanks around; nothing for
// any other text.
QString GoalSettingText(double goal);
std::optional<double> ParseGoalSetting(const QString& text);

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
    // A name that is not registered is no error. The file's goal goes too.
    void UnregisterLogFile(const QString& fileName);

    // The goal kept for a log file, matched without regard to case.
    TStoredGoal Goal(const QString& fileName) const;
    // Stores the goal, rounded to one decimal, or "no goal" for nothing.
    void SetGoal(const QString& fileName, std::optional<double> goal);

private:
    TIniFile m_ini;
};
