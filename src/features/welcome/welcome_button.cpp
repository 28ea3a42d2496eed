#include "features/welcome/welcome_button.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"

namespace {

constexpr QRgb outline = 0xFF4A4A5E;

} // namespace

namespace detail {

WelcomeButton::WelcomeButton(Theme &theme, char16_t icon, const QString &label, bool primary, QWidget *parent)
    : QPushButton(label, parent)
    , m_theme(theme)
    , m_glyph(icon)
    , m_primary(primary)
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &WelcomeButton::applyTheme);
}

void WelcomeButton::applyTheme()
{
    setIcon(icons::icon(m_theme, m_glyph, Qt::white, 18));
    setIconSize(QSize(m_theme.px(18), m_theme.px(18)));
    setFont(m_theme.uiFont(13, QFont::DemiBold));
    setFixedHeight(m_theme.px(42));
    const QString fill = m_primary ? colors::css(colors::accent) : QStringLiteral("transparent");
    const QString border = colors::css(m_primary ? colors::accent : outline);
    const QString hover = m_primary ? colors::css(colors::withOpacity(colors::accent, 0.85))
                                    : QStringLiteral("rgba(255, 255, 255, 16)");
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: %2px solid %3;"
                                 "  border-radius: %4px; padding: 0 %5px; font-weight: 600; }"
                                 "QPushButton:hover { background: %6; }")
                      .arg(fill)
                      .arg(std::max(1, m_theme.px(1)))
                      .arg(border)
                      .arg(m_theme.px(8))
                      .arg(m_theme.px(20))
                      .arg(hover));
}

} // namespace detail
