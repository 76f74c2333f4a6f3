// Reading a log file again without keeping its bytes: an unchanged file is
// not parsed, a file that only grew is parsed from its last line on, any
// other change is read anew, and a mark tells the bytes read from others.
#include "Errors.h"
#include "LogFollower.h"
#include "StorageTestSupport.h"

#include <QTest>

namespace {

// The Czech settings used for every parse here, so the follower and the reference parse in
// HoldsFile read the same bytes in the same way.
const TFormatSettings kCzech = TFormatSettings::Czech();
// Refresh and LogFileMatches are given only this bare name, while the bytes are written to the
// scratch directory's path for it.
const QString kName = QStringLiteral("novak.log");

// Builds one record line for a day in March 2024, ending in CR LF; Record(9, "25,1") gives "Datum
// mereni: 9.3.2024 Namerena hodnota BMI: 25,1\r\n".
QByteArray Record(int day, const char* value)
{
    return "Datum mereni: " + QByteArray::number(day) + ".3.2024 Namerena hodnota BMI: " + value + "\r\n";
}

// NovakHeader followed by count records; the day is i % 28 + 1, so i = 1..27 gives days 2..28 and
// i = 28 gives day 1, which keeps every date valid when count is 40 or more.
QByteArray Records(int count)
{
    QByteArray bytes = NovakHeader();
    for (int i = 1; i <= count; ++i)
        bytes += Record(i % 28 + 1, "24,7");
    return bytes;
}

// Opens in append mode so the bytes land after the existing end, as a growing log does; true only
// if the open succeeds and every byte is written.
bool Append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

// The follower holds what the file holds, read at once.
bool HoldsFile(const TLogFollower& log, const QByteArray& bytes)
{
    // Both sides go through DescribedContents and the mark is compared with MarkOf all the bytes,
    // so a follower that parsed only the tail must still equal one whole parse.
    return DescribedContents(log.Contents()) == DescribedContents(ParseLogContents(bytes, kCzech))
           && log.Mark() == MarkOf(bytes);
}

} // namespace

class TestLogFollower : public QObject {
    Q_OBJECT

private slots:
    void unchangedFileIsNotParsedAgain();
    void grownFileIsParsedFromItsLastLine_data();
    void grownFileIsParsedFromItsLastLine();
    void changedFileIsReadAnew_data();
    void changedFileIsReadAnew();
    void filesOfManyPieces();
    void failuresLeaveNothing();
    void markTellsTheBytesRead();
};

// Refresh returns true when it parsed anything and false when the file is unchanged; BytesParsed
// counts the bytes parsed by the latest call only.
void TestLogFollower::unchangedFileIsNotParsedAgain()
{
    TScratchDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes = Records(3);
    QVERIFY(WriteBytes(dir.filePath(kName), bytes));
    TLogFollower log;
    QVERIFY(log.Refresh(kName, kCzech));
    QCOMPARE(log.BytesParsed(), bytes.size());
    QVERIFY(HoldsFile(log, bytes));
    QCOMPARE(log.Contents().records.size(), std::size_t(3));

    // Unchanged: nothing is parsed, yet the contents from the first reading are still held.
    QVERIFY(!log.Refresh(kName, kCzech));
    QCOMPARE(log.BytesParsed(), 0);
    QVERIFY(HoldsFile(log, bytes));
    // Another file in its place with the same bytes is no change either.
    QVERIFY(QFile::remove(dir.filePath(kName)));
    QVERIFY(WriteBytes(dir.filePath(kName), bytes));
    QVERIFY(!log.Refresh(kName, kCzech));
    QCOMPARE(log.BytesParsed(), 0);

    // Another name is another file, read anew.
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("kopie.log")), bytes));
    QVERIFY(log.Refresh(QStringLiteral("kopie.log"), kCzech));
    QCOMPARE(log.BytesParsed(), bytes.size());
    QCOMPARE(log.FileName(), QStringLiteral("kopie.log"));
}

void TestLogFollower::grownFileIsParsedFromItsLastLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("added");
    QTest::addColumn<qint64>("parsed"); // bytes parsed again besides those added

    const QByteArray records = Records(2);
    // Each of these rows ends in CR LF before the append, so only the added bytes are parsed.
    QTest::newRow("a record saved") << records << Record(9, "25,1") << qint64(0);
    QTest::newRow("lines that are no records") << records << Cp1250("poznámka\r\nJméno: Eva\r\n") << qint64(0);
    const QByteArray cut = "Datum mereni: 9.3.2024 Namerena hodnota BMI: 2";
    // The last line has no end yet; appending "5,1\r\n" finishes it, so its start is parsed again:
    // cut.size() bytes plus the 5 added.
    QTest::newRow("the last line went on") << records + cut << QByteArray("5,1\r\n") << qint64(cut.size());
    // A line ending in a lone CR stays open, since an LF may follow; here it does, so endsInCr is
    // parsed again with the added bytes.
    const QByteArray endsInCr = Record(9, "25,1").chopped(1);
    QTest::newRow("CR, then its LF") << records + endsInCr << QByteArray("\n") + Record(10, "25") << qint64(endsInCr.size());
    QTest::newRow("an empty file") << QByteArray() << records << qint64(0);
}

void TestLogFollower::grownFileIsParsedFromItsLastLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, added);
    QFETCH(qint64, parsed);
    TScratchDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteBytes(dir.filePath(kName), before));
    TLogFollower log;
    QVERIFY(log.Refresh(kName, kCzech));

    QVERIFY(Append(dir.filePath(kName), added));
    QVERIFY(log.Refresh(kName, kCzech));
    // For "the last line went on" this is cut.size() + 5 bytes.
    QCOMPARE(log.BytesParsed(), parsed + added.size());
    QVERIFY(HoldsFile(log, before + added));

    // And so on, a record at a time.
    const QByteArray next = Record(11, "24");
    QVERIFY(Append(dir.filePath(kName), next));
    QVERIFY(log.Refresh(kName, kCzech));
    QCOMPARE(log.BytesParsed(), next.size());
    QVERIFY(HoldsFile(log, before + added + next));
}

void TestLogFollower::changedFileIsReadAnew_data()
{
    QTest::addColumn<QByteArray>("after");
    QByteArray digit = Records(40);
    // Records end in "24,7\r\n", so size - 3 is the final '7': one digit changes and the size
    // stays the same.
    digit[digit.size() - 3] = '8';
    QTest::newRow("one digit, the same size") << digit;
    QByteArray first = Records(41);
    // The file also grows by one record, but the changed first byte means it must be read anew
    // rather than parsed from its end.
    first[0] = 'e';
    QTest::newRow("changed at the start, then grown") << first;
    QTest::newRow("a record less") << Records(39);
    QTest::newRow("emptied") << QByteArray();
}

void TestLogFollower::changedFileIsReadAnew()
{
    QFETCH(QByteArray, after);
    TScratchDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteBytes(dir.filePath(kName), Records(40)));
    TLogFollower log;
    QVERIFY(log.Refresh(kName, kCzech));
    QVERIFY(WriteBytes(dir.filePath(kName), after));
    QVERIFY(log.Refresh(kName, kCzech));
    // The whole new file is parsed; for "emptied" that is 0 bytes, yet Refresh still returns true.
    QCOMPARE(log.BytesParsed(), after.size());
    QVERIFY(HoldsFile(log, after));
}

// The file is read in pieces of 64 KiB: a reading that ended exactly where
// a piece ends, a file that grows into the next pieces, a change deep in it.
void TestLogFollower::filesOfManyPieces()
{
    // 2 * 64 KiB = 131072 bytes.
    constexpr qsizetype kTwoPieces = 2 * 64 * 1024;
    QByteArray bytes = NovakHeader();
    // Stops within 200 bytes of the boundary; a record is shorter than that, so the padding count
    // below stays positive and the file ends in a whole line exactly at the end of the second
    // piece.
    for (int i = 0; bytes.size() < kTwoPieces - 200; ++i)
        bytes += Record(i % 28 + 1, "24,7");
    bytes += QByteArray(kTwoPieces - bytes.size() - 2, 'x') + "\r\n";
    QCOMPARE(bytes.size(), kTwoPieces);
    TScratchDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteBytes(dir.filePath(kName), bytes));
    TLogFollower log;
    QVERIFY(log.Refresh(kName, kCzech));
    QVERIFY(HoldsFile(log, bytes));
    // A reading that ended exactly on a piece boundary is recognised as unchanged.
    QVERIFY(!log.Refresh(kName, kCzech));

    QByteArray added;
    // At least two pieces are added, so the growth crosses into further pieces.
    for (int i = 0; added.size() < kTwoPieces; ++i)
        added += Record(i % 28 + 1, "25,3");
    QVERIFY(Append(dir.filePath(kName), added));
    QVERIFY(log.Refresh(kName, kCzech));
    QCOMPARE(log.BytesParsed(), added.size());
    bytes += added;
    QVERIFY(HoldsFile(log, bytes));

    // The byte at kTwoPieces + 100 lies in the appended part; the size is unchanged, yet the whole
    // file must be read again.
    bytes[kTwoPieces + 100] = '9';
    QVERIFY(WriteBytes(dir.filePath(kName), bytes));
    QVERIFY(log.Refresh(kName, kCzech));
    QCOMPARE(log.BytesParsed(), bytes.size());
    QVERIFY(HoldsFile(log, bytes));
}

// A file that cannot be read leaves no contents, and the next reading
// starts anew.
void TestLogFollower::failuresLeaveNothing()
{
    TScratchDir dir;
    QVERIFY(dir.isValid());
    TLogFollower log;
    // True only if Refresh throws EInOutError with the given code and leaves no records and a mark
    // with a negative size; a call that does not throw gives false.
    const auto fails = [&](const QString& name, int code) {
        try {
            log.Refresh(name, kCzech);
        } catch (const EInOutError& e) {
            return e.code == code && log.Contents().records.empty() && log.Mark().size < 0;
        }
        return false;
    };
    // A missing file gives code 2; a directory under the name gives code 5.
    QVERIFY(fails(kName, 2));
    QVERIFY(WriteBytes(dir.filePath(kName), Records(3)));
    QVERIFY(log.Refresh(kName, kCzech));
    // Removing a file that was read must also drop the contents held from it.
    QVERIFY(QFile::remove(dir.filePath(kName)));
    QVERIFY(fails(kName, 2));
    QVERIFY(QDir(dir.path()).mkdir(kName));
    QVERIFY(fails(kName, 5));
    QVERIFY(QDir(dir.path()).rmdir(kName));
    QVERIFY(WriteBytes(dir.filePath(kName), Records(3)));
    QVERIFY(log.Refresh(kName, kCzech));
    // After the failures the whole file is parsed, not only a tail.
    QCOMPARE(log.BytesParsed(), Records(3).size());

    // A name with a path part is refused before any reading, and no records remain.
    QVERIFY_THROWS_EXCEPTION(ERefusedFileName, log.Refresh(QStringLiteral("../novak.log"), kCzech));
    QVERIFY(log.Contents().records.empty());
}

void TestLogFollower::markTellsTheBytesRead()
{
    TScratchDir dir;
    QVERIFY(dir.isValid());
    const QByteArray bytes = Records(40);
    QVERIFY(WriteBytes(dir.filePath(kName), bytes));
    // LogFileMatches compares the file on disk with a mark; a default TLogReadMark does not match
    // a file of 40 records.
    QVERIFY(LogFileMatches(kName, MarkOf(bytes)));
    QVERIFY(!LogFileMatches(kName, TLogReadMark()));
    QByteArray other = bytes;
    // One bit flipped in the middle: same size, different bytes, no match.
    other[bytes.size() / 2] ^= 1;
    QVERIFY(!LogFileMatches(kName, MarkOf(other)));
    // One file longer and one shorter by bytes at the end; neither matches.
    QVERIFY(!LogFileMatches(kName, MarkOf(bytes + "\r\n")));
    QVERIFY(!LogFileMatches(kName, MarkOf(bytes.chopped(1))));
    QVERIFY(WriteBytes(dir.filePath(kName), QByteArray()));
    // An empty file matches the mark of no bytes.
    QVERIFY(LogFileMatches(kName, MarkOf(QByteArray())));
    // A missing file throws instead of reporting a mismatch.
    QVERIFY_THROWS_EXCEPTION(EInOutError, LogFileMatches(QStringLiteral("chybi.log"), MarkOf(bytes)));
}

QTEST_GUILESS_MAIN(TestLogFollower)
#include "tst_storage_logfollower.moc"
