#pragma once

#include "print/PrintModule.h"

#include <QString>

// Prints through the printing module, loading it on first use. Only the
// module this build made is loaded: a file in its place that is not that
// module (cut short, foreign, a FIFO) is never opened for loading. A module
// that cannot be found, is not ours or cannot be loaded is a failure with
// its reason, naming the file, in `error` (Czech, for a message box); so is
// a print that could not be made.
TPrintResult PrintThroughModule(const TPrintRequest& request, QString& error);

// Where the module is looked for: beside the program (a copy run from its
// own folder), then in the library folder of an installed copy. Tests
// point it at the module they built; empty goes back to those places.
void SetPrintModulePathOverride(const QString& path);
QStringList PrintModuleCandidates();
