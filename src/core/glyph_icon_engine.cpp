/*
 * Paints one glyph centred in the given rectangle, sized by its shorter side, whatever the icon's
 * mode and state.
 */
#include "core/glyph_icon_engine.h"

#include "core/icons.h"
#include "core/theme.h"

#include <QPainter>

GlyphIconEngine::GlyphIconEngine(char16_t codePoint, const QColor &color)
    : m_codePoint(codePoint)
    , m_color(color)
{
}

void GlyphIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    QFont font(Theme::iconFamily);
    // A font's pixel size must be above zero, so an empty rectangle still gets 1.
    font.setPixelSize(std::max(1, std::min(rect.width(), rect.height())));
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(font);
    painter->setPen(m_color);
    painter->drawText(rect, Qt::AlignCenter, icons::glyph(m_codePoint));
    painter->restore();
}

QIconEngine *GlyphIconEngine::clone() const
{
    return new GlyphIconEngine(m_codePoint, m_color);
}
