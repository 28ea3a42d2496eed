/*
 * Runs the explorer tree on top of QTreeView, with Qt's own selection, click expansion and
 * indentation switched off. Expansion follows the model's signals and is applied again from its
 * stored paths after a reset. A left press on an entry is remembered and ends as a click on
 * release or, once the pointer has moved far enough, as a drag; creation buttons and context menus
 * act on the press itself. For drops, the model decides what is allowed and carries out the move.
 * The inline creation widget floats above a placeholder row and is placed again whenever layout,
 * scrolling or rows change.
 */
#include "features/explorer/project_tree_view.h"

#include "core/colors.h"
#include "core/theme.h"
#include "features/explorer/project_tree_delegate.h"
#include "features/project/project_tree_model.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

namespace {

constexpr int revealScrollMs = 200;
// The share of the viewport's free height that is left above a revealed row.
constexpr double revealAlignment = 0.05;

} // namespace

ProjectTreeView::ProjectTreeView(ProjectTreeModel &model, Theme &theme, QWidget *parent)
    : QTreeView(parent)
    , m_model(model)
    , m_theme(theme)
    , m_delegate(new ProjectTreeDelegate(*this, theme, this))
    , m_scrollAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("projectTree"));
    setModel(&model);
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // Blocks expansion by the user; calls to expand() and setExpanded() from code still work, and
    // the model's signals rely on that.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The reveal arithmetic adds scroll bar values to pixel positions, so it needs scrolling per
    // pixel.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, moves arrive just while a button is held, and hovering would not show the
    // creation buttons.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setAutoScroll(true);
    setFocusPolicy(Qt::ClickFocus);

    m_scrollAnimation->setDuration(revealScrollMs);
    m_scrollAnimation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(value.toInt()); });

    connect(&model, &ProjectTreeModel::expansionChanged, this,
            [this](const QModelIndex &index, bool expanded) { setExpanded(index, expanded); });
    connect(&model, &ProjectTreeModel::collapsedAll, this, &QTreeView::collapseAll);
    // A reset loses the scroll position, so it is saved before the reset begins.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_scrollBeforeReset = verticalScrollBar()->value(); });
    // setModel() above connected the view's own reset handler first, so by now the old expansion
    // is gone and can be rebuilt. The layout must follow the expansion and precede setValue(), or
    // the saved position would be clamped to the range of a collapsed tree.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        applyExpansion();
        doItemsLayout();
        verticalScrollBar()->setValue(m_scrollBeforeReset);
        placeCreateRow();
    });
    // The zero timer moves the placement to the event loop, after the view has finished handling
    // the signal.
    const auto placeLater = [this] { QTimer::singleShot(0, this, &ProjectTreeView::placeCreateRow); };
    connect(&model, &QAbstractItemModel::rowsInserted, this, placeLater);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, placeLater);
    connect(this, &QTreeView::expanded, this, placeLater);
    connect(this, &QTreeView::collapsed, this, placeLater);
    applyTheme();
}

void ProjectTreeView::applyTheme()
{
    // The delegate indents by the model's depth role, so an indentation from the view would be
    // added on top of it.
    setIndentation(0);
    setStyleSheet(QStringLiteral("QTreeView { background: %1; border: none; }"
                                 "QTreeView::item, QTreeView::item:hover { background: transparent; }")
                      .arg(colors::css(colors::sidePanel)));
    // Row heights come from the theme through sizeHint(), so the cached ones have to be computed
    // again.
    scheduleDelayedItemsLayout();
}

// Expands and never collapses, which is enough after a reset because the view then starts fully
// collapsed. Stored paths that have no row in the model are skipped.
void ProjectTreeView::applyExpansion()
{
    for (const QString &path : m_model.expandedPaths()) {
        const QModelIndex index = m_model.indexForPath(path);
        if (index.isValid())
            expand(index);
    }
}

// Keeps the creation row, the root drop zone and the empty area out of hovering, clicking and
// dragging.
bool ProjectTreeView::isEntry(const QModelIndex &index) const
{
    return index.isValid() && m_model.rowKind(index) == ProjectTreeModel::RowKind::entry;
}

// --- creation row ---

void ProjectTreeView::setCreateRowWidget(QWidget *widget)
{
    // A replaced widget is hidden but not deleted here. Passing null detaches the current one.
    if (m_createRow && m_createRow != widget)
        m_createRow->hide();
    m_createRow = widget;
    if (widget) {
        // As a child of the viewport the widget shares the coordinates of visualRect(). Changing
        // the parent hides a widget, so it appears once placeCreateRow() shows it.
        widget->setParent(viewport());
        updateCreateRow();
    }
}

// The delegate uses this as the placeholder row's height. A widget that wraps is measured at the
// full viewport width, the same width placeCreateRow() gives it; without a widget the row is as
// high as an ordinary entry.
int ProjectTreeView::createRowHeight() const
{
    if (!m_createRow)
        return m_theme.px(26);
    return m_createRow->hasHeightForWidth() ? m_createRow->heightForWidth(viewport()->width())
                                            : m_createRow->sizeHint().height();
}

void ProjectTreeView::updateCreateRow()
{
    // The row's height lives in the layout's cache of item heights.
    scheduleDelayedItemsLayout();
    QTimer::singleShot(0, this, &ProjectTreeView::placeCreateRow);
}

void ProjectTreeView::placeCreateRow()
{
    if (!m_createRow)
        return;
    const QModelIndex index = m_model.createRowIndex();
    const QRect rect = index.isValid() ? visualRect(index) : QRect();
    // The rectangle is empty when the model has no creation row or when the row lies in a
    // collapsed folder.
    if (rect.isEmpty()) {
        m_createRow->hide();
        return;
    }
    m_createRow->setGeometry(0, rect.top(), viewport()->width(), rect.height());
    m_createRow->show();
}

void ProjectTreeView::updateGeometries()
{
    // The base class goes first so that the widget is placed by the new geometry; the same order
    // holds in scrollContentsBy().
    QTreeView::updateGeometries();
    placeCreateRow();
}

void ProjectTreeView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    placeCreateRow();
}

// --- reveal ---

void ProjectTreeView::scrollToAnimated(const QModelIndex &index)
{
    // Runs any pending layout at once, since rows expanded just before would otherwise have old
    // positions and the scroll bar an old maximum. A row whose ancestors are still collapsed has
    // an empty rectangle and is not scrolled to.
    executeDelayedItemsLayout();
    updateGeometries();
    const QRect rect = visualRect(index);
    // A row the user can see stays where it is: moving it under the pointer
    // would send the second click of a double click to another row.
    if (rect.isEmpty() || viewport()->rect().contains(rect))
        return;
    QScrollBar *bar = verticalScrollBar();
    // Turns the viewport position into a content position. With the bar at 100, a 26 px row at 700
    // and a 400 px viewport, rowTop is 800, the space above is 5% of 374, rounded to 19, and the
    // target is 781.
    const int rowTop = rect.top() + bar->value();
    const int target = rowTop - qRound(revealAlignment * (viewport()->height() - rect.height()));
    // A reveal during another one stops it and continues from where the bar stands now.
    m_scrollAnimation->stop();
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(std::clamp(target, 0, bar->maximum()));
    m_scrollAnimation->start();
}

bool ProjectTreeView::isScrollAnimating() const
{
    return m_scrollAnimation->state() == QAbstractAnimation::Running;
}

// --- pointer ---

void ProjectTreeView::setHoveredPath(const QString &path)
{
    // Runs on each mouse move, so an unchanged path must not cause a repaint.
    if (path == m_hoveredPath)
        return;
    m_hoveredPath = path;
    viewport()->update();
}

// The base class is not called, so its selection and its own drag start stay out of the way.
// Clearing m_pressed first means that a press which returns early leaves no old row behind for the
// release to click.
void ProjectTreeView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!isEntry(index))
        return;
    if (event->button() == Qt::RightButton) {
        emit contextMenuRequested(index, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QString path = index.data(ProjectTreeModel::PathRole).toString();
    // The buttons are painted just on the hovered folder, so a press counts for them only there.
    if (index.data(ProjectTreeModel::IsDirectoryRole).toBool() && path == m_hoveredPath) {
        const auto buttons = m_delegate->hoverButtonRects(visualRect(index));
        for (int button : {ProjectTreeDelegate::newFileButton, ProjectTreeDelegate::newFolderButton}) {
            if (buttons[size_t(button)].contains(event->position().toPoint())) {
                // Returns with m_pressed still empty, so the release does not also click the
                // folder row.
                emit createRequested(path, button == ProjectTreeDelegate::newFileButton);
                return;
            }
        }
    }
    // A persistent index follows its row through insertions and removals and turns invalid when
    // the row goes away, which cancels the click.
    m_pressed = index;
    m_pressPos = event->position().toPoint();
}

void ProjectTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is two clicks: the second press acts like the first.
    mousePressEvent(event);
}

void ProjectTreeView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHoveredPath(isEntry(index) ? index.data(ProjectTreeModel::PathRole).toString() : QString());
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed.isValid())
        return;
    // The distance is the sum of both axes: with a threshold of 10, a move by (6, 4) starts the
    // drag and one by (5, 4) does not.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const QModelIndex dragged = m_pressed;
    // Cleared before the drag so that neither the release nor a later move uses this press again.
    m_pressed = QPersistentModelIndex();
    startNodeDrag(dragged);
}

void ProjectTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex pressed = m_pressed;
    // Cleared before the signal goes out, because a handler may change the tree. Releasing over
    // another row is no click.
    m_pressed = QPersistentModelIndex();
    if (event->button() == Qt::LeftButton && pressed.isValid() && indexAt(event->position().toPoint()) == pressed)
        emit rowClicked(pressed);
}

void ProjectTreeView::keyPressEvent(QKeyEvent *event)
{
    // An ignored key event goes on to the parent widget, and the tree's own arrow keys and
    // type-ahead search do not run.
    event->ignore();
}

bool ProjectTreeView::viewportEvent(QEvent *event)
{
    // No move event follows once the pointer has left, so the hover is cleared here.
    if (event->type() == QEvent::Leave)
        setHoveredPath(QString());
    return QTreeView::viewportEvent(event);
}

// --- dragging ---

QPixmap ProjectTreeView::dragCard(const QString &name) const
{
    const QFont font = m_theme.uiFont(12);
    const QFontMetrics metrics(font);
    const int padX = m_theme.px(10);
    const int padY = m_theme.px(6);
    const int shadow = m_theme.px(4);
    // A name 80 px wide and 15 px high gives a 100 by 27 card at scale 1, and the pixmap adds 4 px
    // each way for the shadow. The shadow is drawn first, so the card covers all but its offset
    // edge.
    const QSize card(metrics.horizontalAdvance(name) + 2 * padX, metrics.height() + 2 * padY);
    QPixmap pixmap(card + QSize(shadow, shadow));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = m_theme.pxF(4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(QRectF(QPointF(shadow, shadow), QSizeF(card)), radius, radius);
    painter.setBrush(colors::of(colors::panel));
    painter.setPen(QPen(colors::withOpacity(colors::accent, 0.5), 1));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(card)).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(0, 0), card), Qt::AlignCenter, name);
    return pixmap;
}

void ProjectTreeView::startNodeDrag(const QModelIndex &index)
{
    QMimeData *data = m_model.mimeData({index});
    if (!data)
        return;
    // exec() runs an event loop in which this view can be destroyed; the guard is checked before
    // any member is touched again.
    QPointer<ProjectTreeView> self(this);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(dragCard(index.data().toString()));
    drag->setHotSpot(QPoint(0, 0)); // the card's top-left corner follows the pointer
    // Set before exec() so that the row is dimmed for the whole drag, and cleared afterwards
    // whether the drop happened or not.
    m_draggedPath = index.data(ProjectTreeModel::PathRole).toString();
    viewport()->update();
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    m_draggedPath.clear();
    setDropTarget({});
    viewport()->update();
}

void ProjectTreeView::setDropTarget(const QModelIndex &index)
{
    if (index == m_dropTarget)
        return;
    m_dropTarget = index;
    viewport()->update();
}

bool ProjectTreeView::acceptDrop(QDropEvent *event)
{
    const QModelIndex target = indexAt(event->position().toPoint());
    // Row and column -1 mean a drop onto the target itself and not between rows. Below the last
    // row the target is invalid, and the model decides on that case too.
    const bool accepted = m_model.canDropMimeData(event->mimeData(), Qt::MoveAction, -1, -1, target);
    setDropTarget(accepted ? target : QModelIndex());
    if (accepted) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    return accepted;
}

void ProjectTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!ProjectTreeModel::nodeFromMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
    // Stay interested while the pointer crosses rows that refuse the node.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    acceptDrop(event);
    // acceptDrop() may have ignored the event, and after an ignored enter the view would get no
    // move events for this drag.
    event->accept();
}

void ProjectTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeView::dragMoveEvent(event); // scrolls near the edges
    // Comes after the base class so that the model's answer for this row replaces the base's
    // verdict.
    acceptDrop(event);
}

void ProjectTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTreeView::dragLeaveEvent(event);
    setDropTarget({});
}

void ProjectTreeView::dropEvent(QDropEvent *event)
{
    // The base drop handler is not called, so the auto-scroll and the dragging state begun by the
    // base enter and move handlers are ended here.
    stopAutoScroll();
    setState(NoState);
    const QModelIndex target = indexAt(event->position().toPoint());
    const bool accepted = acceptDrop(event);
    // The highlight is removed before the move, which may change the model's rows.
    setDropTarget({});
    if (accepted)
        m_model.dropMimeData(event->mimeData(), Qt::MoveAction, -1, -1, target);
    viewport()->update();
}
