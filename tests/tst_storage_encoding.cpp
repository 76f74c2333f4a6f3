#include "Encoding.h"

#include <QStringDecoder>
#include <QTest>

// The program decodes Windows-1250 through a table of its own; it must give
// exactly what Qt's converter gives, byte for byte, the undefined bytes too.
class TestEncoding : public QObject {
    Q_OBJECT

private slots:
    void decodesAsQtsConverter();
};

void TestEncoding::decodesAsQtsConverter()
{
    QByteArray every;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 256; ++i)
            every += static_cast<char>((i * 97 + round * 31) % 256);
    }
    QStringDecoder converter("windows-1250");
    QVERIFY(converter.isValid());
    const QString expected = converter.decode(every);
    QVERIFY(!converter.hasError());
    const QString decoded = DecodeCp1250(every);
    QCOMPARE(decoded.size(), every.size());
    for (qsizetype i = 0; i < every.size(); ++i) {
        QVERIFY2(decoded[i] == expected[i],
                 qPrintable(QStringLiteral("byte 0x%1: U+%2, Qt's converter gives U+%3")
                                .arg(static_cast<uchar>(every[i]), 2, 16, QLatin1Char('0'))
                                .arg(decoded[i].unicode(), 4, 16, QLatin1Char('0'))
                                .arg(expected[i].unicode(), 4, 16, QLatin1Char('0'))));
    }
    QCOMPARE(DecodeCp1250(QByteArray()), QString());
}

QTEST_APPLESS_MAIN(TestEncoding)
#include "tst_storage_encoding.moc"
