/*
 * Supplies the dark look in two parts: a palette of fixed colours, and a style sheet for what also
 * needs sizes, borders or hover states. Both draw on the same named colours, so a change there
 * reaches both. Only the style sheet depends on the theme passed in, through its pixel conversion.
 */
#include "core/app_theme.h"

#include "core/colors.h"
#include "core/theme.h"

QPalette AppTheme::darkPalette()
{
    QPalette palette;
    const QColor background = colors::of(colors::background);
    const QColor panel = colors::of(colors::panel);
    const QColor text = Qt::white;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::AlternateBase, panel);
    palette.setColor(QPalette::Text, colors::of(colors::text));
    palette.setColor(QPalette::Button, panel);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, panel);
    palette.setColor(QPalette::ToolTipText, text);
    // The style sheet builds the same 45 % accent for line edits; change both together to keep
    // selections alike.
    palette.setColor(QPalette::Highlight, colors::withOpacity(colors::accent, 0.45));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::Link, colors::of(colors::accentLight));
    palette.setColor(QPalette::PlaceholderText, colors::of(colors::dimText));
    palette.setColor(QPalette::Mid, colors::of(colors::divider));
    palette.setColor(QPalette::Dark, colors::of(colors::divider));
    // setColor without a group writes every group, so these disabled greys must come after the
    // general text colours, which would otherwise overwrite them.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xFF757575));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xFF757575));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xFF757575));
    return palette;
}

QString AppTheme::styleSheet(const Theme &theme)
{
    // Sizes are turned into text at the time of the call, so the sheet must be built again
    // whenever theme.px() would give other results. The 1px borders bypass this and stay fixed.
    const auto px = [&theme](double logical) { return QString::number(theme.px(logical)) + QStringLiteral("px"); };
    const QString panel = colors::css(colors::panel);
    const QString divider = colors::css(colors::divider);
    const QString accent = colors::css(colors::accent);
    // The first arg() call fills %1 to %10 in order, and the second fills the one marker left,
    // %11. Button padding "%3 %11" thus becomes px(4) above and below, px(12) at the sides. A new
    // value must keep the argument order in step with the numbers.
    return QStringLiteral(
               "QDialog { background: %1; }"
               "QToolTip { background: %1; color: white; border: 1px solid %2; padding: %3; font-size: %4; }"
               "QScrollBar:vertical { background: transparent; width: %5; margin: 0; }"
               "QScrollBar:horizontal { background: transparent; height: %5; margin: 0; }"
               "QScrollBar::handle { background: %2; border-radius: %6; min-height: %7; min-width: %7; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
               "QLineEdit { background: transparent; color: white; border: none; border-bottom: 1px solid %2;"
               "  selection-background-color: %8; font-size: %9; }"
               "QLineEdit:focus { border-bottom: 1px solid %10; }"
               "QPushButton { background: transparent; color: white; border: none; padding: %3 %11;"
               "  font-size: %9; border-radius: %6; }"
               "QPushButton:hover { background: rgba(255, 255, 255, 20); }"
               "QPushButton:disabled { color: #757575; }")
        .arg(panel, divider, px(4), px(12), px(10), px(4), px(24),
             colors::css(colors::withOpacity(colors::accent, 0.45)), px(13), accent)
        .arg(px(12));
}
