/*
 * Exported entry point that shows the print dialog for a request and paints the chosen pages
 * through the request's callback. It returns cancelled when the dialog is not accepted. It returns
 * failed when the printer is invalid, paint returns false or the printer ends in an error state,
 * and printed otherwise.
 */
#include "PrintModule.h"

#include <QPrintDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT TPrintResult QuoralixPrint(const TPrintRequest& request)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(request.documentName);
    printer.setPageLayout(request.pageLayout);
    printer.setFromTo(1, request.pageCount);

    QPrintDialog dialog(&printer, request.parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    dialog.setMinMax(1, request.pageCount);
    if (!request.optionTabs.isEmpty())
        dialog.setOptionTabs(request.optionTabs);
    if (dialog.exec() != QDialog::Accepted)
        return prCancelled;

    int first = 1;
    int last = request.pageCount;
    // Without a page range, or with a from-page of 0, every page prints. A to-page of 0 means
    // through the last page: from 2 with to 0 on 5 pages prints pages 2 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = printer.toPage() > 0 ? printer.toPage() : request.pageCount;
    }
    if (!printer.isValid() || !request.paint(printer, first, last))
        return prFailed;
    return printer.printerState() == QPrinter::Error ? prFailed : prPrinted;
}
