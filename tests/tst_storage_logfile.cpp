/*
 * Tests the log-file storage calls: creating a file with its header, appending measurement
 * records, reading the lines or text back, checking existence, deleting to the trash, and refusing
 * bad names. It also checks how system errors turn into coded exceptions. Each test works with
 * bare names in a fresh scratch folder that init makes and cleanup drops, and it compares the
 * folder listing to prove nothing else was created. Data-driven tests pair a _data slot, which
 * adds named rows, with the slot of the same name, which fetches the columns. Expected bytes are
 * spelled out literally, so the encoder is never checked against itself.
 */
#include "Errors.h"
#include "FileRegistry.h"
#include "LogFileName.h"
#include "LogFile.h"
#include "StorageTestSupport.h"

#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// The header as the Windows program writes it, spelled out in Windows-1250
// bytes rather than produced by the encoder under test.
QByteArray Header(const QByteArray& firstName, const QByteArray& surname)
{
    // The names are passed in already as Windows-1250 bytes, and every line ends in CR LF. A
    // literal is split after some hex escapes because the next letter is a hex digit and would
    // otherwise extend the escape.
    return "Exportn\xed soubor programu Quoralix\r\n"
           "\r\n"
           "Informace o u\x9eivateli:\r\n"
           "Jm\xe9no: " +
           firstName +
           "\r\n"
           "P\xf8\xedjmen\xed: " +
           surname +
           "\r\n"
           "\r\n"
           "******************************************\r\n"
           "Ulo\x9e" "en\xe1 data a hodnoty m\xec\xf8" "en\xed:\r\n"
           "\r\n";
}

// Shared by most tests: the Czech format settings and the date stamped on each record.
const TFormatSettings kCzech = TFormatSettings::Czech();
const QDate kMarch5 = QDate(2007, 3, 5);

using Operation = std::function<void()>;

} // namespace

// Without these declarations QTest::addColumn and QFETCH could not hold an Operation or a
// TDeleteOutcome in a data row.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(TDeleteOutcome)

class TestLogFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createWritesHeader_data();
    void createWritesHeader();
    void createRefusesTakenName_data();
    void createRefusesTakenName();
    void appendRecord();
    void recordInTheCodePage_data();
    void recordInTheCodePage();

    void readSplitsLines_data();
    void readSplitsLines();
    void readWhatWasWritten();

    void existsAndDelete();
    void deleteToTheTrash_data();
    void deleteToTheTrash();
    void refusedNames_data();
    void refusedNames();

    void failures_data();
    void failures();
    void createBeyondFileSizeLimit();
    void appendWhenCallsFail_data();
    void appendWhenCallsFail();
    void errnoMapping_data();
    void errnoMapping();
    void unrepresentableTextRefused_data();
    void unrepresentableTextRefused();

private:
    // Owned here so that each test gets its own folder and loses it again in cleanup.
    std::unique_ptr<TScratchDir> m_dir;
};

void TestLogFile::init()
{
    // A new scratch folder before each test, so rows never see files another row left.
    m_dir = std::make_unique<TScratchDir>();
    // A folder that could not be made fails the test before any file call runs.
    QVERIFY(m_dir->isValid());
}

void TestLogFile::cleanup()
{
    // Destroys the scratch folder together with anything the test left in it.
    m_dir.reset();
}

void TestLogFile::createWritesHeader_data()
{
    // fileName is what the program passes; localName is the same name as raw UTF-8 bytes, for a
    // check that bypasses Qt's file-name encoding.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("localName"); // the name on disk, UTF-8
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain names") << "novak.log" << QByteArray("novak.log") << "Jan" << "Novak"
                                 << Header("Jan", "Novak");
    // With an empty first name, the first-name line still ends in the colon and a space before its
    // CR LF.
    QTest::newRow("empty first name keeps the space after the colon")
        << "bezjmena.log" << QByteArray("bezjmena.log") << "" << QStringLiteral("Novák") << Header("", "Nov\xe1k");
    QTest::newRow("both names empty") << "x.log" << QByteArray("x.log") << "" << "" << Header("", "");
    // The file name goes to disk as UTF-8, while the person names go into the header as
    // Windows-1250. The split after \xe1 keeps the escape from taking the following b.
    QTest::newRow("Czech diacritics in file and person names")
        << QStringLiteral("Žluťoučký.log") << QByteArray("\xc5\xbdlu\xc5\xa5ou\xc4\x8dk\xc3\xbd.log")
        << QStringLiteral("Jiří") << QStringLiteral("Kůň-Ďáblová") << Header("Ji\xf8\xed", "K\xf9\xf2-\xcf\xe1" "blov\xe1");
}

void TestLogFile::createWritesHeader()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, localName);
    QFETCH(QString, firstName);
    QFETCH(QString, surname);
    QFETCH(QByteArray, expected);

    CreateLogFile(fileName, firstName, surname);
    // Calls access with the raw UTF-8 bytes, which proves the disk name is the UTF-8 form of the
    // Unicode name.
    QCOMPARE(::access(localName.constData(), F_OK), 0);
    // Exactly one entry: creating leaves no helper or temporary file behind.
    QCOMPARE(m_dir->entries().size(), 1);
    QCOMPARE(ReadBytes(fileName), expected);
}

// Whatever already stands at the name stays as it is, and nothing is made
// where a link leads: a dangling link must not plant a file outside the
// working folder. The failure is of its own type, so that the new-file
// dialog can tell it from the others.
void TestLogFile::createRefusesTakenName_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // A name that exists in any form gives code 5. A dangling link gives code 2, because the name
    // leads to nothing.
    QTest::newRow("older log file") << "file" << 5 << "File access denied";
    QTest::newRow("folder") << "folder" << 5 << "File access denied";
    QTest::newRow("link to a file outside") << "link to file" << 5 << "File access denied";
    QTest::newRow("dangling link to a name outside") << "dangling link" << 2 << "File not found";
}

void TestLogFile::createRefusesTakenName()
{
    QFETCH(QString, obstacle);
    QFETCH(int, code);
    QFETCH(QString, message);
    // A second temporary folder outside the working one holds the link targets, so anything
    // written through a link would show up there.
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath("eva.log");
    // The 5000-byte older file is later read back to prove it was not truncated. For a dangling
    // link no target is written at all.
    if (obstacle == "file")
        QVERIFY(WriteBytes("eva.log", QByteArray(5000, 'z')));
    else if (obstacle == "folder")
        QVERIFY(QDir().mkdir("eva.log"));
    else if (obstacle == "link to file")
        QVERIFY(WriteBytes(target, "stary"));
    // Both link rows point eva.log at the outside name; only the "link to file" row has a file
    // there.
    if (obstacle.contains("link"))
        QVERIFY(QFile::link(target, "eva.log"));
    // Snapshot of the outside folder. After the call it must be unchanged, which for the dangling
    // link means no eva.log was made at the target.
    const QStringList outsideBefore = QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Only ELogFileExists is caught, so any other exception type escapes and fails the test, just
    // as returning normally reaches QFAIL.
    try {
        CreateLogFile("eva.log", "Eva", "Nova");
        QFAIL("the name was taken over");
    } catch (const ELogFileExists& e) {
        QCOMPARE(e.code, code);
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    QCOMPARE(m_dir->entries(), QStringList{"eva.log"});
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outsideBefore);
    if (obstacle == "file")
        QCOMPARE(ReadBytes("eva.log"), QByteArray(5000, 'z'));
    else if (obstacle == "link to file")
        QCOMPARE(ReadBytes(target), QByteArray("stary"));
    // The obstacle keeps its kind as well: a link is still a link, and a file or folder did not
    // become one.
    QCOMPARE(QFileInfo("eva.log").isSymLink(), obstacle.contains("link"));
}

void TestLogFile::appendRecord()
{
    CreateLogFile("eva.log", "Eva", "Nova");
    AppendRecord("eva.log", "22,9", kCzech, kMarch5);
    // The same record twice: appending does not drop duplicates, and both lines must appear.
    AppendRecord("eva.log", "23", kCzech, QDate(2007, 12, 31));
    AppendRecord("eva.log", "23", kCzech, QDate(2007, 12, 31));
    // Each record is plain ASCII. Per the Czech format, the day and month carry no leading zero,
    // and the value text goes in exactly as given.
    QCOMPARE(ReadBytes("eva.log"), Header("Eva", "Nova") +
                                       "Datum mereni: 5.3.2007 Namerena hodnota BMI: 22,9\r\n"
                                       "Datum mereni: 31.12.2007 Namerena hodnota BMI: 23\r\n"
                                       "Datum mereni: 31.12.2007 Namerena hodnota BMI: 23\r\n");
}

// A short date or a decimal separator that Windows-1250 lacks would fail
// every record; the record then carries the date in digits and the decimal
// comma the program's own texts assume. What the code page holds, Czech
// letters and other separators included, stays as the locale writes it.
void TestLogFile::recordInTheCodePage_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("value");     // as shown
    QTest::addColumn<QString>("date");      // RecordDateText
    QTest::addColumn<QByteArray>("written"); // the record after its first words, in Windows-1250

    // The minus in %-d and %-m drops the leading zero, so day 5 shows as 5, not 05. This is the
    // Czech short date the other rows fall back to.
    const QString czech = QStringLiteral("%-d.%-m.%Y");
    QTest::newRow("Czech") << czech << "," << "22,9" << "5.3.2007" << QByteArray("5.3.2007 Namerena hodnota BMI: 22,9");
    // An ISO date is all ASCII, so it is kept as the locale writes it.
    QTest::newRow("ISO date") << "%Y-%m-%d" << "," << "22,9" << "2007-03-05"
                              << QByteArray("2007-03-05 Namerena hodnota BMI: 22,9");
    // The Japanese format's characters are not in the code page, so RecordDateText falls back to
    // the digit date with dots, the same text as the Czech row.
    QTest::newRow("Japanese date") << QStringLiteral("%Y年%m月%d日") << "," << "22,9" << "5.3.2007"
                                   << QByteArray("5.3.2007 Namerena hodnota BMI: 22,9");
    // The Cyrillic letter after the year forces the same fallback, even though the rest of the
    // format would fit.
    QTest::newRow("Russian date") << QStringLiteral("%d.%m.%Y г.") << "," << "22,9" << "5.3.2007"
                                  << QByteArray("5.3.2007 Namerena hodnota BMI: 22,9");
    // Czech letters are in the code page, so the whole date is kept and its letters are written as
    // their Windows-1250 bytes.
    QTest::newRow("Czech letters in the date are kept")
        << QStringLiteral("%-d. %-m. %Y (čtvrtletí)") << "," << "22,9" << QStringLiteral("5. 3. 2007 (čtvrtletí)")
        << QByteArray("5. 3. 2007 (\xe8tvrtlet\xed) Namerena hodnota BMI: 22,9");
    // ñ is Latin-1 but not Windows-1250, so the date falls back rather than being written as a
    // look-alike byte.
    QTest::newRow("Latin-1 letter the code page lacks in the date")
        << QStringLiteral("%-d.%-m.%Y (año)") << "," << "22,9" << "5.3.2007"
        << QByteArray("5.3.2007 Namerena hodnota BMI: 22,9");
    // A full stop as separator is kept: the value is written with its dot.
    QTest::newRow("full stop") << czech << "." << "22.9" << "5.3.2007"
                               << QByteArray("5.3.2007 Namerena hodnota BMI: 22.9");
    // U+066B is not in the code page, so the separator in the value text is replaced by the comma.
    QTest::newRow("Arabic separator") << czech << QStringLiteral("\u066B") << QStringLiteral("22\u066B9")
                                      << "5.3.2007" << QByteArray("5.3.2007 Namerena hodnota BMI: 22,9");
    // Only the separator is replaced; the exponent part 5E20 goes through as it is, giving 1,5E20.
    QTest::newRow("Arabic separator, exponent form")
        << czech << QStringLiteral("\u066B") << QStringLiteral("1\u066B5E20") << "5.3.2007"
        << QByteArray("5.3.2007 Namerena hodnota BMI: 1,5E20");
    // A whole value has no separator to replace, so it is written unchanged.
    QTest::newRow("Arabic separator, whole value") << czech << QStringLiteral("\u066B") << "23" << "5.3.2007"
                                                   << QByteArray("5.3.2007 Namerena hodnota BMI: 23");
    // The middle dot exists in the code page and is written as its own byte. The split literal
    // stops the escape from swallowing the 9.
    QTest::newRow("middle dot, which the code page holds")
        << czech << QStringLiteral("\u00B7") << QStringLiteral("22\u00B79") << "5.3.2007"
        << QByteArray("5.3.2007 Namerena hodnota BMI: 22\xb7" "9");
}

void TestLogFile::recordInTheCodePage()
{
    QFETCH(QString, format);
    QFETCH(QString, separator);
    QFETCH(QString, value);
    QFETCH(QString, date);
    QFETCH(QByteArray, written);
    // Only the date format and decimal separator are set; the other fields keep their defaults.
    TFormatSettings fs;
    fs.shortDateFormat = format.toStdString();
    fs.decimalSeparator = separator.toStdString();
    // The date text is checked on its own first, so a failure shows whether the date or the record
    // writing went wrong.
    QCOMPARE(RecordDateText(kMarch5, fs), date);

    CreateLogFile("eva.log", "Eva", "Nova");
    AppendRecord("eva.log", value, fs, kMarch5);
    QCOMPARE(ReadBytes("eva.log"), Header("Eva", "Nova") + "Datum mereni: " + written + "\r\n");
}

void TestLogFile::readSplitsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // Rows cover how read splits lines: CR, LF and CR LF each end a line, and a line end at the
    // very end of the file adds no empty line.
    QTest::newRow("empty file") << QByteArray("") << QStringList{};
    QTest::newRow("final line end adds no line") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty last line") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("lone CR and lone LF") << QByteArray("a\rb\nc") << QStringList{"a", "b", "c"};
    // LF followed by CR is not one pair. a, LF, CR, b gives a, an empty line, then b.
    QTest::newRow("LF then CR are two line ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // A CR directly before a CR LF ends a line of its own, so a CR CR LF b yields a, empty, b.
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("trailing lone CR") << QByteArray("a\r") << QStringList{"a"};
    QTest::newRow("two final LFs") << QByteArray("a\n\n") << QStringList{"a", ""};
    QTest::newRow("only a lone CR") << QByteArray("\r") << QStringList{""};
    // Traced: 5000 x's end at CR LF, then a lone CR ends one empty line, and that final line end
    // adds nothing more, giving two lines.
    QTest::newRow("CR LF split by the end of a long line")
        << QByteArray(5000, 'x') + "\r\n\r" << QStringList{QString(5000, u'x'), ""};
    // Read decodes from Windows-1250, so each byte becomes one Unicode character, including the
    // single byte after the last CR LF.
    QTest::newRow("Windows-1250 letters")
        << QByteArray("\x8elu\x9dou\xe8k\xfd k\xf9\xf2\r\n\x80") << QStringList{QStringLiteral("Žluťoučký kůň"), "€"};
    QTest::newRow("spaces and tabs kept") << QByteArray(" a\t \r\n") << QStringList{" a\t "};
}

void TestLogFile::readSplitsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QVERIFY(WriteBytes("f.log", bytes));
    // The text form is the lines joined by LF. An empty file and a lone CR LF therefore both give
    // empty text, though their line lists differ.
    QCOMPARE(ReadLogFile("f.log"), lines);
    // The viewer's text is those lines, one per LF.
    QCOMPARE(ReadLogText("f.log"), lines.join(u'\n'));
}

void TestLogFile::readWhatWasWritten()
{
    // A round trip: the encoded header and record decode back to their Unicode text. The empty
    // first name leaves its line with the trailing space.
    CreateLogFile(QStringLiteral("čáp.log"), "", QStringLiteral("Čapková"));
    AppendRecord(QStringLiteral("čáp.log"), "18,4", kCzech, kMarch5);
    QCOMPARE(ReadLogFile(QStringLiteral("čáp.log")),
             (QStringList{QStringLiteral("Exportní soubor programu Quoralix"), "",
                          QStringLiteral("Informace o uživateli:"), QStringLiteral("Jméno: "),
                          QStringLiteral("Příjmení: Čapková"), "", QString(42, u'*'),
                          QStringLiteral("Uložená data a hodnoty měření:"), "",
                          "Datum mereni: 5.3.2007 Namerena hodnota BMI: 18,4"}));
}

// Existence counts only a plain file under the exact name.
void TestLogFile::existsAndDelete()
{
    QVERIFY(!LogFileExists("a.log"));
    CreateLogFile("a.log", "A", "B");
    QVERIFY(LogFileExists("a.log"));
    // Lookups keep the case: the lowercase file does not answer to the uppercase name.
    QVERIFY(!LogFileExists("A.LOG")); // names on disk keep their case
    QVERIFY(QDir().mkdir("slozka.log"));
    // A folder bearing a log name does not count as an existing log file.
    QVERIFY(!LogFileExists("slozka.log"));

    // The trash used here is whatever the test environment's data folder gives.
    QCOMPARE(DeleteLogFile("a.log"), TDeleteOutcome::Trashed);
    QVERIFY(!LogFileExists("a.log"));
    // Failures are not reported: a missing file, a folder.
    QCOMPARE(DeleteLogFile("a.log"), TDeleteOutcome::NotDeleted);
    QCOMPARE(DeleteLogFile("slozka.log"), TDeleteOutcome::NotDeleted);
    QCOMPARE(m_dir->entries(), QStringList{"slozka.log"});
}

// Deleting moves the file to the desktop's trash ($XDG_DATA_HOME/Trash, the
// freedesktop.org layout: the file in files/, where it came from in
// info/<name>.trashinfo), a link as a link, making the data folder where a
// new account has none yet. Only where no trash can take the file is it
// deleted. Nothing is left in the working folder either way.
void TestLogFile::deleteToTheTrash_data()
{
    QTest::addColumn<QString>("file"); // "file", "link", or "dangling link"
    QTest::addColumn<QString>("data"); // $XDG_DATA_HOME below the home folder
    QTest::addColumn<TDeleteOutcome>("outcome");

    // "soubor/data" lies under a plain file that the test writes into the home folder, so no trash
    // can be made there and the file is deleted outright. "nova/data" does not exist yet and must
    // be created.
    QTest::newRow("a log file") << "file" << ".local/share" << TDeleteOutcome::Trashed;
    QTest::newRow("a link, as a link") << "link" << ".local/share" << TDeleteOutcome::Trashed;
    QTest::newRow("no data folder yet") << "file" << "nova/data" << TDeleteOutcome::Trashed;
    QTest::newRow("a data folder that cannot be") << "file" << "soubor/data" << TDeleteOutcome::Deleted;
    // A dangling link is deleted, not trashed.
    QTest::newRow("a link leading nowhere") << "dangling link" << ".local/share" << TDeleteOutcome::Deleted;
}

void TestLogFile::deleteToTheTrash()
{
    QFETCH(QString, file);
    QFETCH(QString, data);
    QFETCH(TDeleteOutcome, outcome);
    const QString home = QDir::homePath();
    // Guards that the home folder is a throwaway one under the temporary folder, so the trash and
    // the plain file written next never land in a real account.
    QVERIFY(home.startsWith(QDir::tempPath()));
    QVERIFY(WriteBytes(home + "/soubor", "x"));
    // Held for the rest of the test, it points the data folder at the row's place below the home
    // folder.
    const TEnvironmentVariable dataHome("XDG_DATA_HOME", QFile::encodeName(home + "/" + data));
    const QString trash = home + "/" + data + "/Trash";
    // cil.log is both the link target and a bystander: after deletion it must remain with its
    // bytes unchanged.
    QVERIFY(WriteBytes("cil.log", "zaznamy\r\n"));
    if (file == "file")
        QVERIFY(WriteBytes("a.log", "zaznamy\r\n"));
    else
        QVERIFY(QFile::link(file == "link" ? "cil.log" : "chybi.log", "a.log"));

    QCOMPARE(DeleteLogFile("a.log"), outcome);
    // Only the bystander remains, so deleting a link never removed or emptied its target.
    QCOMPARE(m_dir->entries(), QStringList{"cil.log"});
    QCOMPARE(ReadBytes("cil.log"), QByteArray("zaznamy\r\n"));
    const QFileInfo trashed(trash + "/files/a.log");
    if (outcome == TDeleteOutcome::Trashed) {
        if (file == "link") {
            QVERIFY(trashed.isSymLink());
            char target[64] = {};
            // readlink returns the byte count without a terminating zero: 7 is the length of
            // cil.log. The zeroed buffer and the size minus one keep a zero after it for
            // QByteArray.
            QCOMPARE(::readlink(QFile::encodeName(trashed.filePath()).constData(), target, sizeof target - 1), 7);
            QCOMPARE(QByteArray(target), QByteArray("cil.log"));
        } else {
            QCOMPARE(ReadBytes(trashed.filePath()), QByteArray("zaznamy\r\n"));
        }
        const QByteArray info = ReadBytes(trash + "/info/a.log.trashinfo");
        // Only the start of the info file is checked: the Path line holds the original absolute
        // path, and the DeletionDate value varies with each run. QVERIFY2 prints the info text on
        // failure.
        QVERIFY2(info.startsWith("[Trash Info]\nPath=" + QFile::encodeName(m_dir->filePath("a.log")) + "\n"
                                 + "DeletionDate="),
                 info.constData());
    } else {
        // exists() is false for a dangling link, so isSymLink is checked too, proving not even a
        // link was put in the trash.
        QVERIFY(!trashed.exists() && !trashed.isSymLink());
    }
}

// A log file is a bare name in the working folder. Any other name (one
// that leads into another folder, one that is empty or only dots, one with
// control characters) touches no file, whichever operation it reaches, even
// where a file of that path is there to be reached; the message shows the
// name with its control characters spelled out.
void TestLogFile::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // the name as the message shows it

    // {dir} stands for the scratch folder, made only for the test itself.
    QTest::newRow("into a folder") << "sub/a.log" << "sub/a.log";
    // The placeholders are filled in at run time with the scratch folder's path and its last name
    // component, since neither is known while rows are built.
    QTest::newRow("absolute path") << "{dir}/sub/a.log" << "{dir}/sub/a.log";
    // This leads out of the scratch folder and back in, so it reaches the same sub/a.log that the
    // plain relative row names.
    QTest::newRow("up and back") << "../{name}/sub/a.log" << "../{name}/sub/a.log";
    QTest::newRow("backslash") << "sub\\a.log" << "sub\\a.log";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("dot") << "." << ".";
    QTest::newRow("dot dot") << ".." << "..";
    // Control characters show in the message as <U+hhhh> with four uppercase hex digits, the same
    // for C0, DEL and C1 characters.
    QTest::newRow("line feed") << "a\nb.log" << "a<U+000A>b.log";
    QTest::newRow("terminal escape") << "\x1b[2J.log" << "<U+001B>[2J.log";
    QTest::newRow("delete") << "a\x7f.log" << "a<U+007F>.log";
    QTest::newRow("C1 next line") << QStringLiteral("a\u0085.log") << "a<U+0085>.log";
}

void TestLogFile::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The same substitution goes into both the name and its shown form, so they stay in step.
    for (QString* text : {&name, &shown})
        text->replace("{dir}", m_dir->path()).replace("{name}", QDir(m_dir->path()).dirName());
    // sub/a.log is reachable by several refused names, so an operation that honoured the path
    // would visibly change or read it.
    QVERIFY(QDir().mkdir("sub"));
    QVERIFY(WriteBytes("sub/a.log", "old\r\n"));
    const QStringList before = m_dir->entries();

    // Every row's name must get a non-empty reason, which also makes reason.front() below valid.
    const QString reason = LogFileNameRefusal(name);
    QVERIFY(!reason.isEmpty());
    // The expected message quotes the shown name and continues with the reason, its first letter
    // lowercased.
    const QString message =
        QStringLiteral("Soubor „%1“ nelze použít: %2").arg(shown, reason.front().toLower() + reason.mid(1));
    // Each lambda captures by reference, so it uses the name after substitution. All four
    // operations must throw ERefusedFileName with the same name and reason.
    const QList<std::pair<const char*, Operation>> operations{
        {"create", [&] { CreateLogFile(name, "A", "B"); }},
        {"append", [&] { AppendRecord(name, "22,9", kCzech, kMarch5); }},
        {"read", [&] { ReadLogFile(name); }},
        {"read text", [&] { ReadLogText(name); }},
    };
    for (const auto& [what, operation] : operations) {
        try {
            operation();
            QFAIL(qPrintable(QStringLiteral("%1 took the name").arg(what)));
        } catch (const ERefusedFileName& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
            QCOMPARE(e.name, name);
            QCOMPARE(e.reason, reason);
        }
    }
    // Existence and deletion report the refusal through their results instead of throwing: false,
    // and Refused.
    QVERIFY(!LogFileExists(name));
    QCOMPARE(DeleteLogFile(name), TDeleteOutcome::Refused);

    // Nothing in the scratch folder or in sub changed, and the file there kept its bytes.
    QCOMPARE(m_dir->entries(), before);
    QCOMPARE(QDir("sub").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"a.log"});
    QCOMPARE(ReadBytes("sub/a.log"), QByteArray("old\r\n"));
}

// Failures that hold for root as well: nothing here relies on permissions.
void TestLogFile::failures_data()
{
    QTest::addColumn<QString>("setup"); // what stands in the working directory first
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // The factories capture the name by value, so each Operation stored in a row still holds its
    // name after the data slot returns.
    const auto create = [](const QString& name) { return Operation([name] { CreateLogFile(name, "A", "B"); }); };
    const auto append = [](const QString& name) {
        return Operation([name] { AppendRecord(name, "22,9", kCzech, kMarch5); });
    };
    const auto read = [](const QString& name) { return Operation([name] { ReadLogFile(name); }); };
    const auto readText = [](const QString& name) { return Operation([name] { ReadLogText(name); }); };

    QTest::newRow("append to a missing file") << "" << append("chybi.log") << 2 << "File not found";
    QTest::newRow("read a missing file") << "" << read("chybi.log") << 2 << "File not found";
    QTest::newRow("read the text of a missing file") << "" << readText("chybi.log") << 2 << "File not found";
    // "gone" makes the current folder one that has been removed, so creating there fails with code
    // 2.
    QTest::newRow("create in a working folder that is gone") << "gone" << create("a.log") << 2 << "File not found";
    // a.log links to a path under x.log, which is a plain file; resolving it fails as not a
    // directory, which maps to code 3.
    QTest::newRow("append through a link into a plain file")
        << "link into file" << append("a.log") << 3 << "Invalid filename";
    QTest::newRow("read through a link into a plain file")
        << "link into file" << read("a.log") << 3 << "Invalid filename";
    // 300 letters plus .log exceed the 255-byte name limit of common Linux file systems, giving a
    // name-too-long error, code 3.
    QTest::newRow("create with a name too long") << "" << create(QString(300, u'a') + ".log") << 3
                                                 << "Invalid filename";
    QTest::newRow("append with a name too long") << "" << append(QString(300, u'a') + ".log") << 3
                                                 << "Invalid filename";
    // A folder standing at the name maps to code 5 for append, read and text read alike.
    QTest::newRow("append where a folder stands") << "folder" << append("x.log") << 5 << "File access denied";
    QTest::newRow("read a folder") << "folder" << read("x.log") << 5 << "File access denied";
    QTest::newRow("read the text of a folder") << "folder" << readText("x.log") << 5 << "File access denied";
}

void TestLogFile::failures()
{
    QFETCH(QString, setup);
    QFETCH(Operation, operation);
    QFETCH(int, code);
    QFETCH(QString, message);
    if (setup == "link into file") {
        QVERIFY(WriteBytes("x.log", "plain file"));
        // The link is left dangling into the plain file, so only following it reveals the failure.
        QVERIFY(QFile::link("x.log/a.log", "a.log"));
    } else if (setup == "folder") {
        QVERIFY(QDir().mkdir("x.log"));
    } else if (setup == "gone") {
        // The working folder removed from under the program.
        QVERIFY(QDir().mkdir("gone"));
        // Enters the new folder and then removes it by its path under the scratch folder, which
        // POSIX allows even while it is current.
        QVERIFY(QDir::setCurrent("gone"));
        QVERIFY(QDir(m_dir->path()).rmdir("gone"));
    }
    // Taken after setup, so for "gone" the listing already lacks the removed folder.
    const QStringList before = m_dir->entries();

    try {
        operation();
        QFAIL("the operation did not fail");
    } catch (const EInOutError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
        QCOMPARE(e.code, code);
        // A failing path must not be reported as the taken-name failure that the new-file dialog
        // treats apart.
        QVERIFY(!dynamic_cast<const ELogFileExists*>(&e));
    }
    // Returns to the scratch folder, which the "gone" row left, so the listing check and later
    // tests work from there again.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Nothing created along the way, nothing changed.
    QCOMPARE(m_dir->entries(), before);
    if (setup == "link into file")
        QCOMPARE(ReadBytes("x.log"), QByteArray("plain file"));
}

// A file-size limit stops the header part way: "Disk full", and the file
// left half-written stays so.
void TestLogFile::createBeyondFileSizeLimit()
{
    try {
        // The limit lives only inside the try block, so it is lifted before the file is read back.
        // Ten bytes let just the start of the header in.
        TFileSizeLimit limit(10);
        QVERIFY(limit.isActive());
        CreateLogFile("eva.log", "Eva", "Nova");
        QFAIL("the file was created whole");
    } catch (const EInOutError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Disk full"));
        // The file-size error maps to Disk full with code 101, as errnoMapping also shows for
        // EFBIG.
        QCOMPARE(e.code, 101);
    }
    // The partly written header stays on disk: exactly the first ten bytes of it.
    QCOMPARE(ReadBytes("eva.log"), Header("Eva", "Nova").left(10));
}

// A disk that fills up before the record or in the middle of it, a write
// that fails, a disk that cannot keep the record: the failure, and the file
// as it was, so that the next record does not run into half of this one
// and no record stands in the file that the disk may lose. A call that a
// signal interrupts is made again, and the record is saved.
void TestLogFile::appendWhenCallsFail_data()
{
    QTest::addColumn<int>("room"); // bytes a file-size limit leaves for the record; -1: no limit
    QTest::addColumn<int>("call"); // TFileFault::Call with `error`, when there is no limit
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message"); // empty: saved

    const QString diskFull = QStringLiteral("Disk full");
    const QString ioError = QStringLiteral("I/O error %1").arg(EIO);
    // Rows with a room of zero or more use a size limit; rows with -1 inject the given call's
    // failure. The EINTR rows expect no message: the record is saved after the retries.
    QTest::newRow("no room at all") << 0 << 0 << 0 << diskFull;
    QTest::newRow("room for the line's first 20 bytes") << 20 << 0 << 0 << diskFull;
    QTest::newRow("write fails") << -1 << int(TFileFault::Write) << EIO << ioError;
    // An error of zero with the write call stands for the partial write this row names; it must
    // end as Disk full.
    QTest::newRow("write goes in part, then the disk is full") << -1 << int(TFileFault::Write) << 0 << diskFull;
    QTest::newRow("sync fails") << -1 << int(TFileFault::Fsync) << EIO << ioError;
    QTest::newRow("open interrupted") << -1 << int(TFileFault::Open) << EINTR << QString();
    QTest::newRow("write interrupted") << -1 << int(TFileFault::Write) << EINTR << QString();
    QTest::newRow("sync interrupted") << -1 << int(TFileFault::Fsync) << EINTR << QString();
}

void TestLogFile::appendWhenCallsFail()
{
    QFETCH(int, room);
    QFETCH(int, call);
    QFETCH(int, error);
    QFETCH(QString, message);
    CreateLogFile("eva.log", "Eva", "Nova");
    AppendRecord("eva.log", "22,9", kCzech, kMarch5);
    const QByteArray before = ReadBytes("eva.log");
    // The bytes the second append adds when it succeeds.
    const QByteArray record("Datum mereni: 5.3.2007 Namerena hodnota BMI: 23\r\n");
    {
        // Both helpers live in this block, so the limit or fault ends before the file is checked
        // and the follow-up append runs.
        std::unique_ptr<TFileSizeLimit> limit;
        std::unique_ptr<TFileFault> fault;
        if (room >= 0) {
            // The limit is the current size plus the room. With a room of 20, the first 20 bytes
            // of the record may go in, and they must be undone afterwards.
            limit = std::make_unique<TFileSizeLimit>(static_cast<rlim_t>(before.size() + room));
            QVERIFY(limit->isActive());
        } else {
            // An interruption, three times in a row; a failure, every time.
            fault = std::make_unique<TFileFault>(TFileFault::Call(call), error, 1, error == EINTR ? 3 : 1 << 30);
        }
        try {
            AppendRecord("eva.log", "23", kCzech, kMarch5);
            // Reached only when the append returned normally, which is right only for rows that
            // expect success.
            QVERIFY2(message.isEmpty(), "the append did not fail");
        } catch (const EInOutError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        if (fault)
            QVERIFY(TFileFault::failed() > 0);
    }
    // A failed append leaves the file byte for byte as before: no partial record remains.
    QCOMPARE(ReadBytes("eva.log"), message.isEmpty() ? before + record : before);
    AppendRecord("eva.log", "23,1", kCzech, kMarch5);
    // The next record follows a full CR LF, so it is not joined onto leftovers from the failed
    // one.
    QVERIFY(ReadBytes("eva.log").endsWith("\r\nDatum mereni: 5.3.2007 Namerena hodnota BMI: 23,1\r\n"));
    QCOMPARE(m_dir->entries(), QStringList{"eva.log"});
}

void TestLogFile::errnoMapping_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // Several errors share one code: 2 not found, 3 invalid name, 4 too many files, 5 access, 101
    // disk full.
    QTest::newRow("ENOENT") << ENOENT << 2 << "File not found";
    QTest::newRow("ENOTDIR") << ENOTDIR << 3 << "Invalid filename";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 3 << "Invalid filename";
    QTest::newRow("EMFILE") << EMFILE << 4 << "Too many open files";
    QTest::newRow("ENFILE") << ENFILE << 4 << "Too many open files";
    QTest::newRow("EACCES") << EACCES << 5 << "File access denied";
    QTest::newRow("EPERM") << EPERM << 5 << "File access denied";
    QTest::newRow("EROFS") << EROFS << 5 << "File access denied";
    QTest::newRow("EISDIR") << EISDIR << 5 << "File access denied";
    QTest::newRow("ENOSPC") << ENOSPC << 101 << "Disk full";
    QTest::newRow("EDQUOT") << EDQUOT << 101 << "Disk full";
    QTest::newRow("EFBIG") << EFBIG << 101 << "Disk full";
    // An errno outside those groups keeps its own number as the code, and the message carries that
    // number.
    QTest::newRow("EIO keeps its number") << EIO << EIO << QStringLiteral("I/O error %1").arg(EIO);
    QTest::newRow("EINVAL") << EINVAL << EINVAL << QStringLiteral("I/O error %1").arg(EINVAL);
}

void TestLogFile::errnoMapping()
{
    QFETCH(int, error);
    QFETCH(int, code);
    QFETCH(QString, message);
    const EInOutError e = InOutErrorFromErrno(error);
    QCOMPARE(e.code, code);
    QCOMPARE(QString::fromUtf8(e.what()), message);
}

void TestLogFile::unrepresentableTextRefused_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("offending");

    // Each row's text falls outside Windows-1250; the message must name it and the code page.
    QTest::newRow("first name in Cyrillic")
        << Operation([] { CreateLogFile("ivan.log", QStringLiteral("Иван"), "Petrov"); }) << QStringLiteral("Иван");
    QTest::newRow("surname with an emoji")
        << Operation([] { CreateLogFile("eva.log", "Eva", QStringLiteral("Nová😀")); }) << QStringLiteral("Nová😀");
    // The file name itself is refused, as the row name says, because the registry cannot hold it.
    QTest::newRow("file name the registry cannot hold")
        << Operation([] { CreateLogFile(QStringLiteral("Ωmega.log"), "A", "B"); }) << QStringLiteral("Ωmega.log");
    // ñ is Latin-1 (0xF1), which Windows-1250 reads as ń: it must not get
    // in as that byte.
    QTest::newRow("surname with a Latin-1 letter the code page lacks")
        << Operation([] { CreateLogFile("pena.log", "Jan", QStringLiteral("Peña")); }) << QStringLiteral("ñ");
    // The append goes to stary.log, which the test writes first, so a refused record would
    // otherwise land in a real file.
    QTest::newRow("value text of a record")
        << Operation([] { AppendRecord("stary.log", QStringLiteral("22✓9"), kCzech, kMarch5); })
        << QStringLiteral("22✓9");
}

void TestLogFile::unrepresentableTextRefused()
{
    QFETCH(Operation, operation);
    QFETCH(QString, offending);
    // A file that must remain with its bytes, and be the only entry, whichever operation fails.
    QVERIFY(WriteBytes("stary.log", "old\r\n"));

    try {
        operation();
        QFAIL("the text was accepted");
    } catch (const EEncodingError& e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.contains(offending) && message.contains(QStringLiteral("Windows-1250")), e.what());
    }
    QCOMPARE(m_dir->entries(), QStringList{"stary.log"});
    QCOMPARE(ReadBytes("stary.log"), QByteArray("old\r\n"));
}

// Gives the test a main that runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_storage_logfile.moc"
