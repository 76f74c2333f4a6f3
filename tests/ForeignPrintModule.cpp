// A library that is not the program's printing module but offers its entry
// point, as a module from another build or another program would. The
// program must refuse it without loading it: loading would run the
// constructor below, which leaves a mark the test looks for.
#include "print/PrintModule.h"

#include <cstdlib>

namespace {

struct TMarkWhenLoaded {
    TMarkWhenLoaded() { ::setenv("QUORALIX_FOREIGN_MODULE_LOADED", "1", 1); }
} g_mark;

} // namespace

extern "C" Q_DECL_EXPORT TPrintResult QuoralixPrint(const TPrintRequest&) { return prPrinted; }
