#pragma once

#include <QString>

#include <functional>

class QWidget;

// An export the user starts: what the save dialog shows and what the boxes
// that report the outcome say.
struct TExportRequest {
    QString dialogTitle;  // "Uložit PDF"
    QString dialogName;   // the dialog's object name
    QString nameFilter;   // "Dokument PDF (*.pdf)"
    QString suffix;       // added to a name typed without one
    QString suggested;    // the path the dialog starts with
    QString failure;      // "%1" the file, "%2" the reason (a clause)
    QString success;      // "%1" the file
    // A choice of the export's own (a check box), shown below the dialog's
    // controls; the dialog is then the toolkit's own, which takes it, and
    // owns it while the export runs. May be null.
    QWidget* extra = nullptr;
};

// Runs the export: the save dialog; when the chosen name holds a file, the
// question whether to replace it, naming the file that would really be
// replaced (the one a symbolic link leads to); then `write` with the path to
// write (the link resolved), which throws what it cannot do; and a box with
// the outcome. A FIFO, a device, a folder or a socket chosen as the target,
// or a link to nothing, is refused at once, with nothing opened.
void RunExport(QWidget* parent, const TExportRequest& request, const std::function<void(const QString& path)>& write);
