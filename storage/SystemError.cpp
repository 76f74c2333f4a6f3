/*
 * Maps errno values to Czech clauses with one switch. Numbers that mean the same thing to the user
 * share a clause, and any other number falls through to a generic clause that carries it.
 */
#include "SystemError.h"

#include <cerrno>

QString SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("na disku není dost místa");
    case EDQUOT:
        return QStringLiteral("je vyčerpána vaše kvóta místa na disku");
    case EFBIG:
        return QStringLiteral("soubor je příliš velký (větší, než smí soubor být)");
    // Both kinds of refusal read alike to the user.
    case EACCES:
    case EPERM:
        return QStringLiteral("nemáte oprávnění");
    case EROFS:
        return QStringLiteral("systém souborů je jen pro čtení");
    case ENOENT:
        return QStringLiteral("soubor nebo složka neexistuje");
    case ENOTDIR:
        return QStringLiteral("část cesty není složka");
    case EISDIR:
        return QStringLiteral("je to složka");
    case ENAMETOOLONG:
        return QStringLiteral("název je příliš dlouhý");
    case ELOOP:
        return QStringLiteral("symbolické odkazy vedou v kruhu");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("je otevřeno příliš mnoho souborů");
    case EIO:
        return QStringLiteral("zařízení ohlásilo chybu čtení nebo zápisu");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("soubor je právě používán");
    default:
        // The %1 receives the errno as a decimal number, so an unlisted value still reaches the
        // message.
        return QStringLiteral("systém ohlásil chybu číslo %1").arg(error);
    }
}
