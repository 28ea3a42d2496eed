/*
 * Renders the logo from one SVG renderer, kept as a child of the widget, over the whole widget
 * area. The widget is fixed to a square that is recomputed when the theme changes, and painting
 * follows that size.
 */
#include "core/logo_view.h"

#include "core/assets.h"
#include "core/theme.h"

#include <QPainter>
#include <QSvgRenderer>

LogoView::LogoView(Theme &theme, double logicalSize, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_logicalSize(logicalSize)
    , m_renderer(new QSvgRenderer(QString::fromLatin1(assets::logoPath), this))
{
    setObjectName(QStringLiteral("logo"));
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &LogoView::applyTheme);
}

void LogoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&painter, rect());
}

void LogoView::applyTheme()
{
    setFixedSize(m_theme.px(m_logicalSize), m_theme.px(m_logicalSize));
}
