#include "Pictures.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <QResource>

QPixmap ReadPng(const QString& path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QImage RawImage(const QString& resource, int size)
{
    const QResource data(resource);
    if (!data.isValid() || data.compressionAlgorithm() != QResource::NoCompression
        || data.size() != qint64(size) * size * 4)
        return {};
    // The resource's bytes are the picture's for as long as the program runs.
    return QImage(data.data(), size, size, size * 4, QImage::Format_ARGB32_Premultiplied);
}

namespace {

// The integer as QPixmap::load() writes it into its cache keys: the bytes
// in memory order, each as two hex digits, low digit first.
template <typename T>
QString KeyHex(T value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    QString out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof value; ++i) {
        out += QLatin1Char(kDigits[bytes[i] & 0xf]);
        out += QLatin1Char(kDigits[bytes[i] >> 4]);
    }
    return out;
}

} // namespace

void PreloadGroupBoxFrame()
{
    const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // What QPixmap::load() caches a file under: its path, time of change,
    // size and the pixmap kind (0, a plain pixmap).
    const QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath()
                        + KeyHex(static_cast<uint>(info.lastModified().toSecsSinceEpoch()))
                        + KeyHex(static_cast<quint64>(info.size())) + KeyHex(0u);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return;
    const QPixmap frame = ReadPng(path);
    if (!frame.isNull())
        QPixmapCache::insert(key, frame);
}

// Outside any namespace: the macro declares the resource's initialiser where
// it stands.
static void InitResources()
{
    // The resources live in a static library, so nothing registers them for us.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

QIcon ApplicationIcon()
{
    // Once set for the program, every window shares its pictures.
    if (const QIcon set = QGuiApplication::windowIcon(); !set.isNull())
        return set;
    // Pictures drawn from the SVG when the program is built (ui/CMakeLists.txt).
    InitResources();
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(RawImage(QStringLiteral(":/icons/quoralix-%1.argb").arg(size), size)));
    return icon;
}
