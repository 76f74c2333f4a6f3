#pragma once

#include <QString>

// The executable's path with its extension replaced by ".ini" (appended when
// the name has none).
QString IniPathBesideExecutable(const QString& executablePath);

// The settings file of this run. Tests point it at a file of their own.
QString SettingsFilePath();
void SetSettingsFilePathOverride(const QString& path); // empty: back to the default

// Where the settings file of the executable lives: beside it when the file is
// already there or the folder takes new files; otherwise, for an install into
// a system folder, in the user's configuration folder ($XDG_CONFIG_HOME, or
// ~/.config when that is unset, empty or relative) under "Quoralix", with the
// same file name. Pure: the caller probes the file system.
QString ChooseSettingsPath(const QString& executablePath, bool besideFileExists, bool besideFolderWritable,
                           const QString& xdgConfigHome, const QString& home);

// Whether a new file can really be created in the folder. Asking for the
// permission bits is not enough: root may write whatever they say.
bool CanCreateFileIn(const QString& folder);
