/*
 * Checks names typed for a new log file or a person, orders file names with one shared Czech
 * collator, and keeps a log file and its registry entry in step. Creation first rules out a taken
 * name or a case-only twin, then creates the file, and registers it only after that succeeds.
 * Deletion removes the file first and then the entry, whatever outcome the deletion returns.
 * FileNameLess and SortFileNames share the collator, so single comparisons and whole sorts agree.
 */
#include "FileRegistry.h"

#include "Encoding.h"
#include "Errors.h"
#include "LogFile.h"
#include "LogFileName.h"
#include "Settings.h"

#include <QCollator>
#include <QDir>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

QString NewFileNameRefusal(const QString& name)
{
    static const QString forbidden = QStringLiteral("/\\=<>:\"|?*");
    // Scanned left to right, so the first forbidden character in the name is the one reported.
    for (const QChar c : name)
        if (forbidden.contains(c))
            return QStringLiteral("Název souboru nesmí obsahovat znak „%1“.").arg(c);
    if (HasControlCharacter(name))
        return QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    if (name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char(';')))
        return QStringLiteral("Název souboru nesmí začínat znakem „%1“.").arg(name.front());
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("Název souboru nesmí začínat ani končit mezerou.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("Název souboru nesmí být „%1“.").arg(name);
    if (!IsCp1250Representable(name))
        return QStringLiteral("Název souboru obsahuje znaky, které nelze uložit v kódování Windows-1250.");
    return {};
}

QString PersonNameRefusal(const QString& name)
{
    if (HasControlCharacter(name))
        return QStringLiteral("Jméno a příjmení nesmí obsahovat řídicí znaky.");
    if (!IsCp1250Representable(name))
        return QStringLiteral("Jméno a příjmení obsahuje znaky, které nelze uložit v kódování Windows-1250.");
    return {};
}

namespace {

const QCollator& FileNameCollator()
{
    // A function-local static, built once on first use; both orderings below read this same
    // instance.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Numeric mode compares digit runs by value, so "log2" sorts before "log10".
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

} // namespace

bool FileNameLess(const QString& a, const QString& b)
{
    const int order = FileNameCollator().compare(a, b);
    // Names the collator calls equal, such as "Anna" and "anna", fall back to QString's code-unit
    // order ('A' before 'a'), so no two different names ever tie.
    return order != 0 ? order < 0 : a < b;
}

void SortFileNames(QStringList& names)
{
    // Each comparison through the collator works both names out anew, about
    // fourteen times per name for a registry of ten thousand. A collation key
    // is worked out once per name, and keys compare as the collator compares
    // the names, so the order is the one FileNameLess gives.
    const QCollator& collator = FileNameCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString& name : names)
        keys.push_back(collator.sortKey(name));
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        // The collator puts an empty name first without asking for its key.
        const bool aEmpty = names[a].isEmpty();
        const bool bEmpty = names[b].isEmpty();
        // An empty name sorts first: with aEmpty true and bEmpty false this gives -1; two empty
        // names give 0 and keep their order.
        const int byKey = aEmpty || bEmpty ? int(bEmpty) - int(aEmpty) : keys[a].compare(keys[b]);
        return byKey != 0 ? byKey < 0 : names[a] < names[b];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    // Moving out of `names` leaves its elements empty, which is harmless because the list is
    // replaced on the next line.
    for (const qsizetype i : order)
        sorted.append(std::move(names[i]));
    names = std::move(sorted);
}

QString NameDifferingOnlyInCase(const TSettings& settings, const QString& fileName)
{
    const auto differsOnlyInCase = [&](const QString& other) {
        // The exact name itself is not a twin; only a different spelling that matches without
        // regard to case is.
        return other != fileName && other.compare(fileName, Qt::CaseInsensitive) == 0;
    };
    for (const QString& registered : settings.LogFileNames())
        if (differsOnlyInCase(registered))
            return registered;
    // Hidden and system entries, folders included, are listed too, so any entry in the current
    // folder with a case twin blocks the name.
    const QStringList present = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                          | QDir::NoDotAndDotDot);
    for (const QString& name : present)
        if (differsOnlyInCase(name))
            return name;
    return {};
}

TCreateOutcome CreateAndRegisterLogFile(TSettings& settings, const QString& fileName, const QString& firstName,
                                        const QString& surname)
{
    if (LogFileExists(fileName) || !NameDifferingOnlyInCase(settings, fileName).isEmpty())
        return TCreateOutcome::NameTaken;
    // Whatever stands at the name (a folder, a link leading nowhere, a file
    // made since the look above) stays as it is.
    try {
        // Only ELogFileExists, from something appearing since the check above, becomes NameTaken;
        // every other exception propagates with nothing registered.
        CreateLogFile(fileName, firstName, surname);
    } catch (const ELogFileExists&) {
        return TCreateOutcome::NameTaken;
    }
    settings.RegisterLogFile(fileName, firstName, surname);
    return TCreateOutcome::Created;
}

TDeleteOutcome DeleteAndUnregisterLogFile(TSettings& settings, const QString& fileName)
{
    const TDeleteOutcome outcome = DeleteLogFile(fileName);
    // The entry is removed after every outcome DeleteLogFile returns, Refused included.
    settings.UnregisterLogFile(fileName);
    return outcome;
}
