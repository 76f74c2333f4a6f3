#include "Encoding.h"

#include "Errors.h"

#include <QStringEncoder>

namespace {

constexpr const char* kCodePage = "windows-1250";

// Qt's encoder keeps a lone surrogate as pending state instead of reporting
// it, and Windows-1250 has no character outside the BMP anyway, so any
// surrogate at all makes the text unrepresentable.
bool HasSurrogate(QStringView text)
{
    for (QChar c : text) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

bool IsAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool EncodeChecked(QStringView text, QByteArray& bytes)
{
    // Windows-1250 keeps ASCII as it is. Most texts (a record line, a
    // settings key) are ASCII, and opening the converter costs more than the
    // rest of appending a record.
    if (IsAscii(text)) {
        bytes = text.toLatin1();
        return true;
    }
    if (HasSurrogate(text))
        return false;
    QStringEncoder encoder(kCodePage);
    if (!encoder.isValid())
        return false;
    bytes = encoder.encode(text);
    return !encoder.hasError();
}

// The upper half of Windows-1250 (the lower half is ASCII). The five bytes
// the code page leaves undefined decode to the C1 controls of the same
// number, as Qt's converter decodes them. The table is fixed in the program
// rather than taken from the converter at run time: opening the converter
// loads ICU's conversion data, about a megabyte, on every start that reads
// the settings file. The tests hold the table to the converter byte by byte.
constexpr char16_t kUpperHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The first character the code page cannot hold, for the message.
QString FirstUnrepresentable(const QString& text)
{
    QByteArray ignored;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView one = QStringView(text).mid(i, pair ? 2 : 1);
        if (!EncodeChecked(one, ignored))
            return one.toString();
        if (pair)
            ++i;
    }
    return QString();
}

} // namespace

QString DecodeCp1250(const QByteArray& bytes)
{
    return DecodeCp1250(bytes.constData(), bytes.size());
}

QString DecodeCp1250(const char* data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        out[i] = byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
    }
    return text;
}

QByteArray EncodeCp1250(const QString& text)
{
    QByteArray bytes;
    if (EncodeChecked(text, bytes))
        return bytes;
    QString message = QStringLiteral("Text „%1“ nelze uložit v kódování Windows-1250").arg(text);
    const QString bad = FirstUnrepresentable(text);
    if (!bad.isEmpty()) {
        const bool lone = bad.size() == 1 && bad[0].isSurrogate();
        const char32_t code = bad.size() == 2 ? QChar::surrogateToUcs4(bad[0], bad[1]) : bad[0].unicode();
        const QString hex = QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        if (lone)
            message += QStringLiteral(": obsahuje neplatný znak U+%1").arg(hex);
        else
            message += QStringLiteral(": znak „%1“ (U+%2) v něm nemá obdobu").arg(bad, hex);
    }
    message += QLatin1Char('.');
    throw EEncodingError(message.toStdString());
}

bool IsCp1250Representable(const QString& text)
{
    QByteArray ignored;
    return EncodeChecked(text, ignored);
}
