/*
 * Turns a code point into a string, or into an icon with a normal and a faded pixmap. The pixmaps
 * take the theme's size at the time of the call, so a later zoom change needs a new icon.
 */
#include "core/icons.h"

#include "core/glyph_icon_engine.h"
#include "core/theme.h"

#include <QPainter>
#include <QPixmap>

namespace icons {

namespace {

constexpr double disabledOpacity = 0.38;

} // namespace

QString glyph(char16_t codePoint)
{
    return QString(QChar(codePoint));
}

QIcon icon(const Theme &theme, char16_t codePoint, const QColor &color, double logicalSize)
{
    // A pixmap of size zero is null and cannot be painted on, hence at least 1.
    const int size = std::max(1, theme.px(logicalSize));
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    GlyphIconEngine(codePoint, color).paint(&painter, pixmap.rect(), QIcon::Normal, QIcon::Off);
    painter.end();
    // An unusable button or menu item shows its glyph faded, as its text is.
    QPixmap faded(size, size);
    faded.fill(Qt::transparent);
    painter.begin(&faded);
    painter.setOpacity(disabledOpacity);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    QIcon result;
    result.addPixmap(pixmap, QIcon::Normal);
    result.addPixmap(faded, QIcon::Disabled);
    return result;
}

} // namespace icons
