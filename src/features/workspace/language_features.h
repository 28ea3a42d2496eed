#pragma once

#include "features/lsp/language_service.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CodeEditor;
class CompletionPopup;
class HoverTips;
class ProjectService;
class Theme;

// What the language server adds to the workspace: the checked documents of
// the Tarvik files that have a buffer, the red underlines in their editors,
// the message of the problem under the caret, completion and hover in the
// active editor, and the answers for go to definition and the symbol list. Without a server the
// editors work as before; that it is missing or has ended is said once.
class LanguageFeatures : public QObject
{
    Q_OBJECT

public:
    LanguageFeatures(ProjectService &project, Theme &theme, QWidget *window);
    ~LanguageFeatures() override;

    LanguageService &service() { return m_service; }
    ProblemsModel &problems() const { return m_service.problems(); }
    // Made when first needed: the window starts without it.
    CompletionPopup &completion();

    // Follows the project: the server runs for the open project (none
    // without one), and each Tarvik file's buffer is open in it from its
    // creation (once its text has arrived) until it goes. Cheap enough for
    // every change the project announces.
    void followProject();

    // A new editor: it gets the underlines of its document.
    void addEditor(CodeEditor *editor);
    // The editor the user works in and its file; nullptr when none is shown.
    void setActiveEditor(CodeEditor *editor, const QString &path);

    void complete();
    // Asks where the name at the caret is declared; the answer arrives as
    // locationRequested, or as a notice that there is none.
    void goToDefinition();
    // The function and class declarations of the active file.
    void requestSymbols(QObject *context, std::function<void(const QList<DocumentSymbol> &)> handler);

    static bool isTarvikSource(const QString &path);

signals:
    void caretProblemChanged(const QString &message);
    void errorCountChanged(int count);
    // 1-based line and column.
    void locationRequested(const QString &path, int line, int column);
    void notice(const QString &message, bool isError);

private:
    void onDiagnosticsChanged(const QString &path);
    void onUnavailable(LspClient::Failure failure);
    void showUnderlines(const QString &path);
    void updateCaretProblem();

    ProjectService &m_project;
    Theme &m_theme;
    QWidget *m_window;
    LanguageService m_service;
    CompletionPopup *m_completion = nullptr;
    HoverTips *m_hover;
    QList<QPointer<CodeEditor>> m_editors;
    QPointer<CodeEditor> m_activeEditor;
    QString m_activePath;
    QString m_caretProblem;
    int m_definitionRequest = 0;
    bool m_toldUnavailable = false;
};
