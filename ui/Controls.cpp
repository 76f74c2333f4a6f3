#include "Controls.h"

#include <QFontMetrics>

QFont PixelFont(int pixelSize, bool bold)
{
    // Liberation Sans has the metrics of the classic Windows dialog fonts the
    // layouts were measured with; any sans-serif stands in where it is missing.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont CellHeightFont(int cellHeight, bool bold)
{
    int size = cellHeight;
    QFont font = PixelFont(size, bold);
    while (size > 6 && QFontMetrics(font).height() > cellHeight)
        font = PixelFont(--size, bold);
    return font;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, int x, int y, int width, int height)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, width, height);
    button->setAutoDefault(false);
    return button;
}

void FitLabel(QLabel* label, int right)
{
    QFont font = label->font();
    label->adjustSize();
    while (label->x() + label->width() > right && font.pixelSize() > 6) {
        font.setPixelSize(font.pixelSize() - 1);
        label->setFont(font);
        label->adjustSize();
    }
}
