#include "GroupBox.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

QRect TGroupBox::InsideRect() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frame = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    // The frame line and the rounding of its corners stay the style's.
    return frame.adjusted(2, 2, -2, -2);
}

QRect TGroupBox::TitleRect() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    // The background is already filled; the style's frame goes only where
    // the frame line runs, the title over the background.
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QStyleOptionGroupBox frame = option;
    frame.subControls = QStyle::SC_GroupBoxFrame;
    painter.save();
    painter.setClipRegion(QRegion(rect()).subtracted(InsideRect()));
    painter.drawComplexControl(QStyle::CC_GroupBox, frame);
    painter.restore();
    QStyleOptionGroupBox title = option;
    title.subControls = QStyle::SC_GroupBoxLabel;
    painter.drawComplexControl(QStyle::CC_GroupBox, title);
}
