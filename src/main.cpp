/*
 * Starts the IDE: the QApplication comes first because widgets need it, then the command line goes
 * to the window's project service and the event loop runs.
 */
#include "app/application.h"
#include "app/command_line.h"
#include "app/tarvik_desktop_ide.h"
#include "core/platform.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    application::prepare();
    platform::endChildrenWithTheApplication();

    TarvikDesktopIDE window;
    QTextStream errors(stderr);
    command_line::openStartupProject(QApplication::arguments(), window.services().project, errors);
    window.showFittingTheScreen();
    return app.exec();
}
