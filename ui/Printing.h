#pragma once

#include "print/PrintModule.h"

#include <QString>

// Prints through the printing module, loading it on first use. A module
// that cannot be found or loaded is a failure with its reason in `error`
// (Czech, for a message box); so is a print that could not be made.
TPrintResult PrintThroughModule(const TPrintRequest& request, QString& error);

// Where the module is looked for: beside the program (a copy run from its
// own folder), then in the library folder of an installed copy. Tests
// point it at the module they built; empty goes back to those places.
void SetPrintModulePathOverride(const QString& path);
QStringList PrintModuleCandidates();
