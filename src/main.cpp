#include "core/assets.h"
#include "core/tarvik_desktop_ide.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationName(QStringLiteral("TarvikIDE"));
    QApplication::setApplicationVersion(QStringLiteral("0.3.0"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Our fonts come with the binary; nothing is ever fetched at run time.
    assets::registerFonts();

    TarvikDesktopIDE window;
    window.show();
    return app.exec();
}
