#include "core/icons.h"

#include "core/theme.h"

#include <QPainter>
#include <QPixmap>

namespace icons {

QString glyph(char16_t codePoint)
{
    return QString(QChar(codePoint));
}

QIcon icon(const Theme &theme, char16_t codePoint, const QColor &color, double logicalSize)
{
    const int size = std::max(1, theme.px(logicalSize));
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(theme.iconFont(logicalSize));
    painter.setPen(color);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph(codePoint));
    painter.end();
    QIcon result;
    result.addPixmap(pixmap, QIcon::Normal);
    result.addPixmap(pixmap, QIcon::Disabled);
    return result;
}

} // namespace icons
