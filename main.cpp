/*
 * Builds the application, starts it, runs its event loop, then destroys the windows and returns
 * the loop's exit code.
 */
#include "Application.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    StartApplication();
    const int result = app.exec();
    // Runs while app still exists, since app is destroyed only when main returns.
    DestroyApplicationWindows();
    return result;
}
