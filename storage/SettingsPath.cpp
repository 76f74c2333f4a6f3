#include "SettingsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

QString& PathOverride()
{
    static QString path;
    return path;
}

// The bin folder of the prefix the build was configured for, such as
// /usr/local/bin. An install may still choose another prefix (cmake --install
// --prefix, or the package's /usr), which is why the system's own program
// folders count as well.
#ifndef QUORALIX_INSTALL_BINDIR
#define QUORALIX_INSTALL_BINDIR ""
#endif

// The program does not move while it runs: its folder is looked at once.
bool RunsInstalled(const QString& folder)
{
    static const bool installed = [&folder] {
        const QString binDir = QStringLiteral(QUORALIX_INSTALL_BINDIR);
        // The program's own path has its links resolved; the prefix may
        // name a link (/usr/local pointing elsewhere, say).
        const QString resolvedBinDir = QFileInfo(binDir).canonicalFilePath();
        const bool ownedByRoot = QFileInfo(folder).ownerId() == 0;
        return IsInstalledProgramFolder(folder, ownedByRoot, binDir)
               || (!resolvedBinDir.isEmpty() && IsInstalledProgramFolder(folder, ownedByRoot, resolvedBinDir));
    }();
    return installed;
}

} // namespace

QString IniPathBesideExecutable(const QString& executablePath)
{
    // Only the file name can have an extension; a dot in a folder name is
    // part of the folder. A leading dot marks a hidden file, not an extension.
    const qsizetype slash = executablePath.lastIndexOf(u'/');
    const qsizetype dot = executablePath.lastIndexOf(u'.');
    if (dot > slash + 1)
        return executablePath.left(dot) + QStringLiteral(".ini");
    return executablePath + QStringLiteral(".ini");
}

bool IsInstalledProgramFolder(const QString& folder, bool folderOwnedByRoot, const QString& installBinDir)
{
    const QString clean = QDir::cleanPath(folder);
    // Wherever the build was meant to go, a prefix of one user's own (such as
    // ~/.local) included: an installed copy, even though its folder may take
    // new files.
    if (QDir::isAbsolutePath(installBinDir) && clean == QDir::cleanPath(installBinDir))
        return true;
    // Where the system's packages and `cmake --install` or `make install`
    // put programs. Whoever may write there (root may write anywhere), the
    // program there is everybody's, and so are not its settings.
    static const char* const systemProgramFolders[] = {"/usr/bin",       "/usr/sbin",       "/usr/games",
                                                       "/usr/local/bin", "/usr/local/sbin", "/usr/local/games",
                                                       "/bin",           "/sbin"};
    for (const char* system : systemProgramFolders) {
        if (clean == QLatin1String(system))
            return true;
    }
    // Add-on packages unpack into /opt as root. A folder there that a user
    // owns is that user's own copy, which keeps its settings beside it.
    return clean.startsWith(QLatin1String("/opt/")) && folderOwnedByRoot;
}

QString ChooseSettingsPath(const QString& executablePath, bool installed, bool besideFileExists,
                           bool besideFolderWritable, const QString& xdgConfigHome, const QString& home)
{
    const QString beside = IniPathBesideExecutable(executablePath);
    // An installed copy ignores a file beside it too: only root could have
    // put it there, and every other user would read root's registry and fail
    // to write it.
    if (!installed && (besideFileExists || besideFolderWritable))
        return beside;
    // XDG has a relative value ignored, as if it were unset.
    QString configHome = xdgConfigHome;
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = home + QStringLiteral("/.config");
    while (configHome.size() > 1 && configHome.endsWith(u'/'))
        configHome.chop(1);
    return configHome + QStringLiteral("/Quoralix/") + QFileInfo(beside).fileName();
}

bool CanCreateFileIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.quoralix-probe-XXXXXX"));
    return probe.open();
}

QString SettingsFilePath()
{
    if (!PathOverride().isEmpty())
        return PathOverride();
    const QString executable = QCoreApplication::applicationFilePath();
    const QString beside = IniPathBesideExecutable(executable);
    const QFileInfo besideInfo(beside);
    const bool installed = RunsInstalled(besideInfo.path());
    const bool exists = !installed && besideInfo.exists();
    const bool writable = !installed && !exists && CanCreateFileIn(besideInfo.path());
    const QString chosen = ChooseSettingsPath(executable, installed, exists, writable,
                                              qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
    // The configuration folder may not exist yet; a write into a missing
    // folder would fail. If it cannot be made, the first write says so.
    if (chosen != beside)
        QDir().mkpath(QFileInfo(chosen).path());
    return chosen;
}

void SetSettingsFilePathOverride(const QString& path)
{
    PathOverride() = path;
}
