#pragma once

#include "Color.h"

#include <QFrame>

// A colour swatch: a small framed rectangle filled with one colour.
class TShape : public QFrame {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    TColor Brush() const { return m_color; }
    void SetBrush(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor m_color = 0xFFFFFF;
};
