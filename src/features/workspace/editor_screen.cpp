#include "features/workspace/editor_screen.h"

#include "core/colors.h"
#include "core/current_page_stack.h"
#include "core/file_dialogs.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/theme.h"
#include "core/toast.h"
#include "core/zoom_controller.h"
#include "features/commands/command_registry.h"
#include "features/commands/ide_commands.h"
#include "features/commands/ide_menu_bar.h"
#include "features/debug/breakpoint_store.h"
#include "features/debug/debug_console.h"
#include "features/debug/debug_controller.h"
#include "features/debug/debug_session.h"
#include "features/debug/debug_side_panel.h"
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
#include "features/project/text_buffer.h"
#include "features/run/compiler_service.h"
#include "features/run/console_log.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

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

// How long after the window first shows the workspace starts being built
// behind the welcome page: its first paint comes first.
constexpr int workspaceDelayMs = 250;

QVBoxLayout *column(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

EditorScreen::EditorScreen(AppServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_editorController(new HighlightController(this))
    , m_explorerController(new ProjectExplorerController(this))
    , m_terminalManager(new TerminalManager(this))
    , m_debugSession(new DebugSession(this))
    , m_breakpoints(new BreakpointStore(this))
    , m_debug(new DebugController(
          *m_debugSession, *m_breakpoints,
          [this](const QString &path) {
              const TextBuffer *buffer = m_services.project.textBuffer(path);
              return buffer ? buffer->document() : nullptr;
          },
          this))
    , m_commands(new CommandRegistry(ide_commands::all(), this))
    , m_language(new LanguageFeatures(services.project, services.theme, this))
    , m_compileLog(new ConsoleLog(this))
    , m_runLog(new ConsoleLog(this))
{
    registerCommands();
    m_workspaceBuilder.setSingleShot(true);
    connect(&m_workspaceBuilder, &QTimer::timeout, this, &EditorScreen::prepareWorkspace);
    connect(m_debug, &DebugController::locationShown, this, &EditorScreen::showDebugLocation);
    connect(m_debugSession, &DebugSession::stateChanged, this, &EditorScreen::onDebugStateChanged);
    setObjectName(QStringLiteral("editorScreen"));
    connect(m_editorController, &HighlightController::valueChanged, this, &EditorScreen::onEditorValueChanged);
    m_pages = new CurrentPageStack(this);
    column(this)->addWidget(m_pages);
    connect(&m_services.project, &ProjectService::changed, this, &EditorScreen::rebuild);
    // A project that takes long to scan shows the workspace with the explorer's
    // loading sign instead of leaving the previous page in place.
    connect(&m_services.project, &ProjectService::projectLoadingChanged, this, &EditorScreen::rebuild);
    connect(&m_services.project, &ProjectService::fileChangedOnDisk, this, &EditorScreen::onFileChangedOnDisk);
    connect(&m_services.theme, &Theme::changed, this, &EditorScreen::applyTheme);
    connect(m_language, &LanguageFeatures::locationRequested, this, &EditorScreen::openLocation);
    connect(m_language, &LanguageFeatures::notice, this,
            [this](const QString &message, bool isError) { showFloatingSnackBar(this, message, isError); });
    rebuild();
}

EditorScreen::~EditorScreen()
{
    // The views go before the controller they show.
    disconnect(m_editorController, nullptr, this, nullptr);
    delete m_pages;
}

// --- layout ---

// The workspace is built behind the welcome page a piece at a time, one piece
// per turn of the event loop, from a moment after the window first shows:
// opening the first project then only turns the page. A project opened (or
// a command run) before the last piece has the rest built at once.
void EditorScreen::ensureWorkspace()
{
    while (!m_workspace)
        buildWorkspacePiece();
}

void EditorScreen::prepareWorkspace()
{
    if (m_workspace)
        return;
    buildWorkspacePiece();
    if (!m_workspace)
        m_workspaceBuilder.start(0);
}

// The pieces in the order they are made; the workspace is there (m_workspace)
// only once the last has put them together.
void EditorScreen::buildWorkspacePiece()
{
    switch (m_workspacePiecesBuilt++) {
    case 0:
        buildBars();
        break;
    case 1:
        m_explorer = createExplorer();
        break;
    case 2:
        m_editorColumn = buildEditorColumn();
        break;
    case 3:
        m_bottomPanel = createBottomPanel(m_editorColumn);
        break;
    default:
        assembleWorkspace();
    }
}

void EditorScreen::buildBars()
{
    m_unfinishedWorkspace = new QWidget(m_pages);
    m_unfinishedWorkspace->setObjectName(QStringLiteral("workspace"));
    // Takes the focus while nothing else has it, so the keys work at once;
    // never on a click, which would take the keys from the editor whenever a
    // button, a tab or the status bar is clicked.
    m_unfinishedWorkspace->setFocusPolicy(Qt::NoFocus);
    m_toolBar = new EditorToolBar(m_services.theme, *m_commands, m_unfinishedWorkspace);
    m_menuBar = new IdeMenuBar(m_services.theme, *m_commands, m_unfinishedWorkspace);
    m_statusBar = new EditorStatusBar(m_services.theme, m_unfinishedWorkspace);
    connect(m_statusBar, &EditorStatusBar::toggleTerminalRequested, this, &EditorScreen::toggleBottomPanel);
    connect(m_statusBar, &EditorStatusBar::problemsRequested, this,
            [this] { showBottomTab(BottomPanelTab::problems); });
}

void EditorScreen::assembleWorkspace()
{
    QWidget *workspace = m_unfinishedWorkspace;
    QVBoxLayout *editorColumn = column(m_editorColumn);
    editorColumn->addWidget(m_debugRow, 3);
    editorColumn->addWidget(divider(Qt::Horizontal, m_editorColumn));
    editorColumn->addWidget(m_bottomPanel, 1);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_explorer);
    row->addWidget(divider(Qt::Vertical, workspace));
    row->addWidget(m_editorColumn, 1);

    QVBoxLayout *layout = column(workspace);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_menuBar);
    layout->addLayout(row, 1);
    layout->addWidget(m_statusBar);
    // The workspace's key table: it wins over the focused text field, except
    // for the keys the code editor claims before shortcuts are matched.
    m_commands->bindKeys(workspace);
    m_pages->addWidget(workspace);
    m_workspace = std::exchange(m_unfinishedWorkspace, nullptr);
    setShowBottomPanel(m_showBottomPanel);
    connect(m_terminalManager, &TerminalManager::changed, this, &EditorScreen::watchActiveSession);
    connect(m_language, &LanguageFeatures::caretProblemChanged, m_statusBar, &EditorStatusBar::setCaretProblem);
    connect(m_language, &LanguageFeatures::errorCountChanged, this, [this](int count) {
        m_statusBar->setErrorCount(count);
        m_bottomPanel->setProblemCount(count);
    });
    applyTheme();
}

// Each widget is made inside the one that holds it: a widget moved to
// another parent has its whole style worked out again.
QWidget *EditorScreen::buildEditorColumn()
{
    auto *editorColumn = new QWidget(m_unfinishedWorkspace);
    m_debugRow = new QWidget(editorColumn);
    auto *upper = new QWidget(m_debugRow);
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
    connect(m_find, &FindSession::replacingChanged, this, &EditorScreen::showEditorIfTabActive);
    m_tabBar = new EditorTabBar(m_services.theme, upper);
    connect(m_tabBar, &EditorTabBar::selectRequested, this, &EditorScreen::switchToTab);
    connect(m_tabBar, &EditorTabBar::closeRequested, this, &EditorScreen::closeTab);
    m_fileNotice = new QLabel(upper);
    m_fileNotice->setObjectName(QStringLiteral("fileNotice"));
    m_fileNotice->setWordWrap(true);
    m_fileNotice->setVisible(false);
    m_editorArea = new CurrentPageStack(upper);
    m_emptyState = new EmptyEditorState(m_services.theme, m_editorArea);
    m_editorArea->addWidget(m_emptyState);

    QVBoxLayout *upperLayout = column(upper);
    upperLayout->addWidget(m_findBar);
    upperLayout->addWidget(m_tabBar);
    upperLayout->addWidget(m_fileNotice);
    upperLayout->addWidget(m_editorArea, 1);

    auto *debugRow = new QHBoxLayout(m_debugRow);
    debugRow->setContentsMargins(0, 0, 0, 0);
    debugRow->setSpacing(0);
    debugRow->addWidget(upper, 1);
    return editorColumn;
}

QWidget *EditorScreen::createWelcomePage()
{
    return new WelcomeScreen(m_services, m_pages);
}

QWidget *EditorScreen::createExplorer()
{
    auto *explorer = new ProjectExplorer(m_services.project, m_services.theme, *m_explorerController, m_unfinishedWorkspace);
    connect(explorer, &ProjectExplorer::openFileRequested, this, &EditorScreen::showEditorIfTabActive);
    connect(explorer, &ProjectExplorer::goHomeRequested, this, &EditorScreen::goHome);
    connect(explorer, &ProjectExplorer::typedForOpenFile, this, &EditorScreen::typeInEditor);
    return explorer;
}

BottomPanel *EditorScreen::createBottomPanel(QWidget *parent)
{
    auto *panel = new BottomPanel(*m_terminalManager, m_services.project, *m_compileLog, *m_runLog,
                                  m_services.theme, parent);
    connect(panel, &BottomPanel::tabChanged, this, [this](BottomPanelTab tab) {
        m_bottomTab = tab;
        updateBottomPanel();
    });
    connect(panel, &BottomPanel::closeRequested, this, [this] { setShowBottomPanel(false); });
    connect(panel, &BottomPanel::locationActivated, this, &EditorScreen::openLocation);
    m_debugConsole = new DebugConsole(*m_debugSession, m_services.theme);
    panel->setDebugSessionView(m_debugConsole);
    connect(m_debugConsole, &DebugConsole::inputWanted, this, [this] {
        showDebugConsole();
        m_debugConsole->inputField()->setFocus(Qt::OtherFocusReason);
    });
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
        {QStringLiteral("debug"), [this] { debugCode(); }},
        {QStringLiteral("debug_continue"), [this] { m_debug->continueRun(); }},
        {QStringLiteral("step_over"), [this] { m_debug->stepOver(); }},
        {QStringLiteral("step_into"), [this] { m_debug->stepIn(); }},
        {QStringLiteral("step_out"), [this] { m_debug->stepOut(); }},
        {QStringLiteral("toggle_breakpoint"), [this] { toggleBreakpoint(); }},
        {QStringLiteral("rename_node"), [this] { renameSelectedNode(); }},
        {QStringLiteral("delete_node"), [this] { deleteSelectedNode(); }},
        {QStringLiteral("goto_definition"), [this] { m_language->goToDefinition(); }},
        {QStringLiteral("goto_symbol"), [this] { showCommandPalette(QStringLiteral("@")); }},
        {QStringLiteral("complete"), [this] { m_language->complete(); }},
        {QStringLiteral("problems"), [this] { showBottomTab(BottomPanelTab::problems); }},
    };
    for (const auto &[id, handler] : handlers) {
        m_commands->setHandler(id, [this, handler] {
            ensureWorkspace();
            handler();
        });
    }
}

void EditorScreen::rebuild()
{
    const ProjectService &project = m_services.project;
    if (project.rootPath() || !project.openFiles().isEmpty())
        ensureWorkspace();
    followProjectForBreakpoints();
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
    m_language->followProject();
    updateCommandState();
    if (!m_workspace)
        return;
    showEditorIfTabActive();

    QList<EditorTabInfo> tabs;
    for (const ProjectFile &file : project.openFiles())
        tabs.append({file.name, file.path, file.path == project.activePath(), project.isDirty(file.path)});
    m_tabBar->setTabs(tabs);
    if (project.rootPath())
        takeFocusIfNobodyHasIt();
}

void EditorScreen::updateCommandState()
{
    m_commands->setState({true, m_services.project.activePath().has_value(),
                          m_debugSession->state() == DebugState::stopped});
}

// Each open tab has a code editor on its buffer's document, made when the tab
// is first shown: a tab switch brings another editor to the front, and the
// caret, selection, scroll position, undo history and colours of every tab
// stay as they were. The placeholder shows while no tab is active.
void EditorScreen::showEditorIfTabActive()
{
    ProjectService &project = m_services.project;
    const std::optional<QString> &active = project.activePath();
    TextBuffer *buffer = active ? project.textBuffer(*active) : nullptr;
    const bool editorHadFocus = m_codeEditor && m_codeEditor == window()->focusWidget();
    dropEditorsOfClosedTabs();
    if (!buffer) {
        if (editorHadFocus)
            m_workspace->setFocus(Qt::OtherFocusReason);
        m_language->setActiveEditor(nullptr, QString());
        m_codeEditor = nullptr;
        m_editorArea->setCurrentWidget(m_emptyState);
        m_editorController->setDocument(nullptr);
        showFileState(nullptr);
        showCaretPosition();
        return;
    }
    m_editorController->setDocument(buffer->document());
    m_editorController->setHighlightSyntax(LanguageFeatures::isTarvikSource(*active));
    CodeEditor *editor = editorFor(*buffer->document());
    editor->setReadOnly(!buffer->isEditable() || m_find->isReplacing(buffer->document()));
    if (editor != m_codeEditor) {
        m_codeEditor = editor;
        m_editorArea->setCurrentWidget(editor);
        if (editorHadFocus)
            editor->setFocus(Qt::OtherFocusReason);
        showCaretPosition();
    }
    m_language->setActiveEditor(editor, *active);
    showFileState(buffer);
    if (!buffer->isLoading())
        m_debug->documentShown(*active, *buffer->document());
}

CodeEditor *EditorScreen::editorFor(QTextDocument &document)
{
    for (qsizetype i = 0; i < m_editors.size(); ++i) {
        if (m_editors.at(i)->document() == &document) {
            m_editors.move(i, m_editors.size() - 1);
            return m_editors.last();
        }
    }
    // Editors are kept for the few tabs shown last only: with many tabs open,
    // memory grows with their texts, not with an editor for each.
    if (m_editors.size() >= keptEditors)
        dropEditor(m_editors.first());
    // The controller shows the document already: the editor takes it on.
    auto *editor = new CodeEditor(*m_editorController, m_services.theme, m_editorArea);
    m_editorArea->addWidget(editor);
    m_editors.append(editor);
    m_language->addEditor(editor);
    return editor;
}

void EditorScreen::dropEditorsOfClosedTabs()
{
    QSet<const QTextDocument *> open;
    for (const ProjectFile &tab : m_services.project.openFiles()) {
        if (const TextBuffer *buffer = m_services.project.textBuffer(tab.path))
            open.insert(buffer->document());
    }
    const QList<CodeEditor *> editors = m_editors;
    for (CodeEditor *editor : editors) {
        if (!open.contains(editor->document()))
            dropEditor(editor);
    }
}

// The buffer keeps the document, and with it the caret, the selection, the
// undo history and the scroll position: a new editor shows the tab as it was.
void EditorScreen::dropEditor(CodeEditor *editor)
{
    if (editor == m_codeEditor)
        m_codeEditor = nullptr;
    m_editors.removeOne(editor);
    m_editorArea->removeWidget(editor);
    editor->hide();
    delete editor;
}

// The window's own focus widget, not the application's: right after a dialog
// closes, the window may not be active again yet, and its focus widget is the
// one that gets the keys once it is.
void EditorScreen::takeFocusIfNobodyHasIt()
{
    QWidget *focus = window()->focusWidget();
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
    if (!m_workspace && !m_workspaceBuilder.isActive())
        m_workspaceBuilder.start(workspaceDelayMs);
    QTimer::singleShot(0, this, [this] {
        QWidget *focus = QApplication::focusWidget();
        if (!isVisible() || !m_services.project.rootPath() || (focus && isAncestorOf(focus) && focus->isVisible()))
            return;
        giveKeysToEditor();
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

// Keys typed in a part of the workspace that goes away go on in the editor.
void EditorScreen::setPartVisible(QWidget *part, bool visible)
{
    QWidget *focus = window()->focusWidget();
    const bool hadFocus = !visible && focus && (focus == part || part->isAncestorOf(focus));
    part->setVisible(visible);
    if (hadFocus)
        giveKeysToEditor();
}

// A key typed elsewhere that belongs to the shown file: the editor takes the
// keys and the key itself.
void EditorScreen::typeInEditor(const QKeyEvent &event)
{
    if (!m_codeEditor)
        return;
    focusEditor();
    QKeyEvent key(QEvent::KeyPress, event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                  ushort(event.count()));
    QCoreApplication::sendEvent(m_codeEditor, &key);
}

// The editor, or the workspace while no file is shown.
void EditorScreen::giveKeysToEditor()
{
    if (m_codeEditor)
        focusEditor();
    else
        m_workspace->setFocus(Qt::OtherFocusReason);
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
    if (!m_workspace)
        return;
    m_explorer->setFixedWidth(m_services.theme.px(220));
    m_fileNotice->setFont(m_services.theme.uiFont(12));
    m_fileNotice->setContentsMargins(m_services.theme.px(12), m_services.theme.px(6), m_services.theme.px(12),
                                     m_services.theme.px(6));
}

// --- tabs and buffers ---

// What the user must know about the active file: it cannot be written, it is
// still arriving, or saving will change its line endings.
void EditorScreen::showFileState(const TextBuffer *buffer)
{
    QString notice;
    bool warning = true;
    if (buffer && buffer->access() == TextBuffer::Access::unreadable) {
        notice = QStringLiteral("यो फाइल पढ्न सकिएन (पहुँच छैन वा UTF-8 होइन), त्यसैले यो पढ्ने-मात्र खोलिएको छ।");
    } else if (buffer && buffer->access() == TextBuffer::Access::unsupportedText) {
        notice = QStringLiteral("यो फाइलमा सम्पादकले जस्ताको तस्तै राख्न नसक्ने विशेष अक्षर (U+FDD2 वा U+FDD3) छन्, "
                                "त्यसैले यो पढ्ने-मात्र खोलिएको छ।");
    } else if (buffer && buffer->isLoading()) {
        notice = QStringLiteral("ठूलो फाइल खुल्दैछ…");
        warning = false;
    } else if (buffer && buffer->hasMixedLineEndings()) {
        const bool crlf = buffer->lineEnding() == document_text::LineEnding::crlf;
        notice = QStringLiteral("यो फाइलमा CRLF र LF दुवै किसिमका लाइन अन्त्य छन्; सुरक्षित गर्दा सबै लाइनमा %1 हुनेछ।")
                     .arg(crlf ? QStringLiteral("CRLF") : QStringLiteral("LF"));
        warning = false;
    }
    m_fileNotice->setText(notice);
    m_fileNotice->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                                    .arg(colors::css(warning ? colors::errorText : colors::text), colors::css(colors::panel)));
    m_fileNotice->setVisible(!notice.isEmpty());
}

void EditorScreen::switchToTab(const QString &path)
{
    m_services.project.activateTab(path);
    focusEditor();
}

// A place named in program output: its file as the active tab, the caret on
// the line and column (clamped to the text), scrolled into view.
void EditorScreen::openLocation(const QString &path, int line, int column)
{
    m_services.project.openTab(ProjectFile{paths::fileName(path), path, false, {}});
    showEditorIfTabActive();
    if (!m_codeEditor || m_services.project.activePath() != path)
        return;
    const QTextBlock target = m_editorController->document()->findBlockByNumber(
        std::clamp(line, 1, m_editorController->lineCount()) - 1);
    const int offset = target.position() + text_edits::offsetOf(target.text(), 1, column);
    m_editorController->setSelection(offset, offset);
    m_codeEditor->revealOffset(offset);
    m_codeEditor->setFocus(Qt::OtherFocusReason);
}

void EditorScreen::closeTab(const QString &path)
{
    const bool wasActive = m_services.project.activePath() == path;
    // The service keeps the closed file's buffer; the neighbour it activates is
    // shown by the rebuild that follows its notification.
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
    m_services.project.activateNextTab(forward);
    focusEditor();
}

// The text needs no copying: the editor edits the buffer's document itself.
void EditorScreen::onEditorValueChanged()
{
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

// A clean buffer has taken the disk's text in its own document, which the
// editor shows: the caret stays with the text around it. A dirty one keeps
// the user's text.
void EditorScreen::onFileChangedOnDisk(const QString &path, bool dirty)
{
    if (dirty)
        showFloatingSnackBar(this, paths::fileName(path) + QStringLiteral(" डिस्कमा परिवर्तन भयो; तपाईंको परिवर्तन राखिएको छ"));
}

void EditorScreen::saveFile()
{
    const std::optional<QString> active = m_services.project.activePath();
    if (!active)
        return;
    const bool saved = m_services.project.saveBuffer(*active);
    // Saved breakpoint lines match the saved text.
    if (saved)
        m_debug->recordBreakpoints(*active);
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
    // A replace-all under way is one undo step still being made.
    if (!m_codeEditor || m_find->isReplacing(m_codeEditor->document()))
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
    const int lineCount = m_editorController->lineCount();
    ::showGoToLineDialog(this, m_services.theme, m_caretLine, lineCount,
                         [self = QPointer(this), lineCount](std::optional<int> line) {
                             if (!self || !line || *line < 1 || *line > lineCount
                                 || *line > self->m_editorController->lineCount())
                                 return;
                             const int offset = self->m_editorController->lineStart(*line);
                             self->m_editorController->setSelection(offset, offset);
                             if (!self->m_codeEditor)
                                 return;
                             // A line out of view comes to the middle, not to an edge.
                             self->m_codeEditor->ensureLineVisible(*line - 1);
                             self->m_codeEditor->setFocus(Qt::OtherFocusReason);
                         });
}

// Only the lines of the selection are read and rewritten.
void EditorScreen::toggleLineComment()
{
    HighlightController &controller = *m_editorController;
    if (!m_codeEditor || m_codeEditor->isReadOnly() || !controller.hasValidSelection())
        return;
    const QTextDocument &document = *controller.document();
    const int from = document.findBlock(controller.selectionStart()).position();
    const QTextBlock last = document.findBlock(controller.selectionEnd());
    const int to = last.position() + last.length() - 1;
    const QString lines = controller.textRange(from, to);
    const auto toggled =
        text_edits::toggleLineComment(lines, controller.selectionStart() - from, controller.selectionEnd() - from);
    if (toggled) {
        controller.applyEdits({{from, to - from, toggled->text}}, from + toggled->blockStart,
                              from + toggled->blockEnd);
    }
}

// --- build and run, bottom panel ---

namespace {

// A compile that printed nothing found no errors; the output tab says so
// instead of showing its placeholder again.
QString noErrorsText(const QString &path)
{
    return paths::fileName(path) + QStringLiteral(" मा कुनै त्रुटि भेटिएन।");
}

// A program that ran to its end without printing anything: the debug console
// says so instead of asking for a run once more.
QString noOutputText(const QString &path)
{
    return paths::fileName(path) + QStringLiteral(" चल्यो, तर यसले केही पनि लेखेन।");
}

} // namespace

// The active file when it is a Tarvik source; otherwise nothing, with the
// refusal shown when a file of another kind is active.
std::optional<QString> EditorScreen::activeTarvikSource(const QString &refusal)
{
    const std::optional<QString> path = m_services.project.activePath();
    if (path && !LanguageFeatures::isTarvikSource(*path)) {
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
    m_compileJob = CompilerService::startCompile(*path, *m_compileLog, this, [this, source = *path] {
        m_isCompiling = false;
        if (m_compileLog->isEmpty())
            m_compileLog->setText(noErrorsText(source), QString());
        m_bottomTab = BottomPanelTab::output;
        setShowBottomPanel(true);
        updateBottomPanel();
    });
    updateBottomPanel();
}

// Saves first, so the program that runs is the text on screen; the run goes
// on even when the save failed. The debug console shows what the program
// prints while it runs, so a program being debugged, which prints there too,
// counts as a run under way.
void EditorScreen::runCode()
{
    const std::optional<QString> path = activeTarvikSource(QStringLiteral("चलाउनका लागि .tvk फाइल चयन गर्नुहोस्"));
    if (!path)
        return;
    if (m_isRunning || m_debugSession->isActive()) {
        showFloatingSnackBar(this, QStringLiteral("अर्को प्रोग्राम चलिरहेको छ"), true);
        return;
    }
    m_isRunning = true;
    m_bottomTab = BottomPanelTab::debugConsole;
    m_bottomPanel->showDebugSession(false);
    setShowBottomPanel(true);
    updateBottomPanel();
    saveFile();
    m_runJob = CompilerService::startRun(*path, *m_runLog, this, [this, source = *path] {
        m_isRunning = false;
        if (m_runLog->isEmpty())
            m_runLog->setText(noOutputText(source), QString());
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

// Each stopped job says so through its own callback; a debug session ends at
// once. Without any of them, the program run with Ctrl+F5 in the active
// terminal session stops.
void EditorScreen::stopRun()
{
    const bool debugging = m_debugSession->isActive();
    m_debugSession->stop();
    if (!debugging && !m_runJob && !m_compileJob) {
        if (TerminalSession *session = m_terminalManager->active())
            TerminalCommand::stopProgram(*session);
        return;
    }
    if (m_runJob)
        m_runJob->stop();
    if (m_compileJob)
        m_compileJob->stop();
}

// The play button stops a program running in the active terminal session too.
void EditorScreen::watchActiveSession()
{
    for (TerminalSession *session : m_terminalManager->sessions())
        disconnect(session, &TerminalSession::programChanged, this, nullptr);
    if (TerminalSession *session = m_terminalManager->active())
        connect(session, &TerminalSession::programChanged, this, [this] { m_toolBar->setBusy(isBusy()); });
    m_toolBar->setBusy(isBusy());
}

bool EditorScreen::isBusy() const
{
    const TerminalSession *session = m_terminalManager->active();
    return m_isRunning || m_isCompiling || (session && session->program());
}

void EditorScreen::updateBottomPanel()
{
    m_toolBar->setBusy(isBusy());
    m_bottomPanel->setActiveTab(m_bottomTab);
    m_bottomPanel->setCompileBusy(m_isCompiling);
    m_bottomPanel->setRunBusy(m_isRunning);
}

void EditorScreen::setShowBottomPanel(bool show)
{
    m_showBottomPanel = show;
    setPartVisible(m_bottomPanel, show);
    m_toolBar->setTerminalVisible(show);
    m_statusBar->setTerminalVisible(show);
    m_commands->setChecked(QStringLiteral("terminal"), show);
}

void EditorScreen::toggleBottomPanel()
{
    setShowBottomPanel(!m_showBottomPanel);
}

// --- debugging ---

// The variables, watch list and call stack stand right of the editor, shown
// while a program is debugged: beside the code they explain, and as tall as
// the editor. The panel is made when debugging first starts.
void EditorScreen::ensureDebugPanel()
{
    if (m_debugPanel)
        return;
    m_debugPanel = new DebugSidePanel(*m_debugSession, m_services.theme, m_debugRow);
    m_debugRow->layout()->addWidget(m_debugPanel);
}

// F6 starts debugging the active file, saved first like F5, or goes on while
// the program is stopped. It waits for a run under way, which prints into the
// same console.
void EditorScreen::debugCode()
{
    if (m_debugSession->state() == DebugState::stopped) {
        m_debug->continueRun();
        return;
    }
    if (m_debugSession->isActive())
        return;
    const std::optional<QString> path = activeTarvikSource(QStringLiteral("डिबग गर्नका लागि .tvk फाइल चयन गर्नुहोस्"));
    if (!path)
        return;
    if (m_isRunning) {
        showFloatingSnackBar(this, QStringLiteral("अर्को प्रोग्राम चलिरहेको छ"), true);
        return;
    }
    saveFile();
    if (m_debug->start(*path))
        showDebugConsole();
}

void EditorScreen::toggleBreakpoint()
{
    if (m_codeEditor)
        m_codeEditor->toggleBreakpointAtCaret();
}

void EditorScreen::showDebugConsole()
{
    m_bottomTab = BottomPanelTab::debugConsole;
    m_bottomPanel->showDebugSession(true);
    setShowBottomPanel(true);
    updateBottomPanel();
}

// Where the program stopped: its file is opened when it is not the shown
// one, and the line is scrolled into view. The caret stays where it was.
void EditorScreen::showDebugLocation(const QString &path, int line)
{
    if (m_services.project.activePath() != path) {
        m_services.project.openTab(ProjectFile{paths::fileName(path), path, false, {}});
        showEditorIfTabActive();
    }
    if (m_codeEditor && m_services.project.activePath() == path)
        m_codeEditor->ensureLineVisible(line - 1);
}

void EditorScreen::onDebugStateChanged()
{
    const DebugState state = m_debugSession->state();
    updateCommandState();
    if (!m_workspace)
        return;
    // The console's input line closes with the session, as its views do.
    const bool inputCloses = state == DebugState::idle && window()->focusWidget() == m_debugConsole->inputField();
    if (state != DebugState::idle)
        ensureDebugPanel();
    if (m_debugPanel)
        setPartVisible(m_debugPanel, state != DebugState::idle);
    m_toolBar->setDebugState(state != DebugState::idle, state == DebugState::stopped);
    if (inputCloses)
        giveKeysToEditor();
}

// Breakpoints are kept per project: another project brings its own, and a
// program of the old one is no longer debugged.
void EditorScreen::followProjectForBreakpoints()
{
    const QString root = m_services.project.rootPath().value_or(QString());
    if (root == m_breakpoints->projectRoot())
        return;
    m_debugSession->stop();
    m_breakpoints->openProject(root);
}

void EditorScreen::showBottomTab(BottomPanelTab tab)
{
    m_bottomTab = tab;
    setShowBottomPanel(true);
    updateBottomPanel();
}
