#include "features/workspace/editor_screen.h"

#include "core/colors.h"
#include "core/file_dialogs.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/theme.h"
#include "core/toast.h"
#include "core/zoom_controller.h"
#include "features/commands/command_registry.h"
#include "features/commands/ide_commands.h"
#include "features/commands/ide_menu_bar.h"
#include "features/editor/code_editor.h"
#include "features/editor/find_bar.h"
#include "features/editor/find_session.h"
#include "features/editor/highlight_controller.h"
#include "features/editor/text_edits.h"
#include "features/explorer/explorer_dialogs.h"
#include "features/explorer/project_explorer.h"
#include "features/explorer/project_explorer_controller.h"
#include "features/lsp/problems_view.h"
#include "features/project/project_service.h"
#include "features/run/compiler_service.h"
#include "features/terminal/location_links.h"
#include "features/terminal/terminal_command.h"
#include "features/terminal/terminal_manager.h"
#include "features/terminal/terminal_session.h"
#include "features/welcome/new_project_screen.h"
#include "features/welcome/open_samples.h"
#include "features/welcome/welcome_screen.h"
#include "features/workspace/command_palette.h"
#include "features/workspace/discard_changes_dialog.h"
#include "features/workspace/editor_status_bar.h"
#include "features/workspace/editor_tab_bar.h"
#include "features/workspace/editor_tool_bar.h"
#include "features/workspace/empty_editor_state.h"
#include "features/workspace/go_to_line_dialog.h"
#include "features/workspace/language_features.h"
#include "features/workspace/quick_open.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QWidget *divider(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colors::css(colors::divider)));
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

QVBoxLayout *column(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Where an offset of oldText lands in newText when the two differ in one
// stretch: before it unchanged, after it shifted, inside it at its start.
int followReplacedText(int offset, const QString &oldText, const QString &newText)
{
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    if (offset <= prefix)
        return offset;
    if (offset >= oldText.size() - suffix)
        return int(offset + newText.size() - oldText.size());
    return int(prefix);
}

} // namespace

EditorScreen::EditorScreen(AppServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_editorController(new HighlightController(this))
    , m_explorerController(new ProjectExplorerController(this))
    , m_terminalManager(new TerminalManager(this))
    , m_commands(new CommandRegistry(ide_commands::all(), this))
    , m_language(new LanguageFeatures(services.theme, this))
{
    registerCommands();
    setObjectName(QStringLiteral("editorScreen"));
    connect(m_editorController, &HighlightController::valueChanged, this, &EditorScreen::onEditorValueChanged);
    m_pages = new QStackedWidget(this);
    buildWorkspace();
    m_pages->addWidget(m_workspace);
    column(this)->addWidget(m_pages);
    connect(&m_services.project, &ProjectService::changed, this, &EditorScreen::rebuild);
    // A project that takes long to scan shows the workspace with the explorer's
    // loading sign instead of leaving the previous page in place.
    connect(&m_services.project, &ProjectService::projectLoadingChanged, this, &EditorScreen::rebuild);
    connect(&m_services.project, &ProjectService::fileChangedOnDisk, this, &EditorScreen::onFileChangedOnDisk);
    connect(&m_services.theme, &Theme::changed, this, &EditorScreen::applyTheme);
    connect(m_language, &LanguageFeatures::caretProblemChanged, m_statusBar, &EditorStatusBar::setCaretProblem);
    connect(m_language, &LanguageFeatures::errorCountChanged, this, [this](int count) {
        m_statusBar->setErrorCount(count);
        m_bottomPanel->setProblemCount(count);
    });
    connect(m_language, &LanguageFeatures::locationRequested, this, &EditorScreen::openLocation);
    connect(m_language, &LanguageFeatures::notice, this,
            [this](const QString &message, bool isError) { showFloatingSnackBar(this, message, isError); });
    applyTheme();
    rebuild();
}

EditorScreen::~EditorScreen()
{
    // The views go before the controller they show.
    disconnect(m_editorController, nullptr, this, nullptr);
    delete m_pages;
}

// --- layout ---

void EditorScreen::buildWorkspace()
{
    m_workspace = new QWidget(m_pages);
    m_workspace->setObjectName(QStringLiteral("workspace"));
    // Takes the focus while nothing else has it, so the keys work at once.
    m_workspace->setFocusPolicy(Qt::ClickFocus);

    m_toolBar = new EditorToolBar(m_services.theme, *m_commands, m_workspace);
    m_menuBar = new IdeMenuBar(m_services.theme, *m_commands, m_workspace);
    m_statusBar = new EditorStatusBar(m_services.theme, m_workspace);
    connect(m_statusBar, &EditorStatusBar::toggleTerminalRequested, this, &EditorScreen::toggleBottomPanel);
    connect(m_statusBar, &EditorStatusBar::problemsRequested, this,
            [this] { showBottomTab(BottomPanelTab::problems); });

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_explorer = createExplorer();
    row->addWidget(m_explorer);
    row->addWidget(divider(Qt::Vertical, m_workspace));
    row->addWidget(buildEditorColumn(), 1);

    QVBoxLayout *layout = column(m_workspace);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_menuBar);
    layout->addLayout(row, 1);
    layout->addWidget(m_statusBar);
    // The workspace's key table: it wins over the focused text field, except
    // for the keys the code editor claims before shortcuts are matched.
    m_commands->bindKeys(m_workspace);
    setShowBottomPanel(m_showBottomPanel);
}

QWidget *EditorScreen::buildEditorColumn()
{
    auto *editorColumn = new QWidget(m_workspace);
    auto *upper = new QWidget(editorColumn);
    m_findBar = new FindBar(m_services.theme, upper);
    m_find = new FindSession(*m_editorController, *m_findBar, this);
    connect(m_find, &FindSession::revealRequested, this, [this](int offset) {
        if (m_codeEditor)
            m_codeEditor->revealOffset(offset);
    });
    connect(m_find, &FindSession::editorFocusRequested, this, [this] {
        if (m_codeEditor)
            m_codeEditor->setFocus(Qt::OtherFocusReason);
    });
    connect(m_find, &FindSession::replacedAll, this, [this](int count) {
        showFloatingSnackBar(this, QString::number(count) + QStringLiteral(" प्रतिस्थापन गरियो"));
    });
    m_tabBar = new EditorTabBar(m_services.theme, upper);
    connect(m_tabBar, &EditorTabBar::selectRequested, this, &EditorScreen::switchToTab);
    connect(m_tabBar, &EditorTabBar::closeRequested, this, &EditorScreen::closeTab);
    m_unreadableNotice = new QLabel(
        QStringLiteral("यो फाइल पढ्न सकिएन (पहुँच छैन वा UTF-8 होइन), त्यसैले यो पढ्ने-मात्र खोलिएको छ।"), upper);
    m_unreadableNotice->setObjectName(QStringLiteral("unreadableNotice"));
    m_unreadableNotice->setVisible(false);
    m_editorArea = new QStackedWidget(upper);
    m_emptyState = new EmptyEditorState(m_services.theme, m_editorArea);
    m_editorArea->addWidget(m_emptyState);

    QVBoxLayout *upperLayout = column(upper);
    upperLayout->addWidget(m_findBar);
    upperLayout->addWidget(m_tabBar);
    upperLayout->addWidget(m_unreadableNotice);
    upperLayout->addWidget(m_editorArea, 1);

    m_bottomPanel = createBottomPanel();
    QVBoxLayout *layout = column(editorColumn);
    layout->addWidget(upper, 3);
    layout->addWidget(divider(Qt::Horizontal, editorColumn));
    layout->addWidget(m_bottomPanel, 1);
    return editorColumn;
}

QWidget *EditorScreen::createWelcomePage()
{
    return new WelcomeScreen(m_services, m_pages);
}

QWidget *EditorScreen::createExplorer()
{
    auto *explorer = new ProjectExplorer(m_services.project, m_services.theme, *m_explorerController, m_workspace);
    connect(explorer, &ProjectExplorer::openFileRequested, this, &EditorScreen::openFile);
    connect(explorer, &ProjectExplorer::goHomeRequested, this, &EditorScreen::goHome);
    return explorer;
}

BottomPanel *EditorScreen::createBottomPanel()
{
    auto *panel = new BottomPanel(*m_terminalManager, m_services.project, m_services.theme, m_workspace);
    connect(panel, &BottomPanel::tabChanged, this, [this](BottomPanelTab tab) {
        m_bottomTab = tab;
        updateBottomPanel();
    });
    connect(panel, &BottomPanel::closeRequested, this, [this] { setShowBottomPanel(false); });
    connect(panel, &BottomPanel::locationActivated, this, &EditorScreen::openLocation);
    auto *problems = new ProblemsView(m_language->problems(), m_services.theme);
    connect(problems, &ProblemsView::locationActivated, this, &EditorScreen::openLocation);
    panel->setProblemsView(problems);
    return panel;
}

// What each command of the IDE's list does in the workspace; the menu bar,
// the tool bar, the palette and the key table all run these.
void EditorScreen::registerCommands()
{
    const QList<std::pair<QString, std::function<void()>>> handlers{
        {QStringLiteral("new_project"), [this] { newProject(); }},
        {QStringLiteral("open_project"), [this] { openProject(); }},
        {QStringLiteral("samples"), [this] { openSamples(); }},
        {QStringLiteral("quick_open"), [this] { quickOpen(); }},
        {QStringLiteral("command_palette"), [this] { showCommandPalette(); }},
        {QStringLiteral("new_file"), [this] { newFile(); }},
        {QStringLiteral("new_folder"), [this] { newFolder(); }},
        {QStringLiteral("save"), [this] { saveFile(); }},
        {QStringLiteral("undo"), [this] { dispatchEditIntent(EditIntent::undo); }},
        {QStringLiteral("redo"), [this] { dispatchEditIntent(EditIntent::redo); }},
        {QStringLiteral("cut"), [this] { dispatchEditIntent(EditIntent::cut); }},
        {QStringLiteral("copy"), [this] { dispatchEditIntent(EditIntent::copy); }},
        {QStringLiteral("paste"), [this] { dispatchEditIntent(EditIntent::paste); }},
        {QStringLiteral("find"), [this] { openFind(false); }},
        {QStringLiteral("replace"), [this] { openFind(true); }},
        {QStringLiteral("select_all"), [this] { dispatchEditIntent(EditIntent::selectAll); }},
        {QStringLiteral("goto_line"), [this] { showGoToLineDialog(); }},
        {QStringLiteral("toggle_comment"), [this] { toggleLineComment(); }},
        {QStringLiteral("close_tab"), [this] { closeActiveTab(); }},
        {QStringLiteral("next_tab"), [this] { cycleTabs(true); }},
        {QStringLiteral("previous_tab"), [this] { cycleTabs(false); }},
        {QStringLiteral("run"), [this] { runCode(); }},
        {QStringLiteral("compile"), [this] { compileCode(); }},
        {QStringLiteral("terminal"), [this] { toggleBottomPanel(); }},
        {QStringLiteral("zoom_in"), [this] { m_services.zoom.zoomIn(); }},
        {QStringLiteral("zoom_out"), [this] { m_services.zoom.zoomOut(); }},
        {QStringLiteral("zoom_reset"), [this] { m_services.zoom.reset(); }},
        {QStringLiteral("about"), [this] { showAbout(); }},
        {QStringLiteral("run_in_terminal"), [this] { runInTerminal(); }},
        {QStringLiteral("stop"), [this] { stopRun(); }},
        {QStringLiteral("rename_node"), [this] { renameSelectedNode(); }},
        {QStringLiteral("delete_node"), [this] { deleteSelectedNode(); }},
        {QStringLiteral("goto_definition"), [this] { m_language->goToDefinition(); }},
        {QStringLiteral("goto_symbol"), [this] { showCommandPalette(QStringLiteral("@")); }},
        {QStringLiteral("complete"), [this] { m_language->complete(); }},
        {QStringLiteral("problems"), [this] { showBottomTab(BottomPanelTab::problems); }},
    };
    for (const auto &[id, handler] : handlers)
        m_commands->setHandler(id, handler);
}

void EditorScreen::rebuild()
{
    const ProjectService &project = m_services.project;
    // The welcome screen lives only while no project is open: it is made anew
    // on each return to it and discarded once a project opens.
    if (!project.rootPath() && !m_welcomePage) {
        m_welcomePage = createWelcomePage();
        m_pages->addWidget(m_welcomePage);
    }
    m_pages->setCurrentWidget(project.rootPath() ? m_workspace : m_welcomePage);
    if (project.rootPath() && m_welcomePage) {
        m_pages->removeWidget(m_welcomePage);
        m_welcomePage->deleteLater();
        m_welcomePage = nullptr;
    }
    m_language->setProjectFolder(project.rootPath());
    showEditorIfTabActive();

    QList<EditorTabInfo> tabs;
    for (const ProjectFile &file : project.openFiles())
        tabs.append({file.name, file.path, file.path == project.activePath(), project.isDirty(file.path)});
    m_tabBar->setTabs(tabs);
    m_commands->setState({true, project.activePath().has_value()});
    if (project.rootPath())
        takeFocusIfNobodyHasIt();
}

// The code editor exists only while a tab is active; a newly active tab gets
// its text loaded.
void EditorScreen::showEditorIfTabActive()
{
    const std::optional<QString> &active = m_services.project.activePath();
    if (!active) {
        m_language->setActiveEditor(nullptr, QString());
        if (m_codeEditor) {
            if (m_codeEditor->hasFocus())
                m_workspace->setFocus(Qt::OtherFocusReason);
            m_editorArea->removeWidget(m_codeEditor);
            m_codeEditor->hide();
            m_codeEditor->deleteLater();
            m_codeEditor = nullptr;
        }
        m_editorArea->setCurrentWidget(m_emptyState);
        showUnreadable(false);
        if (m_loadedPath) {
            m_language->closeDocument(*std::exchange(m_loadedPath, std::nullopt));
            m_editorController->setText(QString());
        }
        showCaretPosition();
        return;
    }
    if (!m_codeEditor) {
        m_codeEditor = new CodeEditor(*m_editorController, m_services.theme, m_editorArea);
        m_editorArea->addWidget(m_codeEditor);
        m_editorArea->setCurrentWidget(m_codeEditor);
    }
    if (active != m_loadedPath)
        openFile();
}

void EditorScreen::takeFocusIfNobodyHasIt()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible() || !focus->isEnabled() || focus == this
        || (m_welcomePage && m_welcomePage->isAncestorOf(focus)))
        m_workspace->setFocus(Qt::OtherFocusReason);
}

// A shown screen takes the focus: back from a pushed screen, the keys go to
// the editor when a file is open, else to the workspace (or the welcome page,
// which takes it itself).
void EditorScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        QWidget *focus = QApplication::focusWidget();
        if (!isVisible() || !m_services.project.rootPath() || (focus && isAncestorOf(focus) && focus->isVisible()))
            return;
        if (m_codeEditor)
            focusEditor();
        else
            m_workspace->setFocus(Qt::OtherFocusReason);
    });
}

// After a command opened or showed a file the keys go to the editor, with its
// caret in view.
void EditorScreen::focusEditor()
{
    if (!m_codeEditor)
        return;
    m_codeEditor->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, m_codeEditor, [editor = m_codeEditor] { editor->ensureCursorVisible(); });
}

// The status bar shows where the caret of the shown file is; with no file
// shown, the start.
void EditorScreen::showCaretPosition()
{
    const int offset = m_codeEditor ? m_codeEditor->textCursor().selectionStart() : 0;
    const CaretPosition caret = m_editorController->caretPosition(offset);
    m_caretLine = caret.line;
    m_caretColumn = caret.column;
    m_statusBar->setPosition(m_caretLine, m_caretColumn);
}

void EditorScreen::applyTheme()
{
    m_explorer->setFixedWidth(m_services.theme.px(220));
    m_unreadableNotice->setFont(m_services.theme.uiFont(12));
    m_unreadableNotice->setContentsMargins(m_services.theme.px(12), m_services.theme.px(6), m_services.theme.px(12),
                                           m_services.theme.px(6));
    m_unreadableNotice->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                                          .arg(colors::css(colors::errorText), colors::css(colors::panel)));
}

// --- tabs and buffers ---

void EditorScreen::openFile()
{
    ProjectService &project = m_services.project;
    if (!project.activePath())
        return;
    const QString path = *project.activePath();
    const std::optional<QString> text = project.readFile(path);
    // A text for a tab that is no longer active is dropped: the active tab loads its own.
    if (project.activePath() != path)
        return;
    // The one document now holds another file: the server's copy of the
    // old one goes, the new one is sent whole.
    if (m_loadedPath)
        m_language->closeDocument(*m_loadedPath);
    m_loadedPath = path;
    m_loadedUnreadable = !text || project.isUnreadable(path);
    m_editorController->setHighlightSyntax(path.toLower().endsWith(QStringLiteral(".tvk")));
    m_editorController->setText(m_loadedUnreadable ? QString() : *text);
    if (!m_loadedUnreadable)
        m_language->openDocument(path, *m_editorController->document());
    m_language->setActiveEditor(m_codeEditor, path);
    showUnreadable(m_loadedUnreadable);
    showCaretPosition();
}

void EditorScreen::showUnreadable(bool unreadable)
{
    m_unreadableNotice->setVisible(unreadable);
    if (m_codeEditor)
        m_codeEditor->setReadOnly(unreadable);
}

void EditorScreen::commitCurrentBuffer()
{
    const std::optional<QString> &active = m_services.project.activePath();
    // Only the file whose text the editor holds, and never an unreadable one.
    if (active && active == m_loadedPath && !m_loadedUnreadable)
        m_services.project.setBuffer(*active, m_editorController->text());
}

void EditorScreen::switchToTab(const QString &path)
{
    commitCurrentBuffer();
    m_services.project.activateTab(path);
    focusEditor();
}

// A place named in program output: its file as the active tab, the caret on
// the line and column (clamped to the text), scrolled into view.
void EditorScreen::openLocation(const QString &path, int line, int column)
{
    commitCurrentBuffer();
    m_services.project.openTab(ProjectFile{paths::fileName(path), path, false, {}});
    showEditorIfTabActive();
    if (!m_codeEditor || m_loadedPath != path)
        return;
    const int offset = text_edits::offsetOf(m_editorController->text(), line, column);
    m_editorController->setSelection(offset, offset);
    m_codeEditor->revealOffset(offset);
    m_codeEditor->setFocus(Qt::OtherFocusReason);
}

void EditorScreen::closeTab(const QString &path)
{
    const bool wasActive = m_services.project.activePath() == path;
    commitCurrentBuffer();
    // The service keeps the closed file's buffer; the neighbour it activates is
    // loaded by the rebuild that follows its notification.
    m_services.project.closeTab(path);
    if (wasActive)
        focusEditor();
}

void EditorScreen::closeActiveTab()
{
    if (const std::optional<QString> active = m_services.project.activePath())
        closeTab(*active);
}

void EditorScreen::cycleTabs(bool forward)
{
    commitCurrentBuffer();
    m_services.project.activateNextTab(forward);
    focusEditor();
}

void EditorScreen::onEditorValueChanged()
{
    const std::optional<QString> &active = m_services.project.activePath();
    if (active && active == m_loadedPath && !m_loadedUnreadable)
        m_services.project.setBuffer(*active, m_editorController->text());
    // While the selection is invalid the status bar keeps its last position.
    if (!m_editorController->hasValidSelection())
        return;
    const CaretPosition caret = m_editorController->caretPosition(m_editorController->selectionStart());
    if (caret.line == m_caretLine && caret.column == m_caretColumn)
        return;
    m_caretLine = caret.line;
    m_caretColumn = caret.column;
    m_statusBar->setPosition(m_caretLine, m_caretColumn);
}

// A clean tab has taken the disk's text in the service: the editor follows,
// the caret staying with the text around it. A dirty one keeps the user's text.
void EditorScreen::onFileChangedOnDisk(const QString &path, bool dirty)
{
    if (dirty) {
        showFloatingSnackBar(this, paths::fileName(path) + QStringLiteral(" डिस्कमा परिवर्तन भयो; तपाईंको परिवर्तन राखिएको छ"));
        return;
    }
    // Bytes that cannot be decoded: the tab turns into the read-only notice.
    if (path == m_loadedPath && m_services.project.isUnreadable(path)) {
        openFile();
        return;
    }
    const std::optional<QString> text = m_services.project.buffer(path);
    if (path != m_loadedPath || m_loadedUnreadable || !text)
        return;
    const QString old = m_editorController->text();
    if (!m_editorController->hasValidSelection()) {
        m_editorController->setText(*text);
        return;
    }
    m_editorController->setValue(*text, followReplacedText(m_editorController->selectionBase(), old, *text),
                                 followReplacedText(m_editorController->selectionExtent(), old, *text));
}

void EditorScreen::saveFile()
{
    const std::optional<QString> active = m_services.project.activePath();
    if (!active)
        return;
    const bool saved = m_services.project.saveFile(*active, m_editorController->text());
    if (saved)
        showFloatingSnackBar(this, QStringLiteral("फाइल सुरक्षित गरियो"));
    else
        showFloatingSnackBar(this, QStringLiteral("फाइल सुरक्षित गर्न सकिएन"), true);
}

// Closed tabs count too: their buffers keep unsaved text until the project goes.
bool EditorScreen::hasUnsavedChanges() const
{
    return !m_services.project.dirtyPaths().isEmpty();
}

void EditorScreen::confirmDiscardChanges(std::function<void(bool)> done)
{
    const QStringList dirty = m_services.project.dirtyPaths();
    if (dirty.isEmpty()) {
        done(true);
        return;
    }
    // Named as the explorer shows them: relative to the project.
    const std::optional<QString> &root = m_services.project.rootPath();
    QStringList names;
    for (const QString &path : dirty)
        names.append(root && paths::isInside(path, *root) ? paths::restAfter(path, *root).mid(1) : path);
    showDiscardChangesDialog(this, m_services.theme, names, std::move(done));
}

// --- project level ---

void EditorScreen::openProject()
{
    confirmDiscardChanges([self = QPointer(this)](bool go) {
        if (!go || !self)
            return;
        if (const std::optional<QString> folder = core::pickFolder(self))
            self->m_services.project.openProject(*folder);
    });
}

// The new project opens in place of this one and its buffers go: ask first.
void EditorScreen::newProject()
{
    confirmDiscardChanges([self = QPointer(this)](bool go) {
        if (go && self)
            openNewProjectScreen(self, self->m_services);
    });
}

void EditorScreen::goHome()
{
    confirmDiscardChanges([self = QPointer(this)](bool go) {
        if (go && self)
            self->m_services.project.closeProject();
    });
}

void EditorScreen::openSamples()
{
    confirmDiscardChanges([self = QPointer(this)](bool go) {
        if (go && self)
            openSampleProject(self, self->m_services.project);
    });
}

void EditorScreen::newFile()
{
    const QString folder = createTargetDir();
    if (!folder.isEmpty())
        m_explorerController->createFileIn(folder);
}

void EditorScreen::newFolder()
{
    const QString folder = createTargetDir();
    if (!folder.isEmpty())
        m_explorerController->createFolderIn(folder);
}

QString EditorScreen::createTargetDir() const
{
    const ProjectService &project = m_services.project;
    if (!project.rootPath())
        return QString();
    const std::optional<ProjectFile> &selected = project.selectedNode();
    return selected && selected->isDirectory ? selected->path : *project.rootPath();
}

// Without a project, the system's file-open dialog picks a single file instead.
void EditorScreen::quickOpen()
{
    const auto open = [self = QPointer(this)](const std::optional<ProjectFile> &file) {
        if (!file || !self)
            return;
        self->commitCurrentBuffer();
        self->m_services.project.openTab(*file);
        self->focusEditor();
    };
    if (m_services.project.rootPath()) {
        showQuickOpenDialog(this, m_services.project, m_services.theme, open);
        return;
    }
    const std::optional<QString> picked = core::pickFile(this, QStringLiteral("फाइल खोल्नुहोस्"));
    if (picked && !picked->isEmpty())
        open(ProjectFile{paths::fileName(*picked), *picked, false, {}});
}

// The palette only chooses; the command runs, or the caret goes to the
// declaration, after it has closed.
void EditorScreen::showCommandPalette(const QString &initialQuery)
{
    const std::optional<QString> active = m_services.project.activePath();
    showCommandPaletteDialog(
        this, m_services.theme, initialQuery,
        [self = QPointer(this)](QObject *context, std::function<void(const QList<DocumentSymbol> &)> handler) {
            if (self)
                self->m_language->requestSymbols(context, std::move(handler));
        },
        [self = QPointer(this)](const std::optional<QString> &id) {
            if (id && self)
                self->m_commands->run(*id);
        },
        [self = QPointer(this), active](const DocumentSymbol &symbol) {
            if (self && active)
                self->openLocation(*active, symbol.place.line + 1, symbol.place.character + 1);
        });
}

void EditorScreen::showAbout()
{
    showIdeAboutDialog(this, m_services.theme);
}

void EditorScreen::renameSelectedNode()
{
    if (const std::optional<ProjectFile> node = m_services.project.selectedNode())
        showRenameDialog(this, m_services.project, m_services.theme, *node);
}

// In the code editor Delete removes the character after the caret instead.
void EditorScreen::deleteSelectedNode()
{
    if (m_codeEditor && m_codeEditor->hasFocus())
        return;
    if (const std::optional<ProjectFile> node = m_services.project.selectedNode())
        showDeleteConfirm(this, m_services.project, m_services.theme, *node);
}

// --- editing ---

void EditorScreen::dispatchEditIntent(EditIntent intent)
{
    if (!m_codeEditor)
        return;
    switch (intent) {
    case EditIntent::undo:
        m_codeEditor->undo();
        break;
    case EditIntent::redo:
        m_codeEditor->redo();
        break;
    case EditIntent::cut:
        m_codeEditor->cut();
        break;
    case EditIntent::copy:
        m_codeEditor->copy();
        break;
    case EditIntent::paste:
        m_codeEditor->paste();
        break;
    case EditIntent::selectAll:
        m_codeEditor->selectAll();
        break;
    }
}

void EditorScreen::openFind(bool replace)
{
    if (m_services.project.activePath())
        m_find->openFind(replace);
}

void EditorScreen::showGoToLineDialog()
{
    const int lineCount = text_edits::lineCount(m_editorController->text());
    ::showGoToLineDialog(this, m_services.theme, m_caretLine, lineCount,
                         [self = QPointer(this), lineCount](std::optional<int> line) {
                             if (!self || !line || *line < 1 || *line > lineCount)
                                 return;
                             const QString text = self->m_editorController->text();
                             if (*line > text_edits::lineCount(text))
                                 return;
                             const int offset = text_edits::lineStartOffset(text, *line);
                             self->m_editorController->setSelection(offset, offset);
                             if (self->m_codeEditor)
                                 self->m_codeEditor->setFocus(Qt::OtherFocusReason);
                         });
}

void EditorScreen::toggleLineComment()
{
    const HighlightController &controller = *m_editorController;
    const auto toggled =
        text_edits::toggleLineComment(controller.text(), controller.selectionStart(), controller.selectionEnd());
    if (toggled)
        m_editorController->setValue(toggled->text, toggled->blockStart, toggled->blockEnd);
}

// --- build and run, bottom panel ---

namespace {

bool isTarvikSource(const QString &path)
{
    return path.toLower().endsWith(QLatin1String(".tvk"));
}

// A compile that printed nothing found no errors; the output tab says so
// instead of showing its placeholder again.
QString compileOutputText(const QString &path, const CompilerResult &result)
{
    if (result.output.isEmpty() && result.error.isEmpty())
        return paths::fileName(path) + QStringLiteral(" मा कुनै त्रुटि भेटिएन।");
    return result.output;
}

} // namespace

// The active file when it is a Tarvik source; otherwise nothing, with the
// refusal shown when a file of another kind is active.
std::optional<QString> EditorScreen::activeTarvikSource(const QString &refusal)
{
    const std::optional<QString> path = m_services.project.activePath();
    if (path && !isTarvikSource(*path)) {
        showFloatingSnackBar(this, refusal, true);
        return std::nullopt;
    }
    return path;
}

// The compiler reads the file as saved: unsaved edits are not compiled.
void EditorScreen::compileCode()
{
    const std::optional<QString> path = activeTarvikSource(QStringLiteral("कम्पाइल गर्नका लागि .tvk फाइल चयन गर्नुहोस्"));
    if (!path)
        return;
    if (m_isCompiling) {
        showFloatingSnackBar(this, QStringLiteral("अर्को कम्पाइल चलिरहेको छ"), true);
        return;
    }
    m_isCompiling = true;
    m_compileOutput.clear();
    m_compileError.clear();
    updateBottomPanel();
    m_compileJob = CompilerService::startCompile(*path, this, [this, source = *path](const CompilerResult &result) {
        m_isCompiling = false;
        m_compileOutput = compileOutputText(source, result);
        m_compileError = result.error;
        m_bottomTab = BottomPanelTab::output;
        setShowBottomPanel(true);
        updateBottomPanel();
    });
}

// Saves first, so the program that runs is the text on screen; the run goes
// on even when the save failed.
void EditorScreen::runCode()
{
    const std::optional<QString> path = activeTarvikSource(QStringLiteral("चलाउनका लागि .tvk फाइल चयन गर्नुहोस्"));
    if (!path)
        return;
    if (m_isRunning) {
        showFloatingSnackBar(this, QStringLiteral("अर्को प्रोग्राम चलिरहेको छ"), true);
        return;
    }
    m_isRunning = true;
    m_runOutput.clear();
    m_runError.clear();
    updateBottomPanel();
    saveFile();
    m_runJob = CompilerService::startRun(*path, this, [this](const CompilerResult &result) {
        m_isRunning = false;
        m_runOutput = result.output;
        m_runError = result.error;
        m_bottomTab = BottomPanelTab::debugConsole;
        setShowBottomPanel(true);
        updateBottomPanel();
    });
}

// Saves like F5, then runs the program in a new terminal session in the
// file's folder, where typed lines become its input.
void EditorScreen::runInTerminal()
{
    const std::optional<QString> path = activeTarvikSource(QStringLiteral("चलाउनका लागि .tvk फाइल चयन गर्नुहोस्"));
    if (!path)
        return;
    saveFile();
    const QString folder = QDir::toNativeSeparators(QFileInfo(*path).absolutePath());
    TerminalSession *session = m_terminalManager->create(folder, paths::fileName(*path));
    m_bottomTab = BottomPanelTab::terminal;
    setShowBottomPanel(true);
    updateBottomPanel();
    TerminalCommand::startProgram(*session, platform::compilerProgram(), {QStringLiteral("run"), *path});
    session->requestFocus();
}

// Each stopped job delivers its partial output through its own callback.
void EditorScreen::stopRun()
{
    if (m_runJob)
        m_runJob->stop();
    if (m_compileJob)
        m_compileJob->stop();
}

void EditorScreen::updateBottomPanel()
{
    m_toolBar->setBusy(m_isRunning || m_isCompiling);
    m_bottomPanel->setActiveTab(m_bottomTab);
    m_bottomPanel->setCompileState(m_compileOutput, m_compileError, m_isCompiling);
    m_bottomPanel->setRunState(m_runOutput, m_runError, m_isRunning);
}

void EditorScreen::setShowBottomPanel(bool show)
{
    m_showBottomPanel = show;
    m_bottomPanel->setVisible(show);
    m_toolBar->setTerminalVisible(show);
    m_statusBar->setTerminalVisible(show);
    m_commands->setChecked(QStringLiteral("terminal"), show);
}

void EditorScreen::toggleBottomPanel()
{
    setShowBottomPanel(!m_showBottomPanel);
}

void EditorScreen::showBottomTab(BottomPanelTab tab)
{
    m_bottomTab = tab;
    setShowBottomPanel(true);
    updateBottomPanel();
}
