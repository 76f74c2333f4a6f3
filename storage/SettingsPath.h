#pragma once

#include <QString>

// The executable's path with its extension replaced by ".ini" (appended when
// the name has none).
QString IniPathBesideExecutable(const QString& executablePath);

// The settings file of this run. Tests point it at a file of their own.
QString SettingsFilePath();
void SetSettingsFilePathOverride(const QString& path); // empty: back to the default
