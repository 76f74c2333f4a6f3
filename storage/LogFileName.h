#pragma once

#include <QString>

// Which names may address a log file. A log file is always a bare name in
// the working folder; every operation on a log file goes through
// CheckLogFileName() before it touches the file system, so that no name
// reaches outside that folder.

// Why a name cannot address a log file, in Czech; empty when it can: not
// empty, no "/" or "\", no control character (C0, DEL, C1), not "." or "..".
QString LogFileNameRefusal(const QString& fileName);

// Throws ERefusedFileName, naming the name and the reason, for a name that
// LogFileNameRefusal() refuses.
void CheckLogFileName(const QString& fileName);

// The name as a message may show it: a control character, which would be
// invisible or break the line, is spelled out by its code ("<U+000A>").
QString VisibleFileName(const QString& fileName);

// C0, DEL and C1: none of them belongs in a file name or a person's name,
// and C1 characters come from text decoded in the wrong code page.
bool HasControlCharacter(const QString& text);
