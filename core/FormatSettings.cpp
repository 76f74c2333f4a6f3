#include "FormatSettings.h"

#include <langinfo.h>

TFormatSettings TFormatSettings::FromCLocale()
{
    const char* radix = nl_langinfo(RADIXCHAR);
    const char* dateFormat = nl_langinfo(D_FMT);
    // Built in one go rather than assigned over the defaults: GCC 12 at -O3
    // reports a false -Wrestrict for assigning a C string to a short
    // std::string, which fails Release builds with warnings as errors.
    return TFormatSettings{
        radix && *radix ? radix : ".",
        dateFormat && *dateFormat ? dateFormat : "%m/%d/%y",
    };
}
