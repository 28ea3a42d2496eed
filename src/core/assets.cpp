#include "core/assets.h"

#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace assets {

namespace {

// The fonts are stored uncompressed in the binary (src/CMakeLists.txt): the
// database reads them in place instead of holding a copy of each (1.2 MB). A
// compressed one is read the ordinary way.
int registerFont(const QString &file)
{
    const QResource resource(file);
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(file);
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
}

} // namespace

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
            all = registerFont(file) >= 0 && all;
        return all;
    }();
    return registered;
}

} // namespace assets
