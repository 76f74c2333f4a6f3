/*
 * Decides which names may address a log file and turns a refusal into an exception.
 * CheckLogFileName() throws with the reason and with the name as VisibleFileName() spells it, so a
 * control character in a refused name cannot hide or break the message.
 */
#include "LogFileName.h"

#include "Errors.h"

#include <algorithm>

namespace {

bool IsControl(QChar c)
{
    const char16_t u = c.unicode();
    // C0 below 0x20, DEL at 0x7F and C1 from 0x80 to 0x9F; tab and line breaks count too.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), IsControl);
}

QString LogFileNameRefusal(const QString& fileName)
{
    if (fileName.isEmpty())
        return QStringLiteral("Název souboru nesmí být prázdný.");
    for (const QChar c : fileName)
        if (c == u'/' || c == u'\\')
            return QStringLiteral("Název souboru nesmí obsahovat znak „%1“.").arg(c);
    if (HasControlCharacter(fileName))
        return QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    if (fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QStringLiteral("Název souboru nesmí být „%1“.").arg(fileName);
    return {};
}

void CheckLogFileName(const QString& fileName)
{
    const QString reason = LogFileNameRefusal(fileName);
    if (reason.isEmpty())
        return;
    QString because = reason;
    // The reason follows a colon, so its first letter is lowered; a refusal is never empty, so
    // index 0 exists.
    because[0] = because[0].toLower();
    throw ERefusedFileName(
        fileName, reason,
        QStringLiteral("Soubor „%1“ nelze použít: %2").arg(VisibleFileName(fileName), because).toStdString());
}

QString VisibleFileName(const QString& fileName)
{
    QString visible;
    visible.reserve(fileName.size());
    for (const QChar c : fileName) {
        // Four hex digits, upper case: 0x9F becomes "<U+009F>".
        if (IsControl(c))
            visible += QStringLiteral("<U+%1>").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
        else
            visible += c;
    }
    return visible;
}
