#include "Printing.h"

#include "PosixIo.h"
#include "PrintModuleDigest.h"
#include "SystemError.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString g_override;

enum class TModuleCheck { Missing, Ours, Refused };

// Whether the file at `path` is the module this build made, before anything
// loads it: a FIFO would hold dlopen() forever, a copy cut short kills the
// program inside it (SIGBUS), and a foreign library would run its own code.
// So the file is opened without waiting, must be a regular file, and must
// have the size and the SHA-256 measured when the module was built. `reason`
// names the file and says what is wrong with it.
TModuleCheck CheckModule(const QString& path, QString& reason)
{
    const QByteArray local = QFile::encodeName(path);
    const QString shown = QDir::toNativeSeparators(path);
    struct stat st{};
    if (::stat(local.constData(), &st) != 0) {
        if (errno == ENOENT)
            return TModuleCheck::Missing;
        reason = QStringLiteral("Soubor %1 nelze přečíst: %2.").arg(shown, SystemErrorText(errno));
        return TModuleCheck::Refused;
    }
    const QString notOurs
        = QStringLiteral("Soubor %1 není modul tisku tohoto programu: je poškozený, neúplný nebo cizí.").arg(shown);
    if (!S_ISREG(st.st_mode)) {
        reason = QStringLiteral("Soubor %1 není běžný soubor.").arg(shown);
        return TModuleCheck::Refused;
    }
    if (st.st_size != QUORALIX_PRINT_MODULE_SIZE) {
        reason = notOurs;
        return TModuleCheck::Refused;
    }
    // Opened without blocking all the same: something else may have taken
    // the name since it was looked at.
    int fd = -1;
    qint64 size = 0;
    QByteArray bytes;
    int error = OpenRegularFile(local, O_RDONLY, fd, &size);
    if (error == 0) {
        error = ReadFromStart(fd, size, bytes, QUORALIX_PRINT_MODULE_SIZE);
        CloseFile(fd);
    }
    if (error == EFBIG) {
        reason = notOurs;
        return TModuleCheck::Refused;
    }
    if (error != 0) {
        reason = QStringLiteral("Soubor %1 nelze přečíst: %2.").arg(shown, SystemErrorText(error));
        return TModuleCheck::Refused;
    }
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    if (bytes.size() != QUORALIX_PRINT_MODULE_SIZE || digest != QUORALIX_PRINT_MODULE_SHA256) {
        reason = notOurs;
        return TModuleCheck::Refused;
    }
    return TModuleCheck::Ours;
}

} // namespace

void SetPrintModulePathOverride(const QString& path) { g_override = path; }

QStringList PrintModuleCandidates()
{
    if (!g_override.isEmpty())
        return {g_override};
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(QUORALIX_PRINT_MODULE_NAME);
    return {programDir.filePath(name),
            QDir::cleanPath(programDir.filePath(QStringLiteral(QUORALIX_MODULE_DIR_FROM_BIN "/") + name))};
}

TPrintResult PrintThroughModule(const TPrintRequest& request, QString& error)
{
    // Loaded once and kept: a module's code must stay while anything it
    // made (the toolkit's print plugins among them) may still be in use.
    static TPrintFunction print = nullptr;
    if (!print) {
        QStringList reasons;
        for (const QString& path : PrintModuleCandidates()) {
            QString reason;
            const TModuleCheck check = CheckModule(path, reason);
            if (check == TModuleCheck::Missing)
                continue;
            if (check == TModuleCheck::Refused) {
                reasons << reason;
                continue;
            }
            QLibrary library(path);
            library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
            print = reinterpret_cast<TPrintFunction>(library.resolve(QUORALIX_PRINT_FUNCTION));
            if (print)
                break;
            reasons << library.errorString();
        }
        if (!print) {
            error = QStringLiteral("Tisk není k dispozici: modul %1 se nepodařilo načíst.")
                        .arg(QStringLiteral(QUORALIX_PRINT_MODULE_NAME));
            if (!reasons.isEmpty())
                error += QLatin1Char(' ') + reasons.join(QLatin1Char(' '));
            return prFailed;
        }
    }
    const TPrintResult result = print(request);
    if (result == prFailed)
        error = QStringLiteral("Tisk se nepodařil.");
    return result;
}
