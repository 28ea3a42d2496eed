/*
 * Lays an icon beside a wrapping text and sizes both from the theme, once at construction and
 * again on each theme change.
 */
#include "features/welcome/feature_row.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr QRgb textColor = 0xFFBDBDBD;

} // namespace

namespace detail {

FeatureRow::FeatureRow(Theme &theme, char16_t icon, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_icon(new QLabel(icons::glyph(icon), this))
    , m_text(new QLabel(text, this))
{
    m_text->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Top alignment keeps the icon by the first line when the text wraps; the text's stretch takes
    // the remaining width.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &FeatureRow::applyTheme);
}

void FeatureRow::applyTheme()
{
    // Scaled sizes are plain numbers once set, so they must be computed afresh here.
    layout()->setSpacing(m_theme.px(12));
    m_icon->setFont(m_theme.iconFont(20));
    m_icon->setFixedSize(m_theme.px(20), m_theme.px(20));
    m_icon->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::accent)));
    m_text->setFont(m_theme.uiFont(13.5));
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(textColor)));
}

} // namespace detail
