// Renders the program's SVG icon when the program is built, so that the
// program needs no SVG support at run time and no decoding either: each size
// is written as the raw pixels the toolkit paints with (32-bit premultiplied
// ARGB in this machine's byte order, row after row, nothing else), which the
// program takes straight from its resources. Each size is drawn as the
// toolkit's SVG icon engine draws it: the whole picture scaled to the
// square, on a transparent ground.
//
// Usage: quoralix_render_icon <icon.svg> <output folder> <size>...
// writes <output folder>/quoralix-<size>.argb for each size.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s icon.svg output-folder size...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: not a valid SVG picture\n", argv[1]);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "%s: cannot make the folder\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "%s: not a size\n", argv[i]);
            return 2;
        }
        // The picture fills the square; a picture that is not square is
        // centred on it, as the icon engine draws it.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            const QSize scaled = renderer.defaultSize().scaled(size, size, Qt::KeepAspectRatio);
            renderer.render(&painter, QRectF(QPointF((size - scaled.width()) / 2.0, (size - scaled.height()) / 2.0),
                                             QSizeF(scaled)));
        }
        const QString path = out.filePath(QStringLiteral("quoralix-%1.argb").arg(size));
        QFile file(path);
        const qsizetype rowBytes = qsizetype(size) * 4;
        bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int y = 0; written && y < size; ++y)
            written = file.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes) == rowBytes;
        if (!written || !file.flush()) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
