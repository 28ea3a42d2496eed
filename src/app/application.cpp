#include "app/application.h"

#include "core/app_style.h"
#include "core/assets.h"
#include "core/stray_double_click_filter.h"

#include <QApplication>
#include <QLocale>

namespace application {

void prepare()
{
    QApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationName(QStringLiteral("TarvikIDE"));
    QApplication::setApplicationVersion(QStringLiteral("0.3.0"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Our menu bars stay inside the window on every desktop; asking the
    // desktop for a global menu would also open a session bus connection.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication::setStyle(new AppStyle);
    StrayDoubleClickFilter::install();
    // Our fonts come with the binary; nothing is ever fetched at run time.
    assets::registerFonts();
}

} // namespace application
