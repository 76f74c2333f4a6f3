/*
 * Checks a typed name and returns a Czech reason for refusing it, or an empty string when it can
 * be used. Both checks refuse control characters and text that Windows-1250 cannot encode; the
 * file-name check applies its own rules first.
 */
#include "FileNames.h"

#include "Encoding.h"

namespace {

// A control character is any below 32, or DEL (127).
bool HasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

} // namespace

QString RefusedFileNameReason(const QString& name)
{
    // The reason names the first forbidden character in the name. Because the checks run in this
    // order, the first rule broken decides the message shown.
    static const QString forbidden = QStringLiteral("/\\=<>:\"|?*");
    for (const QChar c : name)
        if (forbidden.contains(c))
            return QStringLiteral("Název souboru nesmí obsahovat znak „%1“.").arg(c);
    if (HasControlCharacter(name))
        return QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    if (name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char(';')))
        return QStringLiteral("Název souboru nesmí začínat znakem „%1“.").arg(name.front());
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("Název souboru nesmí začínat ani končit mezerou.");
    // "." and ".." contain no forbidden character, so they need a check of their own.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("Název souboru nesmí být „%1“.").arg(name);
    if (!IsCp1250Representable(name))
        return QStringLiteral("Název souboru obsahuje znaky, které nelze uložit v kódování Windows-1250.");
    return {};
}

QString RefusedPersonNameReason(const QString& name)
{
    if (HasControlCharacter(name))
        return QStringLiteral("Jméno a příjmení nesmí obsahovat řídicí znaky.");
    if (!IsCp1250Representable(name))
        return QStringLiteral("Jméno a příjmení obsahuje znaky, které nelze uložit v kódování Windows-1250.");
    return {};
}
