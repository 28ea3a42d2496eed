#pragma once

#include <QRgb>
#include <QStyledItemDelegate>

class Theme;

// The roles a search dialog's result model answers besides the display text.
namespace search_result_roles {

// bool: the row carries the accent background (the one Enter chooses).
inline constexpr int highlighted = Qt::UserRole + 1;
// int: the Material Icons code point drawn before the text.
inline constexpr int glyph = Qt::UserRole + 2;
// QString: grey text at the row's trailing edge, such as a shortcut; may be empty.
inline constexpr int trailing = Qt::UserRole + 3;

} // namespace search_result_roles

// How the rows of one search dialog look; sizes in logical pixels at zoom 1.
struct SearchRowStyle
{
    bool codeFont = false;
    double textSize = 13;
    QRgb textColor = 0xFFFFFFFF;
    QRgb highlightedTextColor = 0xFFFFFFFF;
    double iconSize = 16;
    double iconGap = 12;
    QRgb iconColor = 0xFFBDBDBD;
    double paddingX = 8;
    double paddingY = 8;
    double highlightOpacity = 0.12;
    double trailingSize = 11;
    QRgb trailingColor = 0xFF757575;
};

// One result row of quick open or the palette: an icon, the text cut with an
// ellipsis, an optional trailing text, and a rounded accent background on the
// highlighted row.
class SearchResultDelegate : public QStyledItemDelegate
{
public:
    SearchResultDelegate(Theme &theme, SearchRowStyle style, QObject *parent);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont textFont() const;

    Theme &m_theme;
    SearchRowStyle m_style;
};
