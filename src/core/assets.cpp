#include "core/assets.h"

#include <QFontDatabase>
#include <QStringList>

namespace assets {

bool registerFonts()
{
    static const bool registered = [] {
        const QStringList files = {
            QStringLiteral(":/fonts/NotoSansDevanagari-Regular.ttf"),
            QStringLiteral(":/fonts/NotoSansDevanagari-Bold.ttf"),
            QStringLiteral(":/fonts/JetBrainsMono-Regular.ttf"),
            QStringLiteral(":/fonts/JetBrainsMono-Bold.ttf"),
            QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"),
        };
        bool all = true;
        for (const QString &file : files)
            all = QFontDatabase::addApplicationFont(file) >= 0 && all;
        return all;
    }();
    return registered;
}

} // namespace assets
