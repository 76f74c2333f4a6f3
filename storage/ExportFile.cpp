#include "ExportFile.h"

#include "PosixIo.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

QString Visible(const QString& path) { return QDir::toNativeSeparators(path); }

// What stands there instead of a regular file, in words; empty for a
// regular file.
QString SpecialKind(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("složka");
    if (S_ISFIFO(mode))
        return QStringLiteral("roura (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("zařízení");
    if (S_ISSOCK(mode))
        return QStringLiteral("soket");
    return QStringLiteral("zvláštní soubor");
}

[[noreturn]] void Refuse(const QString& kind)
{
    throw EExportError(0, QStringLiteral("je to %1, ne běžný soubor").arg(kind));
}

[[noreturn]] void Fail(int error) { throw EExportError(error, SystemErrorText(error)); }

} // namespace

TExportTarget InspectExportTarget(const QString& chosenPath)
{
    const QByteArray local = Local(chosenPath);
    struct stat st{};
    if (::lstat(local.constData(), &st) != 0) {
        if (errno == ENOENT)
            return TExportTarget{chosenPath, false, false};
        Fail(errno);
    }
    if (!S_ISLNK(st.st_mode)) {
        if (const QString kind = SpecialKind(st.st_mode); !kind.isEmpty())
            Refuse(kind);
        return TExportTarget{chosenPath, true, false};
    }

    // A link: the file it leads to is what the user would replace, so that
    // is what is asked about and written.
    char resolved[PATH_MAX];
    if (!::realpath(local.constData(), resolved)) {
        const int error = errno;
        if (error != ENOENT)
            Fail(error);
        char target[PATH_MAX];
        const ssize_t n = ::readlink(local.constData(), target, sizeof target - 1);
        const QString where = n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
        // Following it would make a file somewhere the user never saw.
        throw EExportError(error, QStringLiteral("je to odkaz na %1, který neexistuje").arg(Visible(where)));
    }
    const QString path = QFile::decodeName(resolved);
    if (::stat(resolved, &st) != 0)
        Fail(errno);
    if (const QString kind = SpecialKind(st.st_mode); !kind.isEmpty())
        throw EExportError(0, QStringLiteral("je to odkaz na %1, a to je %2, ne běžný soubor").arg(Visible(path), kind));
    return TExportTarget{path, true, true};
}

void WriteExportFile(const QString& path, const QByteArray& bytes)
{
    // Checked before anything is made: renaming over a FIFO or a device
    // would remove it, and a link is written through to the file it names,
    // as the question before an export names it.
    const TExportTarget target = InspectExportTarget(path);
    const QByteArray local = Local(target.path);
    int old = -1;
    if (target.exists) {
        if (const int error = OpenRegularFile(local, O_RDONLY, old); error != 0 && error != ENOENT)
            Fail(error);
    }
    const TFileCloser closeOld(old);
    // The same replacement as the settings file's: written beside the old
    // file, synced, renamed over it, with the old file's permission bits.
    const int error = ReplaceFile(local, bytes, old);
    if (error == 0)
        return;
    const QString folder = QFileInfo(target.path).absolutePath();
    if (error == EACCES || error == EPERM)
        throw EExportError(error, QStringLiteral("do složky %1 nelze ukládat nové soubory (%2)")
                                      .arg(Visible(folder), SystemErrorText(error)));
    if (error == ENOENT)
        throw EExportError(error, QStringLiteral("složka %1 neexistuje").arg(Visible(folder)));
    Fail(error);
}
