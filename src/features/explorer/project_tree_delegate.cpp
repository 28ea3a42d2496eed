/*
 * Draws the explorer's rows and answers their tooltips, choosing height and look by the row kind
 * stored in the model. Facts about an entry come from model roles, while hover, drag and drop
 * target are read from the view during painting, so a change to them shows once the view repaints.
 * Sizes are kept unscaled and go through the theme at the point of use, which keeps row heights
 * and painted content in step. One function places the creation buttons for painting, tooltips and
 * the view's press handling, so the visible spot and the clickable spot agree.
 */
#include "features/explorer/project_tree_delegate.h"

#include "core/assets.h"
#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"
#include "features/project/project_tree_model.h"
#include "features/explorer/project_tree_view.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QToolTip>

namespace {

// These values depend on each other: the row height must stay contentHeight plus twice rowPadding,
// since paintEntry places the content by the padding and not by centring it.
constexpr double rowHeight = 26;        // 16 px content + 5 px above and below
constexpr double rowPadding = 5;
constexpr double contentHeight = 16;
constexpr double indentStep = 16;
constexpr double rightPadding = 8;
constexpr double buttonSize = 18;
constexpr double buttonGap = 2;
constexpr double dropZoneHeight = 52;   // 40 px box, 4 px above, 8 px below
constexpr QRgb folderColor = 0xFFFFB74D;

// The cast is unchecked, and an index without this role reads as 0, so it counts as whichever kind
// has the value 0.
ProjectTreeModel::RowKind kindOf(const QModelIndex &index)
{
    return ProjectTreeModel::RowKind(index.data(ProjectTreeModel::RowKindRole).toInt());
}

} // namespace

ProjectTreeDelegate::ProjectTreeDelegate(const ProjectTreeView &view, Theme &theme, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_view(view)
    , m_theme(theme)
{
}

// Heights differ by kind, which is why the view turns uniform row heights off. The creation row's
// height is asked of the view because it depends on the widget lying there and on the viewport's
// width.
QSize ProjectTreeDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    switch (kindOf(index)) {
    case ProjectTreeModel::RowKind::createRow:
        return {0, m_view.createRowHeight()};
    case ProjectTreeModel::RowKind::rootDropZone:
        return {0, m_theme.px(dropZoneHeight)};
    case ProjectTreeModel::RowKind::entry:
        break;
    }
    return {0, m_theme.px(rowHeight)};
}

// The base class's paint is not called, so the style draws no selection or focus of its own. The
// save and restore pair keeps one row's font, pen, brush and 0.3 drag opacity from leaking into
// the next row.
void ProjectTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    switch (kindOf(index)) {
    case ProjectTreeModel::RowKind::entry:
        paintEntry(painter, option, index);
        break;
    case ProjectTreeModel::RowKind::rootDropZone:
        paintRootDropZone(painter, option.rect, m_view.dropTarget() == index);
        break;
    case ProjectTreeModel::RowKind::createRow:
        break; // the creation field lies over it
    }
    painter->restore();
}

void ProjectTreeDelegate::paintGuideLines(QPainter *painter, const QRect &box, int depth, const Theme &theme)
{
    // At least one pixel, so the guides survive a scale at which px(1) would round to 0.
    const int width = std::max(1, theme.px(1));
    for (int i = 1; i <= depth; ++i) {
        // At scale 1 with box.left() at 0, a depth of 2 gives one-pixel lines at x = 15 and x =
        // 31. Depth 0 draws none.
        const int x = box.left() + theme.px(indentStep * i) - width;
        painter->fillRect(QRect(x, box.top(), width, box.height()), colors::of(colors::divider));
    }
}

// The returned order must match the HoverButton enum, whose values index the array. For a 200 px
// wide, 26 px high row at the origin and scale 1, the right limit is 192, the folder button starts
// at x = 174, the file button at x = 154, and both start at y = 4.
std::array<QRect, 2> ProjectTreeDelegate::hoverButtonRects(const QRect &row) const
{
    const int size = m_theme.px(buttonSize);
    const int top = row.top() + (row.height() - size) / 2;
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the true edge.
    const int right = row.right() + 1 - m_theme.px(rightPadding);
    const QRect folder(right - size, top, size, size);
    const QRect file(folder.left() - m_theme.px(buttonGap) - size, top, size, size);
    return {file, folder};
}

// Lays the row out from left to right by advancing x. At scale 1 and depth 1, the chevron starts
// at x = 24, the icon at 36 and the name at 56.
void ProjectTreeDelegate::paintEntry(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QRect row = option.rect;
    const QString path = index.data(ProjectTreeModel::PathRole).toString();
    const bool isFolder = index.data(ProjectTreeModel::IsDirectoryRole).toBool();
    const bool selected = index.data(ProjectTreeModel::SelectedRole).toBool();
    const bool expanded = index.data(ProjectTreeModel::ExpandedRole).toBool();
    const int depth = index.data(ProjectTreeModel::DepthRole).toInt();

    // The drop target wins over the selection, so a selected folder still shows that it would take
    // the drop.
    if (m_view.dropTarget() == index)
        painter->fillRect(row, colors::withOpacity(colors::accent, 0.12));
    else if (selected)
        painter->fillRect(row, colors::withOpacity(colors::accent, 0.15));
    // Set after the background fill, so the background keeps its strength while the guides, icon
    // and name fade. It lasts until paint() restores the painter.
    if (path == m_view.draggedPath())
        painter->setOpacity(0.3);

    const int top = row.top() + m_theme.px(rowPadding);
    const int lineHeight = m_theme.px(contentHeight);
    int x = row.left();
    paintGuideLines(painter, QRect(x, top, depth * m_theme.px(indentStep), lineHeight), depth, m_theme);
    x += depth * m_theme.px(indentStep) + m_theme.px(8);

    if (isFolder)
        paintGlyph(painter, QRect(x, top, m_theme.px(12), lineHeight),
                   expanded ? icons::expandMore : icons::chevronRight, colors::greyText, 12);
    // Files have no chevron but still skip its width, which keeps their icons in line with those
    // of folders at the same depth.
    x += m_theme.px(12);

    const int iconSize = m_theme.px(14);
    const QRect iconRect(x, top + (lineHeight - iconSize) / 2, iconSize, iconSize);
    if (isFolder)
        paintGlyph(painter, iconRect, expanded ? icons::folderOpen : icons::folder, folderColor, 14);
    else
        painter->drawPixmap(iconRect, logo());
    x += iconSize + m_theme.px(6);

    // The name may run up to this edge. On the hovered folder the edge moves left of the file
    // button, so a long name is elided before it reaches the buttons.
    int right = row.right() + 1 - m_theme.px(rightPadding);
    if (isFolder && path == m_view.hoveredPath()) {
        const auto buttons = hoverButtonRects(row);
        paintGlyph(painter, buttons[newFileButton], icons::noteAdd, colors::iconGrey, 13);
        paintGlyph(painter, buttons[newFolderButton], icons::createNewFolder, colors::iconGrey, 13);
        right = buttons[newFileButton].left() - m_theme.px(buttonGap);
    }

    const QFont font = m_theme.uiFont(12);
    painter->setFont(font);
    painter->setPen(selected ? QColor(Qt::white) : colors::of(colors::greyText));
    // A deeply nested row can push x past the right edge; the width then becomes 0 instead of
    // negative.
    const QRect textRect(x, row.top(), std::max(0, right - x), row.height());
    const QString name = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
}

void ProjectTreeDelegate::paintRootDropZone(QPainter *painter, const QRect &rect, bool highlighted) const
{
    // The 4 px above and 8 px below leave 40 of the 52 px for the box.
    const QRect box = rect.adjusted(m_theme.px(4), m_theme.px(4), -m_theme.px(4), -m_theme.px(8));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(highlighted ? colors::of(colors::accent) : colors::of(colors::divider), 1));
    painter->setBrush(highlighted ? colors::withOpacity(colors::accent, 0.10) : colors::of(colors::panel));
    const double radius = m_theme.pxF(6);
    // The half-pixel inset centres the 1 px pen on whole pixels, so the straight edges come out
    // sharp under antialiasing.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->setFont(m_theme.uiFont(11));
    painter->setPen(colors::of(highlighted ? colors::accentLight : colors::dimText));
    painter->drawText(box, Qt::AlignCenter,
                      highlighted ? QStringLiteral("रूट फोल्डरमा सार्नुहोस्")
                                  : QStringLiteral("यहाँ छोडेर रूटमा सार्नुहोस्"));
}

// Leaves its font and pen set on the painter, so text drawn afterwards must set its own, as
// paintEntry does for the name.
void ProjectTreeDelegate::paintGlyph(QPainter *painter, const QRect &rect, char16_t glyph, QRgb color,
                                     double size) const
{
    painter->setFont(m_theme.iconFont(size));
    painter->setPen(colors::of(color));
    painter->drawText(rect, Qt::AlignCenter, icons::glyph(glyph));
}

const QPixmap &ProjectTreeDelegate::logo() const
{
    const int size = m_theme.px(14);
    // The SVG is rendered again just when the scaled size changes. A null pixmap has width 0, so
    // the first call renders too. The size must stay equal to the icon size in paintEntry, or
    // drawPixmap would stretch the image.
    if (m_logo.width() != size) {
        m_logo = QPixmap(size, size);
        m_logo.fill(Qt::transparent);
        QPainter painter(&m_logo);
        QSvgRenderer(QString::fromLatin1(assets::logoPath)).render(&painter, QRectF(0, 0, size, size));
    }
    return m_logo;
}

bool ProjectTreeDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || kindOf(index) != ProjectTreeModel::RowKind::entry
        || !index.data(ProjectTreeModel::IsDirectoryRole).toBool())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const auto buttons = hoverButtonRects(option.rect);
    if (buttons[newFileButton].contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("यहाँ फाइल बनाउनुहोस्"), view);
        return true;
    }
    if (buttons[newFolderButton].contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("यहाँ फोल्डर बनाउनुहोस्"), view);
        return true;
    }
    // Elsewhere on a folder row the tip of a button just left is taken down, and returning true
    // keeps the base class from showing one of its own.
    QToolTip::hideText();
    return true;
}
