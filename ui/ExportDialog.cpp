/*
 * Runs an export from the save dialog to the box that reports the outcome. RunExport sets up a
 * QFileDialog from the request, asks InspectExportTarget what the chosen name leads to, and asks
 * before replacing an existing file. It then calls `write` with the resolved path. Any
 * std::exception thrown while inspecting or writing ends in an error box built from
 * request.failure; otherwise request.success is shown.
 */
#include "ExportDialog.h"

#include "ExportFile.h"
#include "Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>

#include <exception>

namespace {

// When the chosen name is a link, the question names both the link and the existing file behind
// it, which is the one that would be replaced.
QString ReplaceQuestion(const QString& chosen, const TExportTarget& target)
{
    if (target.throughLink)
        return QStringLiteral("%1 je odkaz na soubor %2, který již existuje. Chcete soubor %2 nahradit?")
            .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(target.path));
    return QStringLiteral("Soubor %1 již existuje. Chcete jej nahradit?").arg(QDir::toNativeSeparators(target.path));
}

} // namespace

void RunExport(QWidget* parent, const TExportRequest& request, const std::function<void(const QString& path)>& write)
{
    QFileDialog dialog(parent, request.dialogTitle);
    dialog.setObjectName(request.dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog's own question would name the link, not the file behind it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(request.nameFilter);
    dialog.setDefaultSuffix(request.suffix);
    dialog.setDirectory(QDir::current());
    dialog.selectFile(request.suggested);
    // Only the toolkit's own dialog has a layout that can hold the extra widget. It goes in a new
    // full-width row below the last one; without a grid it is only reparented, so the dialog still
    // owns it.
    if (request.extra) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(request.extra, grid->rowCount(), 0, 1, grid->columnCount());
        else
            request.extra->setParent(&dialog);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();

    QString path = chosen;
    try {
        const TExportTarget target = InspectExportTarget(chosen);
        if (target.exists && !ConfirmBox(ReplaceQuestion(chosen, target)))
            return;
        path = target.path;
        write(path);
    } catch (const std::exception& e) {
        QString reason = QString::fromUtf8(e.what());
        // The reason fills the failure text's "%2" as a clause, so it is made to end with a full
        // stop.
        if (!reason.endsWith(QLatin1Char('.')))
            reason += QLatin1Char('.');
        ShowErrorBox(request.failure.arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    ShowInformationBox(request.success.arg(QDir::toNativeSeparators(path)));
}
