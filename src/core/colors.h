#pragma once

#include <QColor>
#include <QRgb>

#include <array>

// The colours that carry meaning everywhere in the interface (32-bit ARGB).
namespace colors {

inline constexpr QRgb accent = 0xFF7C4DFF;        // active, selected, current
inline constexpr QRgb accentLight = 0xFFB388FF;
inline constexpr QRgb background = 0xFF1E1E2E;    // screens and the editor
inline constexpr QRgb panel = 0xFF2B2B3D;         // menus, dialogs, bars
inline constexpr QRgb sidePanel = 0xFF252535;     // explorer, gutter
inline constexpr QRgb bottomPanel = 0xFF1A1A2E;   // bottom panel and terminal
inline constexpr QRgb divider = 0xFF3B3B4D;
inline constexpr QRgb text = 0xFFD4D4D4;          // code and output text
inline constexpr QRgb dimText = 0xFF6B6B7B;
inline constexpr QRgb greyText = 0xFFB0B0C0;
inline constexpr QRgb iconGrey = 0xFF9E9EB0;
inline constexpr QRgb error = 0xFFD32F2F;         // error toast
inline constexpr QRgb errorText = 0xFFE57373;     // red lines and messages
inline constexpr QRgb errorBright = 0xFFFF6B6B;   // console error text
inline constexpr QRgb success = 0xFF81C784;       // run button

// The sixteen colours a program may ask for with escape sequences in the
// terminal: black, red, green, yellow, blue, magenta, cyan, white, then their
// bright forms. Black is a grey that shows on the dark background.
inline constexpr std::array<QRgb, 16> terminalPalette = {
    0xFF5C5C6E, 0xFFE06C75, 0xFF7EC699, 0xFFE5C07B, 0xFF61AFEF, 0xFFC678DD, 0xFF56B6C2, 0xFFD4D4D4,
    0xFF7F7F8F, 0xFFFF7B85, 0xFF98E2B0, 0xFFFFD88E, 0xFF82C4FF, 0xFFDA95EE, 0xFF7ED8E2, 0xFFFFFFFF,
};

inline QColor of(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// The colour with its alpha replaced by the given opacity (0..1).
inline QColor withOpacity(QRgb argb, double opacity)
{
    QColor color = QColor::fromRgba(argb);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// "rgba(r, g, b, a)" for style sheets.
QString css(const QColor &color);
inline QString css(QRgb argb)
{
    return css(QColor::fromRgba(argb));
}

} // namespace colors
