// The user guide as built beside the program: RTF that any word processor
// reads in Windows-1250, and a text that says what the program really does.

#include "StorageTestSupport.h"

#include "Bmi.h"
#include "Encoding.h"
#include "LogFile.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdint>

namespace {

// The band of a whole rounded class, as the guide's table gives them.
TBmiCategory CategoryOfWhole(std::int64_t roundedClass) { return CategoryOfValue(static_cast<long double>(roundedClass)); }


// An RTF reading of its own, small and strict: the text of the document with
// paragraphs and table rows as lines and table cells ended by a tab. Groups
// that are not text (font table, document information, "\*" destinations)
// are skipped. Fails on unbalanced braces and on 8-bit bytes outside \'xx.
struct TRtfText {
    QString text;
    QString error;
};

TRtfText ReadRtf(const QByteArray& rtf)
{
    QByteArray bytes;
    QList<bool> skipping; // one entry per open group
    bool groupStart = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        const bool skip = !skipping.isEmpty() && skipping.back();
        if (c == '{') {
            skipping.append(skip);
            groupStart = true;
            continue;
        }
        if (c == '}') {
            if (skipping.isEmpty())
                return {{}, QStringLiteral("a } without its { at byte %1").arg(i)};
            skipping.removeLast();
            groupStart = false;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80)
            return {{}, QStringLiteral("a raw 8-bit byte at %1").arg(i)};
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            if (!skip)
                bytes += c;
            groupStart = false;
            continue;
        }
        if (++i >= rtf.size())
            return {{}, QStringLiteral("a lone backslash at the end")};
        const char next = rtf[i];
        if (next == '\\' || next == '{' || next == '}') {
            if (!skip)
                bytes += next;
        } else if (next == '\'') {
            bool ok = false;
            const int byte = rtf.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok)
                return {{}, QStringLiteral("a bad \\' escape at byte %1").arg(i)};
            if (!skip)
                bytes += static_cast<char>(byte);
            i += 2;
        } else if (next == '*') {
            skipping.back() = true;
        } else if (QChar::isLetter(static_cast<unsigned char>(next))) {
            qsizetype end = i;
            while (end < rtf.size() && QChar::isLetter(static_cast<unsigned char>(rtf[end])))
                ++end;
            const QByteArray word = rtf.mid(i, end - i);
            if (end < rtf.size() && (rtf[end] == '-' || QChar::isDigit(static_cast<unsigned char>(rtf[end])))) {
                ++end;
                while (end < rtf.size() && QChar::isDigit(static_cast<unsigned char>(rtf[end])))
                    ++end;
            }
            if (end < rtf.size() && rtf[end] == ' ')
                ++end;
            i = end - 1;
            if (groupStart && (word == "fonttbl" || word == "colortbl" || word == "info" || word == "stylesheet"))
                skipping.back() = true;
            else if (!skip && (word == "par" || word == "row" || word == "line"))
                bytes += '\n';
            else if (!skip && (word == "tab" || word == "cell"))
                bytes += '\t';
        } else {
            return {{}, QStringLiteral("an unknown control symbol \\%1 at byte %2").arg(QChar(next)).arg(i)};
        }
        groupStart = false;
    }
    if (!skipping.isEmpty())
        return {{}, QStringLiteral("%1 group(s) left open").arg(skipping.size())};
    return {DecodeCp1250(bytes), {}};
}

QByteArray Guide()
{
    QFile file(QStringLiteral(QUORALIX_GUIDE_PATH));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList GuideLines()
{
    return ReadRtf(Guide()).text.split(QLatin1Char('\n'));
}

} // namespace

class TestGuideRtf : public QObject {
    Q_OBJECT

private slots:
    void declaresWindows1250();
    void readsAsText();
    void headings_data();
    void headings();
    void bandsAsTheProgramDecides();
    void filesAsTheProgramWritesThem();
};

void TestGuideRtf::declaresWindows1250()
{
    const QByteArray rtf = Guide();
    QVERIFY2(!rtf.isEmpty(), "the guide is not beside the program: " QUORALIX_GUIDE_PATH);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
    // Every font says Central European, or a word processor picks its own
    // character set for the \'xx bytes.
    const QRegularExpression fontTable(QStringLiteral(R"(\{\\fonttbl((?:\{[^{}]*\})+)\})"));
    const QRegularExpressionMatch table = fontTable.match(QString::fromLatin1(rtf));
    QVERIFY(table.hasMatch());
    const QRegularExpression fontEntry(QStringLiteral(R"(\{([^{}]*)\})"));
    int fonts = 0;
    for (const QRegularExpressionMatch& font : fontEntry.globalMatch(table.captured(1))) {
        ++fonts;
        QVERIFY2(font.captured(1).contains(QStringLiteral("\\fcharset238")), qPrintable(font.captured(0)));
    }
    QVERIFY(fonts >= 1);
    // Letters outside ASCII are written only as \'xx.
    QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    QVERIFY(rtf.contains("\\'"));
}

void TestGuideRtf::readsAsText()
{
    const TRtfText read = ReadRtf(Guide());
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QVERIFY(read.text.size() > 2000);
    // Bytes that Windows-1250 leaves undefined decode to C1 controls.
    for (const QChar c : read.text) {
        QVERIFY2(c == u'\n' || c == u'\t' || (c >= u' ' && (c < u'\x7f' || c > u'\x9f')),
                 qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
    }
}

void TestGuideRtf::headings_data()
{
    QTest::addColumn<QString>("line");
    for (const char* heading :
         {"Quoralix – příručka uživatele", "Co program dělá a pro koho", "Výpočet BMI", "Pásma BMI",
          "Záznamové soubory", "Vytvoření souboru", "Uložení hodnoty", "Prohlížení", "Smazání", "Vývoj BMI", "Barvy",
          "Kde program ukládá data", "Soubor nastavení", "Formát souborů"})
        QTest::newRow(heading) << QString::fromUtf8(heading);
}

void TestGuideRtf::headings()
{
    QFETCH(QString, line);
    QVERIFY2(GuideLines().contains(line), qPrintable(line));
}

// The guide's table of bands says which whole numbers fall into which band,
// with the message the program shows; both must be what the program does.
void TestGuideRtf::bandsAsTheProgramDecides()
{
    const QList<std::pair<TBmiCategory, QString>> captions{{bcUnderweight, QStringLiteral("Podváha")},
                                                          {bcNormal, QStringLiteral("Správná hmotnost")},
                                                          {bcOverweight, QStringLiteral("Nadváha")},
                                                          {bcObese, QStringLiteral("Obezita")},
                                                          {bcSevere, QStringLiteral("Silná obezita")},
                                                          {bcNone, QStringLiteral("žádné")}};
    const QRegularExpression range(QStringLiteral(R"(^(\d+) až (\d+)$)"));
    const QRegularExpression upwards(QStringLiteral(R"(^(\d+) a více, nebo záporné$)"));
    int rows = 0;
    for (const QString& line : GuideLines()) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() < 3)
            continue;
        const auto band = std::find_if(captions.begin(), captions.end(),
                                       [&](const auto& entry) { return entry.second == cells[1]; });
        if (band == captions.end())
            continue;
        ++rows;
        const TBmiCategory category = band->first;
        if (const TBmiBand* presented = BmiBandOf(category))
            QCOMPARE(cells[2], QString::fromUtf8(presented->message));
        if (const QRegularExpressionMatch m = range.match(cells[0]); m.hasMatch()) {
            const int low = m.captured(1).toInt();
            const int high = m.captured(2).toInt();
            for (int c = low; c <= high; ++c)
                QCOMPARE(CategoryOfWhole(c), category);
            QVERIFY(CategoryOfWhole(low - 1) != category);
            QVERIFY(CategoryOfWhole(high + 1) != category);
        } else if (const QRegularExpressionMatch m = upwards.match(cells[0]); m.hasMatch()) {
            const int low = m.captured(1).toInt();
            for (int c : {low, low + 1, 1000, INT32_MAX, -1, -25, INT32_MIN})
                QCOMPARE(CategoryOfWhole(c), category);
            QVERIFY(CategoryOfWhole(low - 1) != category);
        } else {
            QCOMPARE(cells[0], QStringLiteral("0"));
            QCOMPARE(CategoryOfWhole(0), category);
        }
    }
    QCOMPARE(rows, 6);

    // The roundings as the guide tells them: half to even, then the band of
    // the whole number.
    const TFormatSettings czech = TFormatSettings::Czech();
    QVERIFY(GuideLines().join(QLatin1Char(' ')).contains(QStringLiteral("24,5 dává 24, ale 25,5 dává 26")));
    QCOMPARE(EvaluateBmi("200", "98", czech).roundedClass, 24);
    QCOMPARE(EvaluateBmi("200", "102", czech).roundedClass, 26);
    QVERIFY(GuideLines().join(QLatin1Char(' ')).contains(QStringLiteral("hodnota 19,4 (celé číslo 19)")));
    QCOMPARE(CategoryOfValue(19.4L), bcUnderweight);
}

// The guide shows the header of a log file and a record line; they are the
// program's own.
void TestGuideRtf::filesAsTheProgramWritesThem()
{
    const QString text = GuideLines().join(QLatin1Char('\n'));
    const QString header = DecodeCp1250(NovakHeader()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY2(text.contains(header), qPrintable(header));
    const QString record = RecordLine(QStringLiteral("22,9"), TFormatSettings::Czech(), QDate(2007, 3, 5));
    QVERIFY2(text.contains(QStringLiteral("„") + record + QStringLiteral("“")), qPrintable(record));
    QVERIFY(GuideLines().contains(QStringLiteral("Datum mereni: <datum> Namerena hodnota BMI: <hodnota>")));
    for (const char* fact : {"Windows-1250", "CR LF", "~/.config/Quoralix/", "quoralix.ini", "[Soubory]",
                             "novak.log=Jan Novák", "„Uložit PDF…“", "„Tisk…“", "90 dní"})
        QVERIFY2(text.contains(QString::fromUtf8(fact)), fact);
}

QTEST_GUILESS_MAIN(TestGuideRtf)
#include "tst_docs_guide.moc"
