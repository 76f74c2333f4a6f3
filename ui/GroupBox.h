#pragma once

#include <QGroupBox>

// A group box whose inside shows its background colour exactly: the style
// draws the frame and the title, but the shading some styles lay over the
// inside would turn a colour the user chose into a slightly different one.
class TGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // Where the group's own colour shows, inside the frame line (the title
    // stands on it).
    QRect InsideRect() const;
    QRect TitleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
