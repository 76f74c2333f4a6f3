#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// A PNG picture read as PNG by name. A reader left to find the format itself
// first loads every image-format plugin installed (and with the SVG one, the
// whole SVG module) to ask each of them, which costs start-up time and
// memory for pictures the toolkit reads itself.
QPixmap ReadPng(const QString& path);

// A square picture of the program's own, kept in its resources as raw
// 32-bit premultiplied ARGB pixels: nothing to decode. Null when missing.
QImage RawImage(const QString& resource, int size);

// The application icon, used by every window: the pictures drawn from its
// SVG when the program is built, at the sizes title bars and task lists use.
QIcon ApplicationIcon();

// Puts the picture that the toolkit's Fusion style draws group-box frames
// with into the pixmap cache, read as above, under the key by which the
// style looks it up, so that the first painted group box loads no plugin.
// Should the key not match (another toolkit version), the style reads the
// picture itself as it otherwise would: same picture, only slower.
void PreloadGroupBoxFrame();
