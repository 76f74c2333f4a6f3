#include "Encoding.h"

#include "Errors.h"

#include <QStringDecoder>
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

bool EncodeChecked(QStringView text, QByteArray& bytes)
{
    if (HasSurrogate(text))
        return false;
    QStringEncoder encoder(kCodePage);
    if (!encoder.isValid())
        return false;
    bytes = encoder.encode(text);
    return !encoder.hasError();
}

// A single-byte code page decodes through a table, which spares the
// converter's per-call cost when a long file is decoded line by line. The
// table comes from Qt's own converter, so both always agree.
struct DecodeTable {
    char16_t chars[256] = {};
    bool valid = false;

    DecodeTable()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            all[i] = static_cast<char>(i);
        QStringDecoder decoder(kCodePage);
        const QString decoded = decoder.decode(all);
        if (!decoder.isValid() || decoded.size() != 256)
            return;
        for (int i = 0; i < 256; ++i)
            chars[i] = decoded[i].unicode();
        valid = true;
    }
};

const DecodeTable& Table()
{
    static const DecodeTable table;
    return table;
}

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
    const DecodeTable& table = Table();
    if (!table.valid) {
        QStringDecoder decoder(kCodePage);
        return decoder.decode(QByteArrayView(data, size));
    }
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < size; ++i)
        out[i] = table.chars[static_cast<unsigned char>(data[i])];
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
