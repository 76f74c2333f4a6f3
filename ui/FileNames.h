#pragma once

#include <QString>

// Why a typed log-file name (without ".log") cannot be used, in Czech; empty
// when it can. A name must stay a bare file name in the working directory and
// survive a round trip through the settings file as a key.
QString RefusedFileNameReason(const QString& name);

// Why a first name or surname cannot be stored; empty when it can.
QString RefusedPersonNameReason(const QString& name);
