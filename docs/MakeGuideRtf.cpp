// Turns the user guide, kept as UTF-8 text with a little markup so that it is
// easy to edit, into the RTF document that ships with the program:
//
//   MakeGuideRtf <guide.txt> <output.rtf>
//
// The markup, one block per line or run of lines:
//   # Title            the document's title
//   ## Heading         a section heading
//   ### Heading        a subsection heading
//   - text             a bullet item; lines indented by spaces continue it
//   1. text            a numbered item (the number is kept as written), not
//                      inside a paragraph
//   | a | b | c |      a table row; the first row of a table is its header,
//                      a row of dashes under it is skipped
//   ```                starts or ends lines shown in a fixed-width font, as
//                      they are, blank lines included
//   any other text     a paragraph; lines up to a blank line are joined
// Inside text, **bold** is bold.
//
// The RTF declares Windows-1250 (\ansicpg1250, fonts with \fcharset238) and
// writes every letter outside ASCII as the \'xx escape of its Windows-1250
// byte, so the file itself is plain ASCII and every word processor shows the
// Czech letters. A character Windows-1250 cannot hold stops the build.

#include "Encoding.h"
#include "Errors.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// A4 with 2.5 cm margins, in twips.
constexpr int kTextWidth = 11906 - 2 * 1417;

class TGuideError : public std::runtime_error {
public:
    TGuideError(int line, const QString& message)
        : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(message).toStdString())
    {
    }
};

// Text as RTF: control characters of RTF escaped, the rest as Windows-1250.
QByteArray Escape(const QString& text, int line)
{
    QByteArray bytes;
    try {
        bytes = EncodeCp1250(text);
    } catch (const std::exception&) {
        throw TGuideError(line, QStringLiteral("a character Windows-1250 cannot hold in: ") + text);
    }
    QByteArray rtf;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += c;
        } else if (byte == '\t') {
            rtf += "\\tab ";
        } else if (byte >= 0x20 && byte < 0x7F) {
            rtf += c;
        } else if (byte >= 0x80) {
            rtf += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            throw TGuideError(line, QStringLiteral("a control character in: ") + text);
        }
    }
    return rtf;
}

// Text with **bold** spans.
QByteArray Inline(const QString& text, int line)
{
    const QStringList parts = text.split(QStringLiteral("**"));
    if (parts.size() % 2 == 0)
        throw TGuideError(line, QStringLiteral("an unclosed ** in: ") + text);
    QByteArray rtf;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i % 2 == 1)
            rtf += "{\\b " + Escape(parts[i], line) + '}';
        else
            rtf += Escape(parts[i], line);
    }
    return rtf;
}

QString Plain(const QString& text) { return QString(text).remove(QStringLiteral("**")); }

const QByteArray kBody = "\\pard\\plain\\f0\\fs22\\lang1029";

QByteArray Paragraph(const QByteArray& format, const QByteArray& text)
{
    return kBody + format + ' ' + text + "\\par\n";
}

QStringList Cells(const QString& row)
{
    QString inner = row.trimmed();
    inner = inner.mid(1);
    if (inner.endsWith(QLatin1Char('|')))
        inner.chop(1);
    QStringList cells = inner.split(QLatin1Char('|'));
    for (QString& cell : cells)
        cell = cell.trimmed();
    return cells;
}

bool IsRule(const QString& row)
{
    return std::all_of(row.begin(), row.end(), [](QChar c) {
        return c == u'|' || c == u'-' || c == u':' || c == u' ';
    });
}

struct TRow {
    QStringList cells;
    int line;
};

QByteArray Table(const std::vector<TRow>& rows)
{
    const qsizetype columns = rows.front().cells.size();
    // Columns share the width by the length of their longest text, each with
    // room for at least a short word, and a long text wraps rather than
    // squeezing the other columns.
    std::vector<int> weights(static_cast<size_t>(columns), 8);
    for (const TRow& row : rows) {
        if (row.cells.size() != columns)
            throw TGuideError(row.line, QStringLiteral("a table row with %1 cells instead of %2")
                                            .arg(row.cells.size())
                                            .arg(columns));
        for (qsizetype c = 0; c < columns; ++c)
            weights[static_cast<size_t>(c)] =
                std::clamp(static_cast<int>(Plain(row.cells[c]).size()), weights[static_cast<size_t>(c)], 36);
    }
    int total = 0;
    for (int w : weights)
        total += w;

    // Rows are not split, and each keeps with the next, so that the table
    // stays on one page.
    QByteArray definition = "\\trowd\\trgaph85\\trleft0\\trkeep";
    int right = 0;
    for (qsizetype c = 0; c < columns; ++c) {
        right += kTextWidth * weights[static_cast<size_t>(c)] / total;
        if (c == columns - 1)
            right = kTextWidth;
        definition += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                      "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx"
                      + QByteArray::number(right);
    }

    QByteArray rtf;
    for (size_t r = 0; r < rows.size(); ++r) {
        const bool header = r == 0;
        rtf += definition;
        if (header)
            rtf += "\\trhdr";
        rtf += '\n';
        const QByteArray keep = r + 1 < rows.size() ? "\\keepn" : "";
        for (const QString& cell : rows[r].cells) {
            const QByteArray text = Inline(cell, rows[r].line);
            rtf += kBody + "\\intbl" + keep + "\\fs20 " + (header ? "{\\b " + text + '}' : text) + "\\cell\n";
        }
        rtf += "\\row\n";
    }
    return rtf;
}

QByteArray Convert(const QStringList& lines)
{
    QByteArray body;
    QString title;
    QString paragraph;
    int paragraphLine = 0;
    QByteArray itemFormat;
    QByteArray itemLabel;
    QString item;
    int itemLine = 0;
    std::vector<TRow> table;
    bool code = false;
    // A list's items sit close together; what follows the list keeps its
    // distance from it.
    bool afterItem = false;

    const auto flush = [&] {
        if (!paragraph.isEmpty()) {
            body += Paragraph(afterItem ? "\\sb120\\sa120" : "\\sa120", Inline(paragraph, paragraphLine));
            afterItem = false;
        }
        paragraph.clear();
        if (!item.isEmpty()) {
            body += Paragraph(itemFormat, itemLabel + "\\tab " + Inline(item, itemLine));
            afterItem = true;
        }
        item.clear();
        if (!table.empty()) {
            if (afterItem)
                body += Paragraph("\\sa60", {});
            afterItem = false;
            body += Table(table);
            // Space between the table and what follows.
            body += Paragraph("\\sa60", {});
        }
        table.clear();
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();

        if (trimmed.startsWith(QStringLiteral("```"))) {
            flush();
            if (code)
                body += Paragraph("\\sa120", {});
            code = !code;
            continue;
        }
        if (code) {
            body += kBody + "\\li568\\f1\\fs20 " + Escape(line, number) + "\\par\n";
            continue;
        }
        if (trimmed.isEmpty()) {
            flush();
            continue;
        }
        if (line.startsWith(QStringLiteral("# "))) {
            flush();
            afterItem = false;
            title = Plain(line.mid(2).trimmed());
            body += Paragraph("\\sa240\\fs36\\b", Inline(line.mid(2).trimmed(), number));
        } else if (line.startsWith(QStringLiteral("## "))) {
            flush();
            afterItem = false;
            body += Paragraph("\\keepn\\sb240\\sa120\\fs28\\b", Inline(line.mid(3).trimmed(), number));
        } else if (line.startsWith(QStringLiteral("### "))) {
            flush();
            afterItem = false;
            body += Paragraph("\\keepn\\sb180\\sa60\\fs24\\b", Inline(line.mid(4).trimmed(), number));
        } else if (trimmed.startsWith(QLatin1Char('|'))) {
            if (table.empty())
                flush();
            if (!IsRule(trimmed))
                table.push_back({Cells(trimmed), number});
        } else if (line.startsWith(QStringLiteral("- "))) {
            flush();
            itemFormat = "\\fi-284\\li568\\tx568\\sa60";
            itemLabel = "\\'95";
            item = line.mid(2).trimmed();
            itemLine = number;
        } else if (const qsizetype dot = line.indexOf(QStringLiteral(". "));
                   paragraph.isEmpty() && dot > 0 && dot <= 3
                   && std::all_of(line.begin(), line.begin() + dot, [](QChar c) { return c.isDigit(); })) {
            // Only outside a paragraph, where "5. března" cannot be meant.
            flush();
            itemFormat = "\\fi-284\\li568\\tx568\\sa60";
            itemLabel = Escape(line.left(dot + 1), number);
            item = line.mid(dot + 2).trimmed();
            itemLine = number;
        } else if (!item.isEmpty() && line.startsWith(QLatin1Char(' '))) {
            item += QLatin1Char(' ') + trimmed;
        } else {
            if (!item.isEmpty() || !table.empty())
                flush();
            if (paragraph.isEmpty())
                paragraphLine = number;
            else
                paragraph += QLatin1Char(' ');
            paragraph += trimmed;
        }
    }
    if (code)
        throw TGuideError(static_cast<int>(lines.size()), QStringLiteral("an unclosed ``` block"));
    flush();
    if (title.isEmpty())
        throw TGuideError(1, QStringLiteral("no # title"));

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029\n"
                     "{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}{\\f1\\fmodern\\fcharset238 Courier New;}}\n";
    rtf += "{\\info{\\title " + Escape(title, 1) + "}}\n";
    rtf += "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1417\n";
    rtf += body;
    rtf += "}\n";
    return rtf;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <guide.txt> <output.rtf>\n", argv[0]);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(input.errorString()));
        return 1;
    }
    const QString text = QString::fromUtf8(input.readAll());
    QByteArray rtf;
    try {
        rtf = Convert(text.split(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(rtf) != rtf.size() || !output.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
