#pragma once

#include "features/editor/highlight_controller.h"

#include <QObject>

class FindBar;

// The find and replace state of the workspace and its commands. It drives the
// find bar (shown or not, mode, counter) and the editor's find marks and
// selection; the screen reveals matches, focuses the editor and reports the
// replace-all count when asked to.
class FindSession : public QObject
{
    Q_OBJECT

public:
    FindSession(HighlightController &controller, FindBar &bar, QObject *parent = nullptr);

    bool isShown() const { return m_showFind; }
    bool replaceMode() const { return m_replaceMode; }
    int matchIndex() const { return m_matchIndex; }
    int matchCount() const { return m_matchCount; }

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

private:
    void onFindQueryChanged();
    void updateMatchInfo();
    void selectMatch(TextRange match);
    void setCounter(int index, int count);
    void showState();

    HighlightController &m_controller;
    FindBar &m_bar;
    bool m_showFind = false;
    bool m_replaceMode = false;
    int m_matchIndex = 0;
    int m_matchCount = 0;
};
