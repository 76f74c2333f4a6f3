#include "Printing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

QString g_override;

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
            if (!QFileInfo::exists(path))
                continue;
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
