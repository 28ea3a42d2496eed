#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

class ProjectTreeDelegate;
class ProjectTreeModel;
class QVariantAnimation;
class Theme;

// The explorer's tree: a view over ProjectTreeModel that mirrors the model's
// set of open folders, keeps its scroll position across model resets, turns
// presses into row clicks, context-menu requests and drags of one node, and
// accepts drops only where the model allows them. It handles no keys.
class ProjectTreeView : public QTreeView
{
    Q_OBJECT

public:
    ProjectTreeView(ProjectTreeModel &model, Theme &theme, QWidget *parent = nullptr);

    ProjectTreeModel &treeModel() const { return m_model; }
    ProjectTreeDelegate &delegate() const { return *m_delegate; }

    // View state that the delegate paints.
    const QString &hoveredPath() const { return m_hoveredPath; }
    const QString &draggedPath() const { return m_draggedPath; }
    QModelIndex dropTarget() const { return m_dropTarget; }

    // The inline creation field, laid over the model's creation row. The view
    // takes it as a child of its viewport; nullptr removes the current one.
    void setCreateRowWidget(QWidget *widget);
    QWidget *createRowWidget() const { return m_createRow; }
    int createRowHeight() const;
    // Re-measures the creation row, e.g. after its error text changed.
    void updateCreateRow();

    // Scrolls, animated, so that the row sits just below the top (alignment
    // 0.05), unless the row is already fully visible.
    void scrollToAnimated(const QModelIndex &index);
    bool isScrollAnimating() const;

    void applyTheme();

signals:
    void rowClicked(const QModelIndex &index);
    void contextMenuRequested(const QModelIndex &index, const QPoint &globalPos);
    void createRequested(const QString &folder, bool isFile);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyExpansion();
    void placeCreateRow();
    bool isEntry(const QModelIndex &index) const;
    void setHoveredPath(const QString &path);
    void setDropTarget(const QModelIndex &index);
    bool acceptDrop(QDropEvent *event);
    void startNodeDrag(const QModelIndex &index);
    QPixmap dragCard(const QString &name) const;

    ProjectTreeModel &m_model;
    Theme &m_theme;
    ProjectTreeDelegate *m_delegate;
    QVariantAnimation *m_scrollAnimation;
    QPointer<QWidget> m_createRow;
    QString m_hoveredPath;
    QString m_draggedPath;
    QPersistentModelIndex m_dropTarget;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
    int m_scrollBeforeReset = 0;
};
