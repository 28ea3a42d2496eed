#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

#include <array>

class ProjectTreeView;
class Theme;

// Paints the explorer's rows: indentation guides, chevron, folder glyph or
// logo, the name, the selected and drop-target backgrounds, the two creation
// buttons of the hovered folder row, and the root drop zone.
class ProjectTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum HoverButton { newFileButton, newFolderButton };

    ProjectTreeDelegate(const ProjectTreeView &view, Theme &theme, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the creation buttons of a hovered folder row sit.
    std::array<QRect, 2> hoverButtonRects(const QRect &row) const;

    // The vertical indentation guides of one row: a line at the right edge of
    // every 16 px step, inside box.
    static void paintGuideLines(QPainter *painter, const QRect &box, int depth, const Theme &theme);

private:
    void paintEntry(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintRootDropZone(QPainter *painter, const QRect &rect, bool highlighted) const;
    void paintGlyph(QPainter *painter, const QRect &rect, char16_t glyph, QRgb color, double size) const;
    const QPixmap &logo() const;

    const ProjectTreeView &m_view;
    Theme &m_theme;
    mutable QPixmap m_logo;
};
