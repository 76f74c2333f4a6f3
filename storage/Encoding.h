#pragma once

#include <QByteArray>
#include <QString>

// Every file the program reads or writes is Windows-1250 text.
QString DecodeCp1250(const QByteArray& bytes);
QString DecodeCp1250(const char* data, qsizetype size);
// Throws EEncodingError when a character has no Windows-1250 form.
QByteArray EncodeCp1250(const QString& text);
bool IsCp1250Representable(const QString& text);
