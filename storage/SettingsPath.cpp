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

QString ChooseSettingsPath(const QString& executablePath, bool besideFileExists, bool besideFolderWritable,
                           const QString& xdgConfigHome, const QString& home)
{
    const QString beside = IniPathBesideExecutable(executablePath);
    if (besideFileExists || besideFolderWritable)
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
    const bool exists = besideInfo.exists();
    const QString chosen = ChooseSettingsPath(executable, exists, !exists && CanCreateFileIn(besideInfo.path()),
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
