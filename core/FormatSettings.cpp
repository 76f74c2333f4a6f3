#include "FormatSettings.h"

#include <langinfo.h>

TFormatSettings TFormatSettings::FromCLocale()
{
    TFormatSettings fs;
    const char* radix = nl_langinfo(RADIXCHAR);
    if (radix && *radix)
        fs.decimalSeparator = radix;
    else
        fs.decimalSeparator = ".";
    const char* dateFormat = nl_langinfo(D_FMT);
    if (dateFormat && *dateFormat)
        fs.shortDateFormat = dateFormat;
    else
        fs.shortDateFormat = "%m/%d/%y";
    return fs;
}
