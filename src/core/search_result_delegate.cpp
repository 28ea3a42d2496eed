/*
 * Draws one result row from the left edge and the right edge inwards. paint keeps a content
 * rectangle that shrinks after the icon and again after the trailing text, and the main text gets
 * what remains. sizeHint and paint share textFont and the style's sizes, so the row height fits
 * what is drawn.
 */
#include "core/search_result_delegate.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"

#include <QPainter>
#include <QPainterPath>

// The theme is kept by reference and must outlive the delegate; the style is copied.
SearchResultDelegate::SearchResultDelegate(Theme &theme, SearchRowStyle style, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_theme(theme)
    , m_style(style)
{
}

QFont SearchResultDelegate::textFont() const
{
    return m_style.codeFont ? m_theme.codeFont(m_style.textSize) : m_theme.uiFont(m_style.textSize);
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const QFontMetrics metrics(textFont());
    // The taller of text and icon sets the height: 18 and 16 pixels with a padding of 8 give 18 +
    // 16 = 34.
    const int content = std::max(metrics.height(), m_theme.px(m_style.iconSize));
    return {m_theme.px(200), content + 2 * m_theme.px(m_style.paddingY)};
}

void SearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool highlighted = index.data(search_result_roles::highlighted).toBool();
    // The view's painter serves other rows too, so font, pen and render hint are put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (highlighted) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(row), m_theme.pxF(6), m_theme.pxF(6));
        painter->fillPath(shape, colors::withOpacity(colors::accent, m_style.highlightOpacity));
    }
    QRect content = row.adjusted(m_theme.px(m_style.paddingX), 0, -m_theme.px(m_style.paddingX), 0);
    const int icon = m_theme.px(m_style.iconSize);
    const QRect iconRect(content.left(), row.center().y() - icon / 2, icon, icon);
    painter->setFont(m_theme.iconFont(m_style.iconSize));
    painter->setPen(colors::of(m_style.iconColor));
    painter->drawText(iconRect, Qt::AlignCenter,
                      icons::glyph(char16_t(index.data(search_result_roles::glyph).toInt())));
    // QRect::right() is left + width - 1, hence the + 1. With a left edge of 8, an icon of 16 and
    // a gap of 12, right() is 23 and the text starts at 36.
    content.setLeft(iconRect.right() + 1 + m_theme.px(m_style.iconGap));

    const QString trailing = index.data(search_result_roles::trailing).toString();
    if (!trailing.isEmpty()) {
        const QFont font = m_theme.uiFont(m_style.trailingSize);
        painter->setFont(font);
        painter->setPen(colors::of(m_style.trailingColor));
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, trailing);
        // Takes the trailing text's width and a gap off the room, so the main text is cut before
        // it reaches that text.
        content.setRight(content.right() - QFontMetrics(font).horizontalAdvance(trailing) - m_theme.px(m_style.iconGap));
    }
    const QFont font = textFont();
    painter->setFont(font);
    painter->setPen(colors::of(highlighted ? m_style.highlightedTextColor : m_style.textColor));
    // Measured with the font that draws it; other metrics would cut too early or too late.
    const QString text = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, content.width());
    painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    painter->restore();
}
