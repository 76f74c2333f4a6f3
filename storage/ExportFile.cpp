#include "ExportFile.h"

#include "PosixIo.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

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

// A regular file there, or nothing; anything else is refused.
bool RegularOrNothing(const QByteArray& local)
{
    struct stat st{};
    if (::lstat(local.constData(), &st) != 0) {
        if (errno == ENOENT)
            return false;
        Fail(errno);
    }
    // A link is replaced as a name, which harms nothing it leads to.
    if (S_ISLNK(st.st_mode))
        return true;
    if (const QString kind = SpecialKind(st.st_mode); !kind.isEmpty())
        Refuse(kind);
    return true;
}

// Removes the unfinished file whatever ends the write.
struct TTemporary {
    QByteArray path;
    int fd = -1;
    bool renamed = false;
    ~TTemporary()
    {
        if (fd >= 0)
            CloseFile(fd);
        if (!renamed && !path.isEmpty())
            ::unlink(path.constData());
    }
};

void CreateBeside(const QString& folder, TTemporary& temporary)
{
    // A name of fixed length: the target's own name may be as long as a
    // name can be, with no room left for a suffix.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".quoralix-%1.tmp")
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QByteArray path = Local(QDir(folder).filePath(name));
        // 0666: what the umask leaves is what a new file of the user's gets.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary.path = path;
            temporary.fd = fd;
            return;
        }
        const int error = errno;
        if (error == EEXIST || error == EINTR)
            continue;
        if (error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT)
            throw EExportError(error, QStringLiteral("do složky %1 nelze ukládat nové soubory (%2)")
                                          .arg(Visible(folder), SystemErrorText(error)));
        if (error == ENOENT)
            throw EExportError(error, QStringLiteral("složka %1 neexistuje").arg(Visible(folder)));
        Fail(error);
    }
    Fail(EEXIST);
}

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
    const QByteArray local = Local(path);
    // Checked before anything is made, and again just before the rename:
    // renaming over a FIFO or a device would remove it.
    const bool replacing = RegularOrNothing(local);
    struct stat old{};
    const bool keepMode = replacing && ::stat(local.constData(), &old) == 0 && S_ISREG(old.st_mode);

    const QString folder = QFileInfo(path).absolutePath();
    TTemporary temporary;
    CreateBeside(folder, temporary);
    if (keepMode) {
        // Only where the user may keep them (root, or a group of the user's);
        // the file is the user's otherwise, as any file the user writes.
        [[maybe_unused]] const int owned = ::fchown(temporary.fd, old.st_uid, old.st_gid);
        ::fchmod(temporary.fd, old.st_mode & 0777);
    }
    if (const int error = WriteAll(temporary.fd, bytes.constData(), bytes.size()); error != 0)
        Fail(error);
    // On disk before it takes the name: a crash then leaves the old file or
    // the whole new one, never an empty one.
    while (::fsync(temporary.fd) != 0)
        if (errno != EINTR)
            Fail(errno);
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (const int error = CloseFile(fd); error != 0)
        Fail(error);

    RegularOrNothing(local);
    if (::rename(temporary.path.constData(), local.constData()) != 0)
        Fail(errno);
    temporary.renamed = true;

    // The new name on disk as well; the file is whole either way, so a
    // folder that cannot be synced is no failure of the export.
    const int dir = ::open(Local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        CloseFile(dir);
    }
}
