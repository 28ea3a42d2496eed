/*
 * Swaps two standard icons for font glyphs in the icon grey: a right chevron for horizontal bars,
 * a downward one for vertical. Other requests reach the base style unchanged.
 */
#include "core/app_style.h"

#include "core/colors.h"
#include "core/glyph_icon_engine.h"
#include "core/icons.h"

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        return QIcon(new GlyphIconEngine(icons::chevronRight, colors::of(colors::iconGrey)));
    case SP_ToolBarVerticalExtensionButton:
        return QIcon(new GlyphIconEngine(icons::expandMore, colors::of(colors::iconGrey)));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}
