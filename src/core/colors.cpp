/*
 * Writes a colour as style sheet text, its alpha as an integer from 0 to 255.
 */
#include "core/colors.h"

namespace colors {

QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace colors
