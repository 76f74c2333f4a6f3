#pragma once

#include "FormatSettings.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Log files are addressed by their bare name, so they live in the working
// directory. On disk the name is UTF-8; inside the file everything is
// Windows-1250 with CR LF line ends. Failures throw EInOutError, or
// EEncodingError for text with no Windows-1250 form.

bool LogFileExists(const QString& fileName);
void CreateLogFile(const QString& fileName, const QString& firstName, const QString& surname);
// A missing file is a failure; nothing is created.
void AppendRecord(const QString& fileName, const QString& valueText, const TFormatSettings& fs,
                  const QDate& date = QDate::currentDate());
QStringList ReadLogFile(const QString& fileName);
// Failures are ignored.
void DeleteLogFile(const QString& fileName);

// "Datum mereni: <date> Namerena hodnota BMI: <value>"
QString RecordLine(const QString& valueText, const TFormatSettings& fs, const QDate& date);
// The date in the locale's short date format.
QString ShortDateText(const QDate& date, const TFormatSettings& fs);
