#include "core/application.h"
#include "core/tarvik_desktop_ide.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    application::prepare();

    TarvikDesktopIDE window;
    window.show();
    return app.exec();
}
