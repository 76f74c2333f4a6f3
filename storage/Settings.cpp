/*
 * Reads and writes the program's settings through the TIniFile that TSettings holds, naming every
 * value by the section and key constants declared beside it. Integer settings pass through the
 * Read and Write helpers, which turn those Latin-1 names into QStrings, and colours are those
 * integers cast. The log registry and the goals share the log file name as key, so unregistering a
 * file drops its goal as well. Goals are stored as text with one decimal and a full stop, and are
 * read back by ParseGoalSetting.
 */
#include "Settings.h"

#include "SettingsPath.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace {

QString Text(const char* latin1) { return QString::fromLatin1(latin1); }

std::int32_t Read(const TIniFile& ini, const TIntegerSetting& setting)
{
    return ini.ReadInteger(Text(setting.section), Text(setting.key), setting.defaultValue);
}

void Write(TIniFile& ini, const TIntegerSetting& setting, std::int32_t value)
{
    ini.WriteInteger(Text(setting.section), Text(setting.key), value);
}

} // namespace

TSettings::TSettings() : m_ini(SettingsFilePath()) { }

TSettings::TSettings(const QString& path) : m_ini(path) { }

// A colour is the low three bytes of whatever 32-bit number the file holds.
TColor TSettings::MainColor() const { return static_cast<TColor>(Read(m_ini, kMainColorSetting)); }
TColor TSettings::TableColor() const { return static_cast<TColor>(Read(m_ini, kTableColorSetting)); }
void TSettings::SetMainColor(TColor color) { Write(m_ini, kMainColorSetting, static_cast<std::int32_t>(color)); }
void TSettings::SetTableColor(TColor color) { Write(m_ini, kTableColorSetting, static_cast<std::int32_t>(color)); }

bool TSettings::AlphabeticalSorting() const
{
    return m_ini.ReadBool(Text(kSortingSetting.section), Text(kSortingSetting.key), kSortingSetting.defaultValue != 0);
}

void TSettings::SetAlphabeticalSorting(bool sorted)
{
    m_ini.WriteBool(Text(kSortingSetting.section), Text(kSortingSetting.key), sorted);
}

bool TSettings::HasLogFiles() const { return m_ini.SectionExists(Text(kRegistrySection)); }

QStringList TSettings::LogFileNames() const { return m_ini.ReadSection(Text(kRegistrySection)); }

void TSettings::RegisterLogFile(const QString& fileName, const QString& firstName, const QString& surname)
{
    m_ini.WriteString(Text(kRegistrySection), fileName, firstName + QLatin1Char(' ') + surname);
}

void TSettings::UnregisterLogFile(const QString& fileName)
{
    m_ini.DeleteKey(Text(kRegistrySection), fileName);
    m_ini.DeleteKey(Text(kGoalSection), fileName);
}

QString GoalSettingText(double goal)
{
    // Rounding to whole tenths first fixes the one decimal: 24.94 gives 249 and "24.9". The sign
    // is taken off and put back because a value between -1 and 0, such as -0.35, gives tenths -4,
    // whose division by ten is 0: the digits read "0.4" and only the added minus makes it "-0.4".
    const long long tenths = std::llround(goal * 10);
    const QString digits
        = QString::number(std::llabs(tenths) / 10) + QLatin1Char('.') + QString::number(std::llabs(tenths) % 10);
    return tenths < 0 ? QLatin1Char('-') + digits : digits;
}

std::optional<double> ParseGoalSetting(const QString& text)
{
    // Optional minus, one to six whole digits, and at most one decimal after a full stop or a
    // comma, with blanks allowed around the number; "24,9" gives 249 tenths and so 24.9.
    static const QRegularExpression form(QStringLiteral("^\\s*(-?)(\\d{1,6})(?:[.,](\\d))?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Whole tenths divided once: exactly the double the decimal text names.
    const int tenths = match.captured(2).toInt() * 10 + (match.capturedLength(3) > 0 ? match.captured(3).toInt() : 0);
    return (match.capturedLength(1) > 0 ? -tenths : tenths) / 10.0;
}

TStoredGoal TSettings::Goal(const QString& fileName) const
{
    // A key that is missing reads as the default, which no goal text is.
    const QString missing = QStringLiteral("?");
    const QString text = m_ini.ReadString(Text(kGoalSection), fileName, missing);
    if (text == missing)
        return {};
    // Blank text is what SetGoal writes for no goal, so it counts as stored, with no value.
    if (text.trimmed().isEmpty())
        return {true, std::nullopt};
    const std::optional<double> goal = ParseGoalSetting(text);
    // Text that does not parse reads the same as a missing key.
    if (!goal)
        return {};
    return {true, goal};
}

void TSettings::SetGoal(const QString& fileName, std::optional<double> goal)
{
    m_ini.WriteString(Text(kGoalSection), fileName, goal ? GoalSettingText(*goal) : QString());
}
