#pragma once

#include "features/editor/document_search.h"
#include "features/editor/highlight_controller.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class FindBar;
class QTextCursor;

// The find and replace state of the workspace and its commands. It drives the
// find bar (shown or not, mode, counter) and the editor's find marks and
// selection; the screen reveals matches, focuses the editor and reports the
// replace-all count when asked to.
//
// Large files: a keystroke in the find field searches only until the first
// match shows; the rest is counted in later event-loop turns (the counter
// reads "1/240…" meanwhile). Replace-all edits a few milliseconds at a time,
// all of it one undo step; the document is not to be edited meanwhile
// (isReplacing()).
class FindSession : public QObject
{
    Q_OBJECT

public:
    FindSession(HighlightController &controller, FindBar &bar, QObject *parent = nullptr);

    bool isShown() const { return m_showFind; }
    bool replaceMode() const { return m_replaceMode; }
    int matchIndex() const { return m_matchIndex; }
    int matchCount() const { return m_matchCount; }
    // True while a replace-all is still editing this document.
    bool isReplacing(const QTextDocument *document) const;

    // The caller checks that a tab is active.
    void openFind(bool replace);
    void findNext(bool forward = true);
    void replaceCurrent();
    void replaceAll();
    void toggleReplaceMode();
    void closeFind();

signals:
    void revealRequested(int offset);
    void editorFocusRequested();
    void replacedAll(int count);
    // A replace-all began or ended on a document.
    void replacingChanged();

private:
    void onFindQueryChanged();
    void updateMatchInfo();
    void onSearchProgressed();
    void ensureSearch(const QString &query);
    void selectMatch(TextRange match);
    void setCounter(int index, int count);
    void showState();
    void continueReplacing();
    void replaceSlice();
    void replaceLineOfMatches(QTextCursor &cursor);
    void finishReplacing();

    HighlightController &m_controller;
    FindBar &m_bar;
    DocumentSearch m_search;
    bool m_firstMatchPending = false;   // typing in the find field: select the first match once found
    bool m_showFind = false;
    bool m_replaceMode = false;
    int m_matchIndex = 0;
    int m_matchCount = 0;

    // The replace-all under way: its own search, then the edits from the
    // last match to the first.
    DocumentSearch m_replaceSearch;
    QPointer<QTextDocument> m_replaceDocument;
    QString m_replaceQuery;
    QString m_replacement;
    bool m_replacingNow = false;       // the edits being made are this job's own
    qsizetype m_replaceNext = -1;      // the next match to replace, counting down
    qsizetype m_replaceLine = -1;      // its line, in the search's lineFirsts()
    int m_replaced = 0;
    bool m_replaceStarted = false;     // the edit block of the one undo step exists
    QTimer m_replaceContinuation;
};
