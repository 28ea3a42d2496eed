/*
 * Draws one sidebar row and runs its callback on a left click or an activation key. The selection
 * is fixed at construction, while hover and focus come and go. Fonts, sizes and text colours are
 * set by applyTheme, at construction and on each theme change; the background and focus outline
 * are painted in paintEvent from the current state.
 */
#include "features/welcome/sidebar_item.h"

#include "core/colors.h"
#include "core/elided_label.h"
#include "core/icons.h"
#include "core/key_activation.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QRgb unselectedIcon = 0xFF9E9E9E;
constexpr QRgb unselectedLabel = 0xFFBDBDBD;

} // namespace

namespace detail {

SidebarItem::SidebarItem(Theme &theme, char16_t icon, const QString &label, bool selected,
                         std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_selected(selected)
    , m_onTap(std::move(onTap))
    , m_icon(new QLabel(icons::glyph(icon), this))
    , m_label(new ElidedLabel(label, this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Reached with Tab and chosen with Enter or Space, as a button is.
    setFocusPolicy(Qt::TabFocus);
    auto *row = new QHBoxLayout(this);
    row->addWidget(m_icon);
    row->addWidget(m_label, 1);
    // Comes after the layout is made, since applyTheme casts layout() and uses it unchecked.
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &SidebarItem::applyTheme);
}

QString SidebarItem::label() const
{
    return m_label->text();
}

void SidebarItem::applyTheme()
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setContentsMargins(m_theme.px(12), m_theme.px(10), m_theme.px(12), m_theme.px(10));
    row->setSpacing(m_theme.px(12));
    m_icon->setFont(m_theme.iconFont(18));
    m_icon->setFixedSize(m_theme.px(18), m_theme.px(18));
    m_icon->setStyleSheet(
        QStringLiteral("color: %1;").arg(colors::css(m_selected ? colors::accentLight : unselectedIcon)));
    m_label->setFont(m_theme.uiFont(13, m_selected ? QFont::DemiBold : QFont::Normal));
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(m_selected ? QStringLiteral("white")
                                                                        : colors::css(unselectedLabel)));
}

void SidebarItem::paintEvent(QPaintEvent *)
{
    // In the plain state nothing is painted, so the sidebar's background shows through.
    if (!m_selected && !m_hovered && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const qreal outline = std::max(1.0, m_theme.pxF(1));
    // A stroke lies half on each side of its path. Moving the shape in by half the outline keeps
    // it whole: with an outline of 1 the path runs at 0.5 and the line covers 0 to 1.
    shape.addRoundedRect(QRectF(rect()).adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2),
                         m_theme.pxF(8), m_theme.pxF(8));
    // Selection decides the fill, even under the mouse; a row that is only hovered or focused gets
    // the faint white one.
    painter.fillPath(shape, m_selected ? colors::withOpacity(colors::accent, 0.16) : QColor(255, 255, 255, 10));
    if (hasFocus())
        painter.strokePath(shape, QPen(colors::withOpacity(colors::accent, 0.5), outline));
}

void SidebarItem::keyPressEvent(QKeyEvent *event)
{
    // An unused key goes to the base class, which leaves it for the parent widget.
    if (isActivationKey(*event) && m_onTap)
        m_onTap();
    else
        QWidget::keyPressEvent(event);
}

void SidebarItem::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SidebarItem::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SidebarItem::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the row does nothing, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void SidebarItem::enterEvent(QEnterEvent *)
{
    // Only paintEvent reads the flag, so a repaint is enough and the style sheets stay untouched.
    m_hovered = true;
    update();
}

void SidebarItem::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

} // namespace detail
