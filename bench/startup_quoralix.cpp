// The program's own start-up, as main.cpp runs it, ending at the main
// window's first paint.
#include "Application.h"
#include "FirstPaint.h"
#include "Unit1.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    StartApplication();
    TExitOnFirstPaint exitOnPaint(Form1);
    return app.exec();
}
