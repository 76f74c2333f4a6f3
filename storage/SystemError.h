#pragma once

#include <QString>

// What a failed system call's errno means, as a Czech clause that follows a
// colon in a message ("… se nepodařilo uložit: na disku není dost místa"):
// lower case, no full stop. Numbers without words of their own give a
// generic clause with the number, so that the user can still look it up.
QString SystemErrorText(int error);
