// The reference for the start-up figures: what any Qt Widgets program pays to
// show one empty window of the main window's size.
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(423, 164);
    TExitOnFirstPaint exitOnPaint(&window);
    window.show();
    return app.exec();
}
