/*
 * Connects the project's text buffers and the open editors to one LanguageService. followProject
 * decides which documents the service holds, and its diagnostics come back by path and are drawn
 * in the editors showing that document. setActiveEditor picks the editor that completion, hover,
 * the caret problem and definition requests work on, so it has to follow each change of the shown
 * editor or its file.
 */
#include "features/workspace/language_features.h"

#include "features/editor/code_editor.h"
#include "features/lsp/completion_popup.h"
#include "features/lsp/hover_tips.h"
#include "features/lsp/problems_model.h"
#include "features/project/project_service.h"
#include "features/project/text_buffer.h"

#include <QSet>
#include <QTextDocument>

LanguageFeatures::LanguageFeatures(ProjectService &project, Theme &theme, QWidget *window)
    : QObject(window)
    , m_project(project)
    , m_theme(theme)
    , m_window(window)
    , m_hover(new HoverTips(m_service, this))
{
    connect(&m_service, &LanguageService::diagnosticsChanged, this, &LanguageFeatures::onDiagnosticsChanged);
    connect(&m_service, &LanguageService::unavailable, this, &LanguageFeatures::onUnavailable);
}

// The popup and the tips let go of the editors before the service goes.
LanguageFeatures::~LanguageFeatures()
{
    // Tests the pointer instead of calling completion(), which would create a popup during
    // destruction.
    if (m_completion)
        m_completion->attach(nullptr, QString());
    m_hover->attach(nullptr, QString());
}

CompletionPopup &LanguageFeatures::completion()
{
    if (!m_completion)
        m_completion = new CompletionPopup(m_service, m_theme, m_window);
    return *m_completion;
}

bool LanguageFeatures::isTarvikSource(const QString &path)
{
    return path.endsWith(QLatin1String(".tvk"), Qt::CaseInsensitive);
}

void LanguageFeatures::followProject()
{
    m_service.setProjectFolder(m_project.rootPath().value_or(QString()));
    QSet<QString> checked;
    for (const QString &path : m_project.bufferedPaths()) {
        const TextBuffer *buffer = m_project.textBuffer(path);
        // A buffer that is still loading is passed over, so followProject has to be called again
        // once its text is there.
        if (!buffer || !isTarvikSource(path) || buffer->isLoading()
            || buffer->access() == TextBuffer::Access::unreadable)
            continue;
        checked.insert(path);
        // Also reached for documents that are already open, so repeated calls for the same path
        // are normal here.
        m_service.openDocument(path, *buffer->document());
    }
    // Closes what no longer qualifies: with a.tvk and b.tvk open and only b.tvk in checked, a.tvk
    // is closed.
    for (const QString &path : m_service.openPaths()) {
        if (!checked.contains(path))
            m_service.closeDocument(path);
    }
}

void LanguageFeatures::addEditor(CodeEditor *editor)
{
    // The QPointer entries turn null when their editors are destroyed; dropping them here keeps
    // the list from growing.
    m_editors.removeAll(nullptr);
    m_editors.append(editor);
    // Diagnostics may have arrived before this editor existed, and without this they would stay
    // undrawn until the next change.
    for (const QString &path : m_service.openPaths()) {
        if (m_service.documentOf(path) == editor->document())
            showUnderlines(path);
    }
}

void LanguageFeatures::setActiveEditor(CodeEditor *editor, const QString &path)
{
    // Only a different editor is disconnected and connected, so a call with the same editor and a
    // new path does not double the caret connection.
    if (m_activeEditor && m_activeEditor != editor)
        m_activeEditor->disconnect(this);
    if (editor && editor != m_activeEditor)
        connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &LanguageFeatures::updateCaretProblem);
    m_activeEditor = editor;
    m_activePath = editor ? path : QString();
    const bool checked = editor && isTarvikSource(path);
    // completion() creates the popup, so it is called for a checked file, or to detach a popup
    // that already exists.
    if (checked || m_completion)
        completion().attach(checked ? editor : nullptr, m_activePath);
    m_hover->attach(checked ? editor : nullptr, m_activePath);
    updateCaretProblem();
}

void LanguageFeatures::complete()
{
    completion().trigger();
}

void LanguageFeatures::goToDefinition()
{
    if (!m_activeEditor || !isTarvikSource(m_activePath))
        return;
    // A new request replaces the pending one; 0 in m_definitionRequest means that none is pending.
    if (m_definitionRequest)
        m_service.cancel(std::exchange(m_definitionRequest, 0));
    m_definitionRequest = m_service.requestDefinition(
        m_activePath, m_activeEditor->textCursor().position(), this, [this](const QList<LspLocation> &locations) {
            m_definitionRequest = 0;
            if (locations.isEmpty()) {
                emit notice(QStringLiteral("यो नामको परिभाषा भेटिएन"), false);
                return;
            }
            const LspLocation &first = locations.first();
            emit locationRequested(first.path, first.range.start.line + 1, first.range.start.character + 1);
        });
    if (!m_definitionRequest)
        emit notice(QStringLiteral("भाषा सर्भर नचलेकाले परिभाषा खोज्न सकिँदैन"), true);
}

void LanguageFeatures::requestSymbols(QObject *context, std::function<void(const QList<DocumentSymbol> &)> handler)
{
    // The handler gets an empty list when the file is not a Tarvik source or the request is
    // refused.
    if (!isTarvikSource(m_activePath) || !m_service.requestSymbols(m_activePath, context, handler))
        handler({});
}

void LanguageFeatures::onDiagnosticsChanged(const QString &path)
{
    showUnderlines(path);
    if (path == m_activePath)
        updateCaretProblem();
    // Sent whichever file changed, since the count does not depend on the active editor.
    emit errorCountChanged(m_service.problems().errorCount());
}

// The underlines belong to the editor of the file's own document.
void LanguageFeatures::showUnderlines(const QString &path)
{
    const QTextDocument *document = m_service.documentOf(path);
    const DiagnosticMarks *marks = m_service.marksOf(path);
    for (CodeEditor *editor : std::as_const(m_editors)) {
        if (editor && editor->document() == document)
            editor->setUnderlines(marks ? marks->ranges() : QList<TextRange>());
    }
}

void LanguageFeatures::updateCaretProblem()
{
    QString message;
    if (m_activeEditor) {
        if (const DiagnosticMarks *marks = m_service.marksOf(m_activePath))
            message = marks->messageAt(m_activeEditor->textCursor().position()).value_or(QString());
    }
    // The caret moves far more often than the message changes, so listeners hear only of real
    // changes, including the change to an empty message.
    if (message == m_caretProblem)
        return;
    m_caretProblem = message;
    emit caretProblemChanged(message);
}

// Said once: the editors go on without problems, suggestions and definitions.
void LanguageFeatures::onUnavailable(LspClient::Failure failure)
{
    // The flag is shared by both kinds of failure, so a server that stops after a failed start
    // adds no second notice.
    if (std::exchange(m_toldUnavailable, true))
        return;
    emit notice(failure == LspClient::Failure::notStarted
                    ? QStringLiteral("tarvik lsp सुरु गर्न सकिएन: त्रुटि चिन्ह, सुझाव र परिभाषा बिना सम्पादन जारी छ")
                    : QStringLiteral("tarvik lsp रोकियो: त्रुटि चिन्ह, सुझाव र परिभाषा बिना सम्पादन जारी छ"),
                true);
}
