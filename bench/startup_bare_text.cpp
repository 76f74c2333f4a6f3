// A second start-up reference: the empty window with one line of text. Any
// window that shows text pays for the font system on top of the empty
// window, so this is the least a program like ours could take.
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(423, 164);
    auto* label = new QLabel(QStringLiteral("Výška:"), &window);
    label->move(23, 4);
    TExitOnFirstPaint exitOnPaint(&window);
    window.show();
    return app.exec();
}
