#pragma once

#include "features/lsp/completion_model.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QTextCursor>

class LanguageService;
class QLabel;
class QListView;
class QPlainTextEdit;
class QTextDocument;
class Theme;

// The names the language server offers at the caret, in a list under the word
// being typed. It opens by itself once a word has two characters (or after a
// '.'), and on request (Ctrl+Space); the typed letters narrow the list
// without asking the server again. Up and Down choose, Enter or Tab writes the
// chosen name in place of the word, Escape closes. It lives on the editor's
// window, never takes the focus, and closes when the caret leaves the word.
class CompletionPopup : public QFrame
{
    Q_OBJECT

public:
    CompletionPopup(LanguageService &service, Theme &theme, QWidget *window);

    // The editor to complete in and the file it shows; nullptr stops.
    void attach(QPlainTextEdit *editor, const QString &path);
    // Asks for the names at the caret, however much of a word was typed.
    void trigger();
    void dismiss();

    const CompletionModel &model() const { return m_model; }
    QListView *list() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onContentsChange(int from, int charsRemoved, int charsAdded);
    void onCaretMoved();
    void start(int anchor);
    void endSession();
    std::optional<QString> typedWord() const;
    void refresh();
    void accept();
    bool handleKey(QKeyEvent *event);
    void place();
    void applyTheme();

    LanguageService &m_service;
    Theme &m_theme;
    CompletionModel m_model;
    QListView *m_list;
    QLabel *m_documentation;
    QPointer<QPlainTextEdit> m_editor;
    QPointer<QTextDocument> m_document;
    QString m_path;
    // The word being completed begins here; null while nothing is completed.
    QTextCursor m_anchor;
    int m_request = 0;         // the request waiting for its answer
    bool m_answered = false;
    int m_typedEnd = -1;       // where the last typed text ends
    bool m_writing = false;    // our own edit is under way
    // Escape closed the list for the word beginning here: it stays closed
    // while that word is typed on.
    QTextCursor m_quietWord;
};
