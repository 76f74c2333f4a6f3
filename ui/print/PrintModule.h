#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// Printing goes through the toolkit's print support, a library the program
// does not load until someone prints: linked into the program it would be
// loaded at every start. The module holds the print dialog and the printer;
// what is printed is painted by the program through `paint`.

struct TPrintRequest {
    QWidget* parent = nullptr;
    QString documentName;
    QPageLayout pageLayout;
    int pageCount = 1;
    // Shown as tabs among the dialog's options (their window titles name
    // the tabs); the dialog takes them over and deletes them when it goes,
    // after `paint` has run.
    QList<QWidget*> optionTabs;
    // Paints the pages from `first` to `last` (1-based, inclusive) on the
    // printer; false when painting could not begin.
    std::function<bool(QPagedPaintDevice& device, int first, int last)> paint;
};

enum TPrintResult { prPrinted = 0, prCancelled = 1, prFailed = 2 };

// The module's one entry point: shows the print dialog for the request and
// prints what was chosen.
using TPrintFunction = TPrintResult (*)(const TPrintRequest& request);
#define QUORALIX_PRINT_FUNCTION "QuoralixPrint"
