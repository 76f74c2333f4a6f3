#include "Settings.h"

#include "SettingsPath.h"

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

void TSettings::UnregisterLogFile(const QString& fileName) { m_ini.DeleteKey(Text(kRegistrySection), fileName); }
