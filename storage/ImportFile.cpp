/*
 * Reads a user-chosen import file into memory once stat shows it is a regular file, turning each
 * failure into an EImportError with a Czech reason.
 */
#include "ImportFile.h"

#include "PosixIo.h"
#include "SystemError.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

QByteArray ReadImportFile(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat st{};
    // stat follows links, so a link to a regular file passes this check.
    if (::stat(local.constData(), &st) != 0)
        throw EImportError(SystemErrorText(errno));
    if (S_ISDIR(st.st_mode))
        throw EImportError(SystemErrorText(EISDIR));
    if (!S_ISREG(st.st_mode))
        throw EImportError(QStringLiteral("není to obyčejný soubor, ale zařízení, roura nebo soket"));
    QByteArray bytes;
    // Opened as a regular file only, whatever may have taken its place
    // since the look above.
    if (const int error = ReadWholeFile(local, bytes, kMaxImportFileSize); error != 0) {
        if (error == EFBIG)
            throw EImportError(QStringLiteral("soubor je příliš velký (víc než %1 MB), záznamy takový nemají")
                                   .arg(kMaxImportFileSize >> 20));
        throw EImportError(SystemErrorText(error));
    }
    return bytes;
}
