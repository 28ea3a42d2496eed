/*
 * Styles a push button by the theme's zoom and by a scale factor of its own. A new factor and a
 * change of theme both end in applyTheme, which sets icon, font, height and style sheet afresh
 * from the two, so no earlier size is carried over.
 */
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

void WelcomeButton::setScale(double scale)
{
    // Spares the restyling when the factor is practically the same.
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    applyTheme();
}

void WelcomeButton::applyTheme()
{
    // The factor is applied before the theme's conversion: at a scale of 0.5, px(42) asks the
    // theme for 21. The result is at least 1, so no measure shrinks to nothing.
    const auto px = [this](double logical) { return std::max(1, m_theme.px(logical * m_scale)); };
    setIcon(icons::icon(m_theme, m_glyph, Qt::white, 18 * m_scale));
    setIconSize(QSize(px(18), px(18)));
    setFont(m_theme.uiFont(13 * m_scale, QFont::DemiBold));
    setFixedHeight(px(42));
    const QString fill = m_primary ? colors::css(colors::accent) : QStringLiteral("transparent");
    const QString border = colors::css(m_primary ? colors::accent : outline);
    const QString hover = m_primary ? colors::css(colors::withOpacity(colors::accent, 0.85))
                                    : QStringLiteral("rgba(255, 255, 255, 16)");
    // The border width leaves out m_scale, so the frame does not get thinner along with the rest
    // of the button.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: %2px solid %3;"
                                 "  border-radius: %4px; padding: 0 %5px; font-weight: 600; }"
                                 "QPushButton:hover { background: %6; }")
                      .arg(fill)
                      .arg(std::max(1, m_theme.px(1)))
                      .arg(border)
                      .arg(px(8))
                      .arg(px(20))
                      .arg(hover));
}

} // namespace detail
