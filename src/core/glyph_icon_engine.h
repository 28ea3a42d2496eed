#pragma once

#include <QColor>
#include <QIconEngine>

// An icon that is a glyph of the bundled icon font in one colour, drawn at
// whatever size it is shown: nothing is drawn or read until it is.
class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(char16_t codePoint, const QColor &color);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;

private:
    char16_t m_codePoint;
    QColor m_color;
};
