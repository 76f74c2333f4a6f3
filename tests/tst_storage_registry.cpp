// The settings file's content as the windows use it, and the file registry:
// which names may address a log file, the Czech order of the list, and the
// steps that keep a log file and its registry entry together. No windows.

#include "Encoding.h"
#include "FileRegistry.h"
#include "LogFileName.h"
#include "LogFile.h"
#include "Settings.h"
#include "StorageTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(TDeleteOutcome)

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void logFileNames_data();
    void logFileNames();
    void newFileNames_data();
    void newFileNames();
    void personNames_data();
    void personNames();
    void visibleNames();
    void sortOrderOfManyNames();

    void settingsReadDefaultsAndStoredValues_data();
    void settingsReadDefaultsAndStoredValues();
    void settingsWrites();
    void registryInFileOrder();
    void goalsRead_data();
    void goalsRead();
    void goalsWrittenReadBackExactly();

    void createAndRegister_data();
    void createAndRegister();
    void deleteAndUnregister_data();
    void deleteAndUnregister();

private:
    // The settings file sits inside the scratch folder, so a fresh folder from init means each
    // test function starts with no settings file at all, as the "no file" row of the settings test
    // needs.
    QString SettingsPath() const { return m_dir->filePath(QStringLiteral("quoralix.ini")); }
    std::unique_ptr<TScratchDir> m_dir;
};

// Each test function gets its own scratch folder. Tests below create files by relative path and
// then check them through m_dir, so they depend on that folder being where relative paths resolve.
void TestRegistry::init()
{
    m_dir = std::make_unique<TScratchDir>();
    QVERIFY(m_dir->isValid());
}

// Dropping the folder here removes it before the next init creates a new one, so no files carry
// over between test functions.
void TestRegistry::cleanup() { m_dir.reset(); }

// The one rule for a name from the registry, the new-file dialog or the save
// dialog: a bare name in the working folder.
void TestRegistry::logFileNames_data()
{
    // Each row is a name and the exact refusal text expected; an empty reason means the name is
    // accepted.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // empty: accepted

    QTest::newRow("plain") << "novak.log" << "";
    QTest::newRow("Czech letters") << QStringLiteral("Žluťoučký.log") << "";
    // Leading and trailing blanks, a leading dot and brackets pass this rule, though the new-file
    // rule below refuses some of them: this one only asks for a bare name.
    QTest::newRow("hidden, blanks, brackets") << " .a b[1];=.log " << "";
    QTest::newRow("dots inside") << "..a..log" << "";
    // U+00A0 lies outside both control ranges (below 0x20 with 0x7F, and 0x80 to 0x9F), so it is
    // accepted; the "C1 first" and "C1 last" rows probe the two ends of the upper range.
    QTest::newRow("U+00A0 is no control") << QStringLiteral("a\u00a0b") << "";
    QTest::newRow("empty") << "" << QStringLiteral("Název souboru nesmí být prázdný.");
    // The dots do not cause this refusal; the slash does, and its message names the slash.
    QTest::newRow("up and out") << "../outside.log" << QStringLiteral("Název souboru nesmí obsahovat znak „/“.");
    QTest::newRow("absolute") << "/home/x/a.log" << QStringLiteral("Název souboru nesmí obsahovat znak „/“.");
    QTest::newRow("backslash") << "a\\b.log" << QStringLiteral("Název souboru nesmí obsahovat znak „\\“.");
    // The explicit length 7 keeps the embedded NUL; without it, fromUtf16 would stop at the NUL
    // and the name would be just "a".
    QTest::newRow("NUL") << QString::fromUtf16(u"a\0b.log", 7)
                         << QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    QTest::newRow("tab") << "a\tb" << QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    QTest::newRow("line break") << "a\nb" << QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    QTest::newRow("DEL") << "a\x7f" << QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    QTest::newRow("C1 first") << QStringLiteral("a\u0080") << QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    QTest::newRow("C1 last") << QStringLiteral("a\u009f") << QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    // Only the whole name "." or ".." is refused; "..a..log" above shows that dots inside a name
    // are fine.
    QTest::newRow("dot") << "." << QStringLiteral("Název souboru nesmí být „.“.");
    QTest::newRow("dot dot") << ".." << QStringLiteral("Název souboru nesmí být „..“.");
}

void TestRegistry::logFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // The message text is compared exactly, so changing the wording of a refusal changes what
    // these rows expect.
    QCOMPARE(LogFileNameRefusal(name), reason);
}

// What the new-file dialog takes as a name (without ".log"): a bare name
// that also stays one key of the settings file and one Windows-1250 name.
void TestRegistry::newFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // Builds the refusal message that quotes the offending character in Czech quotation marks.
    const auto character = [](const char* c) { return QStringLiteral("Název souboru nesmí obsahovat znak „%1“.").arg(c); };
    const QString control = QStringLiteral("Název souboru nesmí obsahovat řídicí znaky.");
    // Apart from "=", which would end a settings key early, these are the characters Windows
    // refuses in file names.
    QTest::newRow("slash") << "a/b" << character("/");
    QTest::newRow("backslash") << "a\\b" << character("\\");
    QTest::newRow("equals") << "a=b" << character("=");
    QTest::newRow("less") << "a<b" << character("<");
    QTest::newRow("greater") << "a>b" << character(">");
    QTest::newRow("colon") << "a:b" << character(":");
    QTest::newRow("quote") << "a\"b" << character("\"");
    QTest::newRow("bar") << "a|b" << character("|");
    QTest::newRow("question") << "a?b" << character("?");
    QTest::newRow("star") << "a*b" << character("*");
    QTest::newRow("tab") << "a\tb" << control;
    QTest::newRow("DEL") << "a\x7f" << control;
    QTest::newRow("C1") << QStringLiteral("a\u0081b") << control;
    // In the settings file, a line that starts with "[" is a section header and one that starts
    // with ";" is a comment, so such a key would not read back. The "inner blank and brackets" row
    // shows that the same characters are accepted later in the name.
    QTest::newRow("bracket first") << "[a" << QStringLiteral("Název souboru nesmí začínat znakem „[“.");
    QTest::newRow("semicolon first") << ";a" << QStringLiteral("Název souboru nesmí začínat znakem „;“.");
    // A blank inside the name is accepted (see the last row); only a blank at either end is
    // refused.
    QTest::newRow("leading blank") << " a" << QStringLiteral("Název souboru nesmí začínat ani končit mezerou.");
    QTest::newRow("trailing blank") << "a " << QStringLiteral("Název souboru nesmí začínat ani končit mezerou.");
    QTest::newRow("dot dot") << ".." << QStringLiteral("Název souboru nesmí být „..“.");
    // Greek letters have no Windows-1250 code, so the name is refused for its encoding rather than
    // for any character rule.
    QTest::newRow("not Windows-1250") << QStringLiteral("Ελένη")
                                      << QStringLiteral("Název souboru obsahuje znaky, které nelze uložit v kódování "
                                                        "Windows-1250.");
    // Czech letters all have Windows-1250 codes, so this name passes.
    QTest::newRow("ten Czech letters") << QStringLiteral("Žluťoučký1") << "";
    QTest::newRow("inner blank and brackets") << "a b[1];#" << "";
}

void TestRegistry::newFileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QCOMPARE(NewFileNameRefusal(name), reason);
}

// Person names are stored as values, not keys, so "=", brackets, ";" and even an empty name are
// accepted. Only control characters and characters outside Windows-1250 are refused.
void TestRegistry::personNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("Czech") << QStringLiteral("Příliš Žluťoučký") << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("equals and brackets are fine in a value") << "[a]=b;" << "";
    // A CR LF inside the value would split it across settings lines.
    QTest::newRow("line break") << "Jan\r\nNovák" << QStringLiteral("Jméno a příjmení nesmí obsahovat řídicí znaky.");
    // U+0085 falls in the C1 range, so it is refused even though it is not an ASCII control.
    QTest::newRow("C1") << QStringLiteral("Jan\u0085") << QStringLiteral("Jméno a příjmení nesmí obsahovat řídicí znaky.");
    QTest::newRow("not Windows-1250") << QStringLiteral("Ελένη")
                                      << QStringLiteral("Jméno a příjmení obsahuje znaky, které nelze uložit v "
                                                        "kódování Windows-1250.");
}

void TestRegistry::personNames()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QCOMPARE(PersonNameRefusal(name), reason);
}

// Control characters (NUL, tab, U+0085) become "<U+" plus four hex digits plus ">", while "/", "é"
// and U+00A0 pass through unchanged. The length 10 keeps the NUL in the input.
void TestRegistry::visibleNames()
{
    QCOMPARE(VisibleFileName(QString::fromUtf16(u"a\0b\tc\u0085d/é\u00a0", 10)),
             QStringLiteral("a<U+0000>b<U+0009>c<U+0085>d/é\u00a0"));
}

// Sorting by collation keys gives the order that comparing through the
// collator gives, for names of every kind people type, ties and empty names
// included.
void TestRegistry::sortOrderOfManyNames()
{
    // The list has exact duplicates ("alfa.log", "") and case variants. Where FileNameLess ties
    // two different strings, comparing with a stable sort requires SortFileNames to keep their
    // given order.
    QStringList names{"", "a", "A", QStringLiteral("á"), "ch", "h", "c", QStringLiteral("č"), "cz", "10.log",
                      "9.log", "09.log", "2.log", "Alfa.log", "alfa.log", "ALFA.log", "alfa.log", "",
                      QStringLiteral("Žluť.log"), QStringLiteral("žluť.log"), "zeta.log", " x", "_x", "-x", ".x",
                      "a10b", "a9b", "a 9b", QStringLiteral("ďáblík"), QStringLiteral("Chata"), "chata"};
    // The letters mix case, Czech letters with diacritics, digits, a blank and punctuation, so the
    // random names hit every kind of comparison.
    const QString letters = QStringLiteral("aAcChHzZčČřŘšŠáéěíů019 _-.");
    // A fixed seed makes the 600 generated names the same on every run, so a failure can be
    // reproduced.
    quint32 state = 12345;
    for (int i = 0; i < 600; ++i) {
        QString name;
        // The length (0 to 6) is taken before any step inside the loop, so some generated names
        // are empty.
        const int length = static_cast<int>(state % 7);
        for (int k = 0; k < length; ++k) {
            state = state * 1103515245u + 12345u;
            // This is the classic linear congruential step. Bits from 16 up are used because the
            // low bits of such a generator repeat with short periods.
            name += letters[static_cast<qsizetype>((state >> 16) % letters.size())];
        }
        // One more step means the next length does not come from the value that picked the last
        // letter.
        state = state * 1103515245u + 12345u;
        names << name;
    }
    QStringList expected = names;
    // The reference order comes from comparing through the collator, while SortFileNames below
    // uses collation keys; the two lists must match exactly.
    std::stable_sort(expected.begin(), expected.end(), FileNameLess);
    SortFileNames(names);
    QCOMPARE(names, expected);

    // Czech order: "ch" after "h", "č" after "c", digits by value.
    QStringList czech{"ch.log", "h.log", QStringLiteral("č.log"), "c.log", "d.log", "10.log", "9.log"};
    // Worked example: 9 comes before 10 by value, č comes right after c, and ch comes after h as
    // one Czech letter.
    SortFileNames(czech);
    QCOMPARE(czech, (QStringList{"9.log", "10.log", "c.log", QStringLiteral("č.log"), "d.log", "h.log", "ch.log"}));
}

// Each value is read from its own section and key, with its own default.
void TestRegistry::settingsReadDefaultsAndStoredValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<uint>("main");
    QTest::addColumn<uint>("table");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<bool>("hasLogs");

    // With no file, each getter falls back to its own default: the two colours, no sorting, no log
    // files.
    QTest::newRow("no file") << QByteArray() << 0xC0DCC0u << 0xF0CAA6u << false << false;
    QTest::newRow("everything stored")
        << QByteArray("[Hlavni formular]\r\nPrimarni barva=255\r\nSekundarni barva=65280\r\n"
                      "[Nastaveni programu]\r\nAbecedni razeni=1\r\n[Soubory]\r\na.log=A\r\n")
        << 255u << 65280u << true << true;
    // Keys under the wrong header are ignored, so the a.log entry under the form section does not
    // count as registered.
    QTest::newRow("keys in the wrong sections")
        << QByteArray("[Nastaveni programu]\r\nPrimarni barva=255\r\n[Hlavni formular]\r\nAbecedni razeni=1\r\n"
                      "a.log=A\r\n")
        << 0xC0DCC0u << 0xF0CAA6u << false << false;
    // "$FF" is read as hexadecimal, 255. An empty [Soubory] header still gives HasLogFiles false.
    QTest::newRow("registry header left without keys")
        << QByteArray("[Soubory]\r\n[Hlavni formular]\r\nSekundarni barva=$FF\r\n") << 0xC0DCC0u << 255u << false
        << false;
}

void TestRegistry::settingsReadDefaultsAndStoredValues()
{
    QFETCH(QByteArray, file);
    QFETCH(uint, main);
    QFETCH(uint, table);
    QFETCH(bool, sorted);
    QFETCH(bool, hasLogs);
    // The "no file" row writes nothing, so TSettings opens a path that does not exist.
    if (!file.isEmpty())
        QVERIFY(WriteBytes(SettingsPath(), file));
    const TSettings settings(SettingsPath());
    QCOMPARE(settings.MainColor(), TColor(main));
    QCOMPARE(settings.TableColor(), TColor(table));
    QCOMPARE(settings.AlphabeticalSorting(), sorted);
    QCOMPARE(settings.HasLogFiles(), hasLogs);
}

// Each setting is set twice where it matters, and the expected file holds only the last value
// under a single key, so setters replace a value in place. Colours are written in decimal:
// 0xF0CAA6 becomes 15780518 and 0xFFFFFF becomes 16777215.
void TestRegistry::settingsWrites()
{
    TSettings settings(SettingsPath());
    settings.SetMainColor(0xC0DCC0);
    settings.SetTableColor(0xFFFFFF);
    settings.SetAlphabeticalSorting(true);
    settings.RegisterLogFile(QStringLiteral("novak.log"), QStringLiteral("Jan"), QStringLiteral("Novák"));
    // With both names empty, the value is the joining blank alone, giving "prazdny.log= " in the
    // expected bytes.
    settings.RegisterLogFile(QStringLiteral("prazdny.log"), QString(), QString());
    settings.SetAlphabeticalSorting(false);
    settings.SetMainColor(0xF0CAA6);
    // The expected bytes are in Windows-1250 with CR LF line ends, and the sections appear in the
    // order they were first set.
    QCOMPARE(ReadBytes(SettingsPath()),
             Cp1250("[Hlavni formular]\r\nPrimarni barva=15780518\r\nSekundarni barva=16777215\r\n"
                    "[Nastaveni programu]\r\nAbecedni razeni=0\r\n[Soubory]\r\nnovak.log=Jan Novák\r\n"
                    "prazdny.log= \r\n"));
}

// The registry lists its keys in file order; names differing only in case
// are one entry, rewritten in place; unregistering the last entry leaves no
// log files although the section header stays.
void TestRegistry::registryInFileOrder()
{
    TSettings settings(SettingsPath());
    // Registered in the order c, a, b; the next check shows LogFileNames keeps file order, not
    // alphabetical order.
    for (const char* name : {"c.log", "a.log", "b.log"})
        settings.RegisterLogFile(QString::fromLatin1(name), QStringLiteral("X"), QStringLiteral("Y"));
    QCOMPARE(settings.LogFileNames(), (QStringList{"c.log", "a.log", "b.log"}));
    // "A.LOG" matches "a.log" ignoring case, so the entry keeps its original key and only its
    // value changes.
    settings.RegisterLogFile(QStringLiteral("A.LOG"), QStringLiteral("Nová"), QStringLiteral("Osoba"));
    QCOMPARE(settings.LogFileNames(), (QStringList{"c.log", "a.log", "b.log"}));
    QVERIFY(ReadBytes(SettingsPath()).contains(Cp1250("a.log=Nová Osoba\r\n")));
    // "C.log" removes c.log ignoring case, and the unregistered "missing.log" is passed over
    // without effect.
    for (const char* name : {"C.log", "a.log", "missing.log", "b.log"})
        settings.UnregisterLogFile(QString::fromLatin1(name));
    QVERIFY(settings.LogFileNames().isEmpty());
    QVERIFY(!settings.HasLogFiles());
    // Only the section header remains once its last key is gone.
    QCOMPARE(ReadBytes(SettingsPath()), QByteArray("[Soubory]\r\n"));
}

// A goal per log file, in its own section: missing or unreadable means none
// was chosen; empty means "no goal" was.
void TestRegistry::goalsRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("stored");
    // A goal of 0 here means that Goal returned no value.
    QTest::addColumn<double>("goal"); // 0: none

    QTest::newRow("no section") << QByteArray("[Soubory]\r\nnovak.log=Jan\r\n") << false << 0.0;
    QTest::newRow("as written") << QByteArray("[Cile]\r\nnovak.log=24.9\r\n") << true << 24.9;
    // The key matches ignoring case, a decimal comma is accepted and surrounding blanks are
    // trimmed.
    QTest::newRow("by hand: comma, blanks, other case")
        << QByteArray("[Cile]\r\nNOVAK.LOG=  24,9 \r\n") << true << 24.9;
    QTest::newRow("whole number") << QByteArray("[Cile]\r\nnovak.log=25\r\n") << true << 25.0;
    // An empty value counts as stored with no goal, unlike a missing key, which counts as not
    // stored.
    QTest::newRow("no goal chosen") << QByteArray("[Cile]\r\nnovak.log=\r\n") << true << 0.0;
    // A value with two decimal places is not read, so nothing counts as stored.
    QTest::newRow("unreadable") << QByteArray("[Cile]\r\nnovak.log=24.95\r\n") << false << 0.0;
    QTest::newRow("another file's") << QByteArray("[Cile]\r\ndvorak.log=30.0\r\n") << false << 0.0;
}

void TestRegistry::goalsRead()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, stored);
    QFETCH(double, goal);
    QVERIFY(WriteBytes(SettingsPath(), file));
    const TStoredGoal read = TSettings(SettingsPath()).Goal(QStringLiteral("novak.log"));
    QCOMPARE(read.stored, stored);
    // value_or(0) turns "no goal" into the column's 0.
    QCOMPARE(read.goal.value_or(0), goal);
}

// Every goal a person can choose comes back as the same double, whatever
// the locale; unregistering a file takes its goal along, and only its.
void TestRegistry::goalsWrittenReadBackExactly()
{
    // The Czech locale uses a decimal comma; the expected file below still holds "24.9", so
    // GoalSettingText writes a dot whatever the default locale is.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // The guard puts the C locale back when the function leaves, including on an early return from
    // a failed QVERIFY, so later tests do not run in Czech.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    // Counting in integer tenths (10.0 to 60.0) computes each goal the same way on both sides, so
    // exact double equality is fair to demand.
    for (int tenths = 100; tenths <= 600; ++tenths) {
        const std::optional<double> read = ParseGoalSetting(GoalSettingText(tenths / 10.0));
        QVERIFY2(read && *read == tenths / 10.0, qPrintable(GoalSettingText(tenths / 10.0)));
    }
    TSettings settings(SettingsPath());
    settings.SetGoal(QStringLiteral("novak.log"), 19.5);
    QCOMPARE(settings.Goal(QStringLiteral("novak.log")).goal, std::optional<double>(19.5));
    // 24.94 is stored as "24.9" (see the expected bytes), rounded to tenths.
    settings.SetGoal(QStringLiteral("novak.log"), 24.94);
    // nullopt writes an empty value: a stored choice of no goal.
    settings.SetGoal(QStringLiteral("dvorak.log"), std::nullopt);
    // Registering after the goals puts [Soubory] after [Cile] in the file.
    settings.RegisterLogFile(QStringLiteral("novak.log"), QStringLiteral("Jan"), QStringLiteral("Novák"));
    QCOMPARE(ReadBytes(SettingsPath()),
             Cp1250("[Cile]\r\nnovak.log=24.9\r\ndvorak.log=\r\n[Soubory]\r\nnovak.log=Jan Novák\r\n"));

    // The name given in other case still reaches novak.log's entry and its goal; the goal of
    // dvorak.log stays, and so does the empty [Soubory] header.
    QVERIFY(DeleteAndUnregisterLogFile(settings, QStringLiteral("NOVAK.log")));
    QCOMPARE(ReadBytes(SettingsPath()), Cp1250("[Cile]\r\ndvorak.log=\r\n[Soubory]\r\n"));
    QVERIFY(!settings.Goal(QStringLiteral("novak.log")).stored);
    QVERIFY(settings.Goal(QStringLiteral("dvorak.log")).stored);
}

// Creating a log file: either the file with its header and the entry both
// come into being, or nothing does.
void TestRegistry::createAndRegister_data()
{
    QTest::addColumn<QStringList>("registered");
    // A name ending in "/" is a folder and one ending in "@" is a dangling link (see below); the
    // rest are plain files.
    QTest::addColumn<QStringList>("files"); // in the working folder beforehand
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");

    // The existing a.log entry is unrelated to the new name, so the create goes through.
    QTest::newRow("fresh name") << QStringList{"a.log"} << QStringList{"a.log"} << "novak.log" << true;
    // An unregistered file already there is not overwritten; the else branch checks it still holds
    // "stary".
    QTest::newRow("file exists, not registered") << QStringList{} << QStringList{"novak.log"} << "novak.log" << false;
    // The stale entry is reused rather than duplicated, which is why the check counts the name
    // exactly once.
    QTest::newRow("registered, file deleted outside") << QStringList{"novak.log"} << QStringList{} << "novak.log"
                                                      << true;
    // The registry is matched ignoring case, whether or not the file still exists.
    QTest::newRow("registry holds it in other case") << QStringList{"anna.log"} << QStringList{"anna.log"}
                                                     << "ANNA.log" << false;
    QTest::newRow("registry holds it in other case, file gone") << QStringList{"anna.log"} << QStringList{}
                                                                << "Anna.log" << false;
    // Case is compared across Czech letters too: Čáp.log collides with čáp.log in the folder.
    QTest::newRow("folder holds it in other case") << QStringList{} << QStringList{QStringLiteral("čáp.log")}
                                                   << QStringLiteral("Čáp.log") << false;
    QTest::newRow("folder holds a folder of that name in other case") << QStringList{} << QStringList{"DIR.log/"}
                                                                      << "dir.log" << false;
    QTest::newRow("a folder of that name") << QStringList{} << QStringList{"dir.log/"} << "dir.log" << false;
    // Creating through the link would make a file outside the working folder; the refusal is
    // checked by the link's target never coming into being.
    QTest::newRow("a link leading nowhere") << QStringList{"evil.log"} << QStringList{"evil.log@"} << "evil.log"
                                            << false;
}

void TestRegistry::createAndRegister()
{
    QFETCH(QStringList, registered);
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(bool, created);
    TSettings settings(SettingsPath());
    // The entries start with a different person, so a successful create must write the new name
    // over them.
    for (const QString& entry : registered)
        settings.RegisterLogFile(entry, QStringLiteral("Stará"), QStringLiteral("Osoba"));
    // "name/" is a folder, "name@" a link to a file outside that is not there.
    QTemporaryDir outside;
    // The link's target lives in a separate temporary folder and is never created, so the link
    // leads nowhere.
    const QString target = outside.filePath(QStringLiteral("cil.log"));
    for (const QString& file : files) {
        if (file.endsWith(u'/'))
            QVERIFY(QDir().mkdir(file));
        else if (file.endsWith(u'@'))
            QVERIFY(QFile::link(target, file.chopped(1)));
        else
            QVERIFY(WriteBytes(m_dir->filePath(file), "stary\r\n"));
    }
    // Snapshots of the settings file and the folder, so that a refusal can be shown to have
    // changed neither.
    const QByteArray settingsBefore = ReadBytes(SettingsPath());
    const QStringList entriesBefore = m_dir->entries();

    const TCreateOutcome outcome
        = CreateAndRegisterLogFile(settings, name, QStringLiteral("Jan"), QStringLiteral("Novák"));

    QCOMPARE(outcome, created ? TCreateOutcome::Created : TCreateOutcome::NameTaken);
    if (created) {
        QVERIFY(ReadBytes(m_dir->filePath(name)).startsWith(Cp1250("Exportní soubor programu Quoralix\r\n")));
        // The key is encoded in Windows-1250 and the value joins first and last name with a blank.
        QVERIFY(ReadBytes(SettingsPath()).contains(EncodeCp1250(name) + Cp1250("=Jan Novák\r\n")));
        QCOMPARE(settings.LogFileNames().count(name), 1);
    } else {
        QCOMPARE(ReadBytes(SettingsPath()), settingsBefore);
        QCOMPARE(m_dir->entries(), entriesBefore);
        for (const QString& file : files)
            if (!file.endsWith(u'/') && !file.endsWith(u'@'))
                QCOMPARE(ReadBytes(m_dir->filePath(file)), QByteArray("stary\r\n"));
        // Even a refused create must not have written through the dangling link.
        QVERIFY(!QFileInfo::exists(target));
    }
}

// Deleting takes the file and the entry; an entry whose name is not a bare
// name in the working folder loses only the entry, and the file it points
// at stays.
void TestRegistry::deleteAndUnregister_data()
{
    QTest::addColumn<QString>("name");
    // An empty file means nothing is created for that row.
    QTest::addColumn<QString>("file"); // what the name reaches, relative to the working folder
    QTest::addColumn<TDeleteOutcome>("outcome");

    QTest::newRow("bare name") << "a.log" << "a.log" << TDeleteOutcome::Trashed;
    // Nothing to trash gives NotDeleted, yet the entry is still removed (see the LogFileNames
    // check).
    QTest::newRow("file already gone") << "gone.log" << "" << TDeleteOutcome::NotDeleted;
    // A name that climbs out of the folder is refused: the entry goes, and the file it reaches
    // stays untouched.
    QTest::newRow("up and out") << "../outside-quoralix-test.log" << "../outside-quoralix-test.log"
                                << TDeleteOutcome::Refused;
    QTest::newRow("into a folder") << "sub/a.log" << "sub/a.log" << TDeleteOutcome::Refused;
    QTest::newRow("empty name") << "" << "" << TDeleteOutcome::Refused;
}

void TestRegistry::deleteAndUnregister()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QFETCH(TDeleteOutcome, outcome);
    // This is also true for NotDeleted, but that row has no file, so the file checks are skipped
    // for it.
    const bool fileDeleted = outcome != TDeleteOutcome::Refused;
    if (!file.isEmpty()) {
        // Creates the parent folder, such as "sub"; for "..", the parent already exists.
        QDir().mkpath(QFileInfo(file).path());
        QVERIFY(WriteBytes(file, "zaznamy\r\n"));
    }
    // The entry under test comes first and b.log second, so the check below shows that only the
    // tested entry is removed in every case, refusals included.
    QVERIFY(WriteBytes(SettingsPath(), "[Soubory]\r\n" + EncodeCp1250(name) + "=X Y\r\nb.log=B\r\n"));
    TSettings settings(SettingsPath());

    QCOMPARE(DeleteAndUnregisterLogFile(settings, name), outcome);

    QCOMPARE(settings.LogFileNames(), QStringList{"b.log"});
    if (!file.isEmpty()) {
        QCOMPARE(QFileInfo::exists(file), !fileDeleted);
        if (!fileDeleted)
            QCOMPARE(ReadBytes(file), QByteArray("zaznamy\r\n"));
        // The "up and out" file lies outside the scratch folder, so removing it here is what keeps
        // it from outliving the test.
        QFile::remove(file);
    }
}

// Creates the application object and runs every private slot of TestRegistry as a test.
QTEST_MAIN(TestRegistry)
#include "tst_storage_registry.moc"
