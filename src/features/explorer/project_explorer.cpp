/*
 * Shows the project's files beside the editor and turns clicks, drops, menus and typed names into
 * calls on the project service. State flows one way: the service changes, its signals arrive here,
 * and the tree model, the selection and the visible page are brought up to date from it. The
 * header and body are built once; their sizes and colours live in closures in m_themeAppliers,
 * replayed on each theme change. Creating an entry spans several methods, from startCreate to
 * commitCreate or cancelCreate, tied together by m_createRow and the model's create parent.
 */
#include "features/explorer/project_explorer.h"

#include "core/busy_indicator.h"
#include "core/colors.h"
#include "core/current_page_stack.h"
#include "core/elided_label.h"
#include "core/icons.h"
#include "core/key_activation.h"
#include "core/paths.h"
#include "core/theme.h"
#include "core/toast.h"
#include "features/explorer/explorer_context_menu.h"
#include "features/explorer/explorer_dialogs.h"
#include "features/explorer/inline_create_row.h"
#include "features/explorer/project_explorer_controller.h"
#include "features/project/project_scanner.h"
#include "features/project/project_service.h"
#include "features/project/project_tree_model.h"
#include "features/explorer/project_tree_view.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr QRgb tabInactiveIcon = 0xFF9E9EB0;
constexpr QRgb tabInactiveLabel = 0xFFC9C9D4;

// The body of a project that shows no entries: a drop target for the root.
class EmptyProjectArea : public QWidget
{
public:
    // The widget only recognises and paints the drag; what a drop means is decided by the
    // callback.
    explicit EmptyProjectArea(std::function<void(const ProjectFile &)> onDrop, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onDrop(std::move(onDrop))
    {
        setObjectName(QStringLiteral("emptyProjectArea"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (!ProjectTreeModel::nodeFromMimeData(event->mimeData()))
            return event->ignore();
        // The action is set explicitly and followed by accept(), not acceptProposedAction(), so
        // the drag counts as a move whatever action the source proposed.
        event->setDropAction(Qt::MoveAction);
        event->accept();
        setHighlighted(true);
    }
    void dragLeaveEvent(QDragLeaveEvent *) override { setHighlighted(false); }
    void dropEvent(QDropEvent *event) override
    {
        // A drop is not followed by a leave event, so the highlight has to be cleared here as
        // well, and before the payload is checked so that a rejected drop clears it too.
        setHighlighted(false);
        const std::optional<ProjectFile> node = ProjectTreeModel::nodeFromMimeData(event->mimeData());
        if (!node)
            return event->ignore();
        event->setDropAction(Qt::MoveAction);
        event->accept();
        m_onDrop(*node);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (m_highlighted)
            QPainter(this).fillRect(rect(), colors::withOpacity(colors::accent, 0.08));
    }

private:
    void setHighlighted(bool highlighted)
    {
        m_highlighted = highlighted;
        update();
    }

    std::function<void(const ProjectFile &)> m_onDrop;
    bool m_highlighted = false;
};

QLabel *glyphLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The order matters. Header and body come first because they create the widgets and register the
// closures that applyTheme runs. The handlers are then called once by hand: onTreeChanged picks up
// a project that is already open, and onControllerRequest a creation requested before this panel
// existed.
ProjectExplorer::ProjectExplorer(ProjectService &service, Theme &theme, ProjectExplorerController &controller,
                                 QWidget *parent)
    : QWidget(parent)
    , m_service(service)
    , m_theme(theme)
    , m_controller(controller)
    , m_model(new ProjectTreeModel(this))
{
    setObjectName(QStringLiteral("projectExplorer"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildBody(), 1);

    connect(&service, &ProjectService::treeChanged, this, &ProjectExplorer::onTreeChanged);
    connect(&service, &ProjectService::selectionChanged, this, &ProjectExplorer::onSelectionChanged);
    connect(&service, &ProjectService::projectLoadingChanged, this, &ProjectExplorer::updateBody);
    // Open folders are watched for outside changes however large the project.
    const auto tellShownFolders = [this] { m_service.setShownFolders(m_model->expandedPaths()); };
    // Both signals lead to the same full report of the open folders, so the service receives the
    // complete list rather than a difference.
    connect(m_model, &ProjectTreeModel::expansionChanged, this, tellShownFolders);
    connect(m_model, &ProjectTreeModel::collapsedAll, this, tellShownFolders);
    connect(&controller, &ProjectExplorerController::changed, this, &ProjectExplorer::onControllerRequest);
    connect(m_model, &ProjectTreeModel::moveRequested, this, &ProjectExplorer::moveFile);
    connect(&theme, &Theme::changed, this, &ProjectExplorer::applyTheme);
    applyTheme();
    onTreeChanged();
    onControllerRequest();
}

// The model was created as a child before the body, and QObject deletes its children in the order
// they were added. Without this explicit delete the model would be destroyed while the tree view
// still refers to it.
ProjectExplorer::~ProjectExplorer()
{
    // The view goes before the model it shows.
    delete m_body;
}

// --- header ---

QWidget *ProjectExplorer::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("explorerHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(m_header);

    auto *tabs = new QHBoxLayout;
    // The helper captures the locals by reference and is used only while this method runs. The
    // closure it stores outlives the method, so that one captures its widget pointer and values by
    // copy.
    const auto addTab = [&](const QString &name, char16_t icon, const QString &label, bool active) {
        auto *tab = new QToolButton(m_header);
        tab->setObjectName(name);
        tab->setText(label);
        tab->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The active tab gets the plain arrow because nothing is connected to its click; it marks
        // the page already shown.
        tab->setCursor(active ? Qt::ArrowCursor : Qt::PointingHandCursor);
        tabs->addWidget(tab);
        m_themeAppliers.push_back([this, tab, icon, active] {
            QFont font = m_theme.uiFont(11, QFont::DemiBold);
            font.setLetterSpacing(QFont::AbsoluteSpacing, m_theme.pxF(0.5));
            tab->setFont(font);
            tab->setIcon(icons::icon(m_theme, icon, colors::of(active ? colors::accentLight : tabInactiveIcon), 13));
            tab->setIconSize(QSize(m_theme.px(13), m_theme.px(13)));
            const QColor background =
                active ? colors::of(colors::sidePanel) : colors::withOpacity(colors::divider, 0.4);
            tab->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: none;"
                                              " border-radius: %3px; padding: %4px %5px; }")
                                   .arg(colors::css(background), active ? QStringLiteral("white")
                                                                        : colors::css(tabInactiveLabel))
                                   .arg(m_theme.px(6))
                                   .arg(m_theme.px(4))
                                   .arg(m_theme.px(8)));
        });
        return tab;
    };
    QToolButton *home = addTab(QStringLiteral("homeTab"), icons::home, QStringLiteral("गृह"), false);
    connect(home, &QToolButton::clicked, this, &ProjectExplorer::goHomeRequested);
    addTab(QStringLiteral("explorerTab"), icons::folder, QStringLiteral("EXPLORER"), true);
    tabs->addStretch(1);
    layout->addLayout(tabs);

    m_toolRow = new QWidget(m_header);
    auto *tools = new QHBoxLayout(m_toolRow);
    tools->setContentsMargins(0, 0, 0, 0);
    // The generic onClick parameter lets each caller pass its own lambda; the explorer is the
    // connection's receiver, so clicks are disconnected along with it.
    const auto addTool = [&](const QString &name, char16_t icon, const QString &tooltip, auto onClick) {
        auto *button = new QToolButton(m_toolRow);
        button->setObjectName(name);
        button->setToolTip(tooltip);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        tools->addWidget(button);
        connect(button, &QToolButton::clicked, this, onClick);
        m_themeAppliers.push_back([this, button, icon] {
            button->setIcon(icons::icon(m_theme, icon, colors::of(colors::iconGrey), 14));
            button->setIconSize(QSize(m_theme.px(14), m_theme.px(14)));
            button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: %1px; border-radius: %2px; }"
                                                 "QToolButton:hover { background: rgba(255, 255, 255, 20); }")
                                      .arg(m_theme.px(4))
                                      .arg(m_theme.px(4)));
        });
    };
    // Collapsing also closes the folders around the selected file. The scheduled reveal opens
    // those again, so the effect is that all folders close except the ones leading to the selected
    // file.
    addTool(QStringLiteral("collapseAllButton"), icons::unfoldLess, QStringLiteral("सबै बन्द"), [this] {
        m_model->collapseAll();
        scheduleReveal();
    });
    // createTargetDir returns an empty string when no project is open, and then nothing starts.
    addTool(QStringLiteral("newFileButton"), icons::noteAdd, QStringLiteral("नयाँ फाइल"), [this] {
        if (const QString folder = createTargetDir(); !folder.isEmpty())
            startCreate(folder, true);
    });
    addTool(QStringLiteral("newFolderButton"), icons::createNewFolder, QStringLiteral("नयाँ फोल्डर"), [this] {
        if (const QString folder = createTargetDir(); !folder.isEmpty())
            startCreate(folder, false);
    });
    addTool(QStringLiteral("refreshButton"), icons::refresh, QStringLiteral("रिफ्रेस"), [this] { m_service.refresh(); });
    tools->addStretch(1);
    m_projectName = new ElidedLabel(QString(), m_toolRow);
    m_projectName->setObjectName(QStringLiteral("projectName"));
    tools->addWidget(m_projectName, 1);
    layout->addWidget(m_toolRow);

    m_themeAppliers.push_back([this, layout, tabs, tools] {
        layout->setContentsMargins(m_theme.px(8), m_theme.px(8), m_theme.px(8), m_theme.px(4));
        layout->setSpacing(m_theme.px(6));
        tabs->setSpacing(m_theme.px(6));
        tools->setSpacing(m_theme.px(2));
        m_projectName->setFont(m_theme.uiFont(10));
        m_projectName->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::dimText)));
        m_header->setStyleSheet(QStringLiteral("#explorerHeader { background: %1; }").arg(colors::css(colors::panel)));
    });
    return m_header;
}

// --- body ---

QWidget *ProjectExplorer::buildBody()
{
    // Four pages share the stack: no project, empty project, loading, and the tree. All are built
    // up front, and updateBody alone decides which one shows.
    m_body = new CurrentPageStack(this);

    m_noProjectPage = new QWidget(m_body);
    m_noProjectPage->setObjectName(QStringLiteral("noProjectPage"));
    {
        auto *layout = new QVBoxLayout(m_noProjectPage);
        auto *icon = glyphLabel(m_noProjectPage);
        auto *text = new QLabel(QStringLiteral("कुनै प्रोजेक्ट खुला छैन"), m_noProjectPage);
        text->setAlignment(Qt::AlignCenter);
        layout->addStretch(1);
        layout->addWidget(icon);
        layout->addWidget(text);
        layout->addStretch(1);
        m_themeAppliers.push_back([this, layout, icon, text] {
            layout->setSpacing(m_theme.px(12));
            icon->setPixmap(icons::icon(m_theme, icons::folderOpen, colors::of(colors::dimText), 40)
                                .pixmap(m_theme.px(40), m_theme.px(40)));
            text->setFont(m_theme.uiFont(12));
            text->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::dimText)));
        });
    }

    // The root is looked up at the time of the drop, not when the page is built, because the
    // project can change while this page lives on.
    auto *empty = new EmptyProjectArea([this](const ProjectFile &node) {
        if (m_service.rootPath())
            moveFile(node, *m_service.rootPath());
    }, m_body);
    m_emptyPage = empty;
    {
        auto *layout = new QVBoxLayout(empty);
        auto *icon = glyphLabel(empty);
        auto *text = new QLabel(QStringLiteral("फाइलहरू छैनन्"), empty);
        text->setAlignment(Qt::AlignCenter);
        auto *chip = new QToolButton(empty);
        chip->setObjectName(QStringLiteral("createFileChip"));
        chip->setText(QStringLiteral("फाइल बनाउनुहोस्"));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(chip, &QToolButton::clicked, this, [this] {
            if (m_service.rootPath())
                startCreate(*m_service.rootPath(), true);
        });
        connect(chip, &QWidget::customContextMenuRequested, this, &ProjectExplorer::showRootContextMenu);
        // The item positions are used by the theme closure below: 0 stretch, 1 icon, 2 spacer, 3
        // text, 4 spacer, 5 button, 6 stretch. Inserting an item here means adjusting the indices
        // there, where items 2 and 4 are cast to QSpacerItem.
        layout->addStretch(1);
        layout->addWidget(icon);
        layout->addSpacing(0);
        layout->addWidget(text);
        layout->addSpacing(0);
        layout->addWidget(chip, 0, Qt::AlignHCenter);
        layout->addStretch(1);
        m_themeAppliers.push_back([this, layout, icon, text, chip] {
            layout->setSpacing(0);
            static_cast<QSpacerItem *>(layout->itemAt(2))->changeSize(0, m_theme.px(8));
            static_cast<QSpacerItem *>(layout->itemAt(4))->changeSize(0, m_theme.px(16));
            // changeSize() on a spacer does not notify the layout; without invalidating it, the
            // new gaps would not take effect until something else triggered a new layout.
            layout->invalidate();
            icon->setPixmap(icons::icon(m_theme, icons::description, colors::of(colors::dimText), 32)
                                .pixmap(m_theme.px(32), m_theme.px(32)));
            text->setFont(m_theme.uiFont(12));
            text->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::dimText)));
            chip->setFont(m_theme.uiFont(11));
            chip->setIcon(icons::icon(m_theme, icons::noteAdd, colors::of(colors::accent), 14));
            chip->setIconSize(QSize(m_theme.px(14), m_theme.px(14)));
            chip->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3;"
                                               " border-radius: %4px; padding: %5px %6px; }")
                                    .arg(colors::css(colors::accent), colors::css(colors::withOpacity(colors::accent, 0.1)),
                                         colors::css(colors::withOpacity(colors::accent, 0.3)))
                                    .arg(m_theme.px(6))
                                    .arg(m_theme.px(6))
                                    .arg(m_theme.px(12)));
        });
    }

    m_loadingPage = new QWidget(m_body);
    m_loadingPage->setObjectName(QStringLiteral("loadingPage"));
    {
        auto *layout = new QVBoxLayout(m_loadingPage);
        auto *spinner = new BusyIndicator(m_theme, m_loadingPage);
        auto *text = new QLabel(QStringLiteral("प्रोजेक्ट खुल्दैछ…"), m_loadingPage);
        text->setAlignment(Qt::AlignCenter);
        layout->addStretch(1);
        layout->addWidget(spinner, 0, Qt::AlignHCenter);
        layout->addWidget(text);
        layout->addStretch(1);
        m_themeAppliers.push_back([this, layout, text] {
            layout->setSpacing(m_theme.px(12));
            text->setFont(m_theme.uiFont(12));
            text->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::dimText)));
        });
    }

    m_tree = new ProjectTreeView(*m_model, m_theme, m_body);
    connect(m_tree, &ProjectTreeView::rowClicked, this, &ProjectExplorer::onRowClicked);
    connect(m_tree, &ProjectTreeView::createRequested, this, &ProjectExplorer::startCreate);
    connect(m_tree, &ProjectTreeView::contextMenuRequested, this,
            [this](const QModelIndex &index, const QPoint &position) {
                // The index is resolved to a copy of the node straight away, since the menu's
                // answer comes later, when the index may no longer point to the same row.
                if (const std::optional<ProjectFile> node = m_model->nodeAt(index))
                    showFileContextMenu(*node, position);
            });
    m_themeAppliers.push_back([this] { m_tree->applyTheme(); });

    m_body->addWidget(m_noProjectPage);
    m_body->addWidget(m_emptyPage);
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_tree);
    return m_body;
}

// Needs no state besides the theme, so it can run repeatedly; the closures set absolute values and
// do not build on earlier ones.
void ProjectExplorer::applyTheme()
{
    setStyleSheet(QStringLiteral("#projectExplorer { background: %1; }").arg(colors::css(colors::sidePanel)));
    for (const auto &apply : m_themeAppliers)
        apply();
}

// The cases are tested in order of precedence: no project, then loading, then empty, then the
// tree. A project without files still shows the tree while a creation is in progress, because the
// input row lives inside the tree. Anything that sets or clears the create parent therefore has to
// call this afterwards.
void ProjectExplorer::updateBody()
{
    const std::optional<QString> &root = m_service.rootPath();
    m_toolRow->setVisible(root.has_value());
    m_projectName->setText(root ? paths::lastComponentOfAnyStyle(*root) : QString());
    if (!root)
        m_body->setCurrentWidget(m_noProjectPage);
    else if (m_service.isLoadingProject())
        m_body->setCurrentWidget(m_loadingPage);
    else if (m_service.files().isEmpty() && !m_model->createParent())
        m_body->setCurrentWidget(m_emptyPage);
    else
        m_body->setCurrentWidget(m_tree);
}

// --- following the service ---

void ProjectExplorer::onTreeChanged()
{
    // The model gets the new tree before anything else, as the expanded paths, the selected row
    // and the page choice below are all read from or applied to it.
    m_model->setTree(m_service.rootPath(), m_service.files());
    // Folders opened before they were in the tree (a nested creation) count now.
    m_service.setShownFolders(m_model->expandedPaths());
    onSelectionChanged();
    updateBody();
}

// The model only marks the row here; scrolling to it is left to the queued reveal.
void ProjectExplorer::onSelectionChanged()
{
    const std::optional<ProjectFile> &selected = m_service.selectedNode();
    m_model->setSelectedPath(selected ? std::optional<QString>(selected->path) : std::nullopt);
    scheduleReveal();
}

// Runs both on the controller's signal and once from the constructor, so finding no pending
// request is a normal case.
void ProjectExplorer::onControllerRequest()
{
    const std::optional<ProjectExplorerCreateRequest> request = m_controller.takeRequest();
    if (request)
        startCreate(request->directory, request->isFile);
}

// Only a selected folder becomes the target. With a file such as "/p/a/b.tvk" selected, the result
// is the root "/p", not the file's folder "/p/a". An empty string means that no project is open.
QString ProjectExplorer::createTargetDir() const
{
    const std::optional<ProjectFile> &selected = m_service.selectedNode();
    if (selected && selected->isDirectory)
        return selected->path;
    return m_service.rootPath().value_or(QString());
}

// The tree keeps the keys after a click, for F2 and Delete. A character typed
// or pasted right after a click that opened a file is meant for that file.
void ProjectExplorer::keyPressEvent(QKeyEvent *event)
{
    const std::optional<ProjectFile> &selected = m_service.selectedNode();
    const bool typing = typesText(*event) || event->matches(QKeySequence::Paste);
    // All conditions must hold: the key produces text or pastes, and the selection is a file that
    // is also the active one. With a folder selected, or a file that is not active, the key takes
    // the normal route.
    if (typing && selected && !selected->isDirectory && selected->path == m_service.activePath()) {
        // Returning without calling the base class leaves the event accepted, so it does not
        // travel on to the parent widgets as well.
        emit typedForOpenFile(*event);
        return;
    }
    QWidget::keyPressEvent(event);
}

// A folder click toggles the folder and selects it; a file click opens its tab in the service
// before the signal goes out, so receivers can count on openTab having run. The node is a copy
// because expanding can change the rows behind the index.
void ProjectExplorer::onRowClicked(const QModelIndex &index)
{
    const std::optional<ProjectFile> node = m_model->nodeAt(index);
    if (!node)
        return;
    if (node->isDirectory) {
        m_model->setExpanded(node->path, !m_model->isExpanded(node->path));
        m_service.selectNode(*node);
        return;
    }
    m_service.openTab(*node);
    emit openFileRequested(*node);
}

// --- revealing the selected file ---

void ProjectExplorer::scheduleReveal()
{
    // Several triggers in one pass of the event loop, such as a tree change that also updates the
    // selection, collapse into a single reveal.
    if (m_revealScheduled)
        return;
    m_revealScheduled = true;
    // After the rows are laid out; dropped with the panel.
    QMetaObject::invokeMethod(this, &ProjectExplorer::revealSelection, Qt::QueuedConnection);
}

void ProjectExplorer::revealSelection()
{
    // Cleared first, so that a change caused by the expansions below can schedule another run.
    m_revealScheduled = false;
    const std::optional<ProjectFile> &selected = m_service.selectedNode();
    // Folders are not revealed, and neither is anything while another page is showing. These exits
    // leave m_lastRevealedPath alone: going from file A to a folder and back to A does not scroll
    // again, while going from A to file B and back does.
    if (!selected || selected->isDirectory || m_body->currentWidget() != m_tree)
        return;
    for (const QString &folder : ProjectTreeModel::ancestorPaths(m_service.rootPath(), selected->path))
        m_model->setExpanded(folder, true);
    // A file is scrolled to once; later rebuilds leave the view alone.
    if (selected->path == m_lastRevealedPath)
        return;
    // Looked up only after the folders above the file have been opened. If the file is not in the
    // model yet, its path is not recorded as revealed, so a later call tries again.
    const QModelIndex index = m_model->indexForPath(selected->path);
    if (!index.isValid())
        return;
    m_lastRevealedPath = selected->path;
    m_tree->scrollToAnimated(index);
}

// --- inline creation ---

void ProjectExplorer::startCreate(const QString &parent, bool isFile)
{
    // When a row is already open, it is replaced and the remembered focus widget is kept: by now
    // the focus may be in the old row, which is about to be deleted. The focus is recorded only
    // for the first row.
    if (m_createRow)
        m_createRow->deleteLater();
    else
        m_focusBeforeCreate = window()->focusWidget();
    const std::optional<QString> &root = m_service.rootPath();
    // An entry directly in the root has depth 0; elsewhere it is the number of the parent's
    // ancestor folders plus one. Two ancestors give depth 3, which the row turns into a left
    // margin of 3 * 16 + 28 = 76 before scaling.
    const int depth = root && parent != *root ? int(ProjectTreeModel::ancestorPaths(root, parent).size()) + 1 : 0;
    m_createRow = new InlineCreateRow(m_theme, isFile, depth);
    connect(m_createRow, &InlineCreateRow::submitted, this, &ProjectExplorer::commitCreate);
    connect(m_createRow, &InlineCreateRow::cancelled, this, &ProjectExplorer::cancelCreate);
    connect(m_createRow, &InlineCreateRow::heightChanged, m_tree, &ProjectTreeView::updateCreateRow);
    // The row takes the keyboard: it must be on screen, never inside a closed folder.
    expandAncestors(parent);
    // expandAncestors opens only the folders above the parent, so the parent itself needs its own
    // call.
    m_model->setExpanded(parent, true);
    // Has to precede updateBody, which shows the tree for an empty project only when a create
    // parent is set.
    m_model->setCreateParent(parent);
    m_tree->setCreateRowWidget(m_createRow);
    updateBody();
    // Deferred until the row has been laid out. The row is the timer's context object, so if it is
    // deleted first the call is dropped and the captured pointer is never used.
    QTimer::singleShot(0, m_createRow, [this, row = m_createRow] {
        m_tree->scrollTo(m_model->createRowIndex());
        row->field()->setFocus();
    });
}

// A row that had the keys hands them back to where they were before it
// opened (the editor, say), or else to the tree.
void ProjectExplorer::cancelCreate()
{
    // Read before anything is torn down, because removing the row moves the focus and the answer
    // would be lost.
    const bool rowHadFocus = m_createRow && m_createRow->isAncestorOf(window()->focusWidget());
    m_model->setCreateParent(std::nullopt);
    m_tree->setCreateRowWidget(nullptr);
    // This method also runs from the row's own submitted and cancelled signals, so the row must
    // survive until those handlers return; deleteLater() ensures that.
    if (m_createRow)
        m_createRow->deleteLater();
    m_createRow = nullptr;
    updateBody();
    // If the user has already moved to another widget, the focus stays there.
    if (!rowHadFocus)
        return;
    // The remembered widget may have been destroyed, hidden or disabled since the row opened; the
    // tree is the fallback in each case.
    const bool backIsShown = m_focusBeforeCreate && m_focusBeforeCreate->isVisible() && m_focusBeforeCreate->isEnabled();
    QWidget *back = backIsShown ? m_focusBeforeCreate.data() : m_tree;
    back->setFocus(Qt::OtherFocusReason);
}

// Keeps the row open with the typed text, so the user can correct it and submit again; the first
// edit clears the message.
void ProjectExplorer::failCreate(const QString &error)
{
    if (!m_createRow)
        return;
    m_createRow->setError(error);
    m_createRow->field()->setFocus();
}

// Normalises the typed path, checks it, creates the entry under the model's create parent, and
// either closes the row or leaves it open with an error. Text that comes out empty counts as a
// cancellation, not as an error.
void ProjectExplorer::commitCreate(const QString &typed)
{
    const QChar separator = paths::nativeSeparator();
    QString text = typed.trimmed();
    // Taken as a copy, because cancelCreate resets the model's create parent.
    const std::optional<QString> parent = m_model->createParent();
    if (text.isEmpty() || !parent || !m_createRow)
        return cancelCreate();
    text = paths::fromTypedSlashes(text);
    // Trailing separators are dropped so that the last component is a real name: "docs/" becomes
    // "docs". Input made up of separators alone ends up empty, which is why emptiness is tested a
    // second time.
    while (text.endsWith(separator))
        text.chop(1);
    if (text.isEmpty())
        return cancelCreate();
    const bool isFile = m_createRow->isFile();
    static const QString forbidden = QStringLiteral("<>:|?*\"");
    // Only the last component of a file path is compared with the forbidden characters. For other
    // names a refusal by the service leads to the general failure message further down.
    if (isFile && std::any_of(forbidden.begin(), forbidden.end(),
                              [name = paths::fileName(text)](QChar c) { return name.contains(c); }))
        return failCreate(QStringLiteral("फाइल नाममा अमान्य क्यारेक्टर छ"));
    const QString fullPath = paths::join(*parent, text);
    const bool created = isFile ? m_service.createFile(fullPath) : m_service.createDirectory(fullPath);
    // Opens the folders on the way to the new entry, for example "a" and "a/b" for "a/b/c.tvk".
    // Folders that the model does not list yet are reported to the service by onTreeChanged once
    // they do appear.
    expandAncestors(fullPath);
    if (!created)
        return failCreate(QStringLiteral("बनाउन सकिएन"));
    cancelCreate();
    // Otherwise the new entry would vanish at once and a retry would fail.
    const QStringList pieces = text.split(separator);
    // Each component is tested, not just the last, since one skipped folder along a nested path is
    // enough to hide the entry.
    if (std::any_of(pieces.cbegin(), pieces.cend(), &ProjectScanner::isSkipped))
        showFloatingSnackBar(this, QStringLiteral("\"%1\" बनाइयो, तर यस्तो नाम एक्सप्लोररमा लुकाइन्छ").arg(text));
}

// Opens the folders above path but not path itself.
void ProjectExplorer::expandAncestors(const QString &path)
{
    for (const QString &folder : ProjectTreeModel::ancestorPaths(m_service.rootPath(), path))
        m_model->setExpanded(folder, true);
}

// --- menus ---

void ProjectExplorer::showFileContextMenu(const ProjectFile &node, const QPoint &position)
{
    const QList<MenuItem> items{
        {QStringLiteral("नाम बदल्नुहोस्"), icons::edit, QStringLiteral("rename"), false},
        {QStringLiteral("मेटाउनुहोस्"), icons::deleteOutline, QStringLiteral("delete"), true},
    };
    // The menu's callback is queued on the application and can arrive after this panel is
    // destroyed, hence the guarded pointer. The node is captured by value for the same reason.
    QPointer<ProjectExplorer> self(this);
    showContextMenu(this, m_theme, items, [self, node](const std::optional<QString> &value) {
        if (!self || !value)
            return;
        // These strings must match the values in the items list above; an unmatched value does
        // nothing.
        if (*value == QLatin1String("rename"))
            showRenameDialog(self, self->m_service, self->m_theme, node);
        else if (*value == QLatin1String("delete"))
            showDeleteConfirm(self, self->m_service, self->m_theme, node);
    }, position);
}

// Takes no position, so the one sent with the button's signal is dropped and the menu opens at its
// default place.
void ProjectExplorer::showRootContextMenu()
{
    const QList<MenuItem> items{
        {QStringLiteral("नयाँ फाइल"), icons::noteAdd, QStringLiteral("new_file"), false},
        {QStringLiteral("नयाँ फोल्डर"), icons::createNewFolder, QStringLiteral("new_folder"), false},
    };
    QPointer<ProjectExplorer> self(this);
    showContextMenu(this, m_theme, items, [self](const std::optional<QString> &value) {
        // The root is checked again because the project may have been closed while the menu was
        // open.
        if (!self || !value || !self->m_service.rootPath())
            return;
        // Any value other than "new_file" starts a folder, so a third menu entry would need its
        // own branch here.
        self->startCreate(*self->m_service.rootPath(), *value == QLatin1String("new_file"));
    });
}

// --- moving ---

void ProjectExplorer::moveFile(const ProjectFile &node, const QString &targetDir)
{
    // Serves drops on the tree as well as on the empty page. A move is a rename that keeps the
    // name and swaps the parent folder.
    if (targetDir.isEmpty())
        return;
    const QString newPath = paths::join(targetDir, node.name);
    // Dropping an entry into the folder it is already in changes nothing and shows no message.
    if (newPath == node.path)
        return;
    // Moving "/p/a" to "/p/a/b" would give "/p/a/b/a", which lies inside the folder being moved.
    // Dropping a folder onto itself gives "/p/a/a" and is refused by the same test.
    if (node.isDirectory && paths::isInside(newPath, node.path)) {
        showFloatingSnackBar(this, QStringLiteral("फोल्डरलाई आफूभित्रै सार्न सकिँदैन"), true);
        return;
    }
    // The target folder is opened only after success, so that the moved entry can be seen; a
    // failed move leaves the tree as it was apart from the notification.
    const bool moved = m_service.renameFile(node.path, newPath);
    if (moved)
        m_model->setExpanded(targetDir, true);
    showFloatingSnackBar(this, node.name + (moved ? QStringLiteral(" सारियो") : QStringLiteral(" सार्न सकिएन")),
                         !moved);
}
