#pragma once

#include <QString>

// The executable's path with its extension replaced by ".ini" (appended when
// the name has none).
QString IniPathBesideExecutable(const QString& executablePath);

// The settings file of this run. Tests point it at a file of their own.
QString SettingsFilePath();
void SetSettingsFilePathOverride(const QString& path); // empty: back to the default

// Whether a program in `folder` is an installed copy, shared by every user of
// the machine: the folder is one of the system's program folders (/usr/bin,
// /usr/local/bin, /bin, …), a folder under /opt that belongs to root, or
// `installBinDir`, the bin folder of the install prefix the program was built
// for. Pure: the caller tells who owns the folder.
bool IsInstalledProgramFolder(const QString& folder, bool folderOwnedByRoot, const QString& installBinDir);

// Where the settings file of the executable lives. An installed copy keeps it
// in the user's configuration folder ($XDG_CONFIG_HOME, or ~/.config when
// that is unset, empty or relative) under "Quoralix", with the same file name,
// for every user, root included. A copy run from its own folder keeps it
// beside itself when the file is already there or the folder takes new
// files, and in the configuration folder otherwise. Pure: the caller probes
// the file system.
QString ChooseSettingsPath(const QString& executablePath, bool installed, bool besideFileExists,
                           bool besideFolderWritable, const QString& xdgConfigHome, const QString& home);

// Whether a new file can really be created in the folder. Asking for the
// permission bits is not enough: root may write whatever they say.
bool CanCreateFileIn(const QString& folder);
