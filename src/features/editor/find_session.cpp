#include "features/editor/find_session.h"

#include "features/editor/find_bar.h"

FindSession::FindSession(HighlightController &controller, FindBar &bar, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_bar(bar)
{
    connect(&m_bar, &FindBar::queryChanged, this, &FindSession::onFindQueryChanged);
    connect(&m_bar, &FindBar::nextRequested, this, [this] { findNext(true); });
    connect(&m_bar, &FindBar::previousRequested, this, [this] { findNext(false); });
    connect(&m_bar, &FindBar::replaceRequested, this, &FindSession::replaceCurrent);
    connect(&m_bar, &FindBar::replaceAllRequested, this, &FindSession::replaceAll);
    connect(&m_bar, &FindBar::toggleReplaceRequested, this, &FindSession::toggleReplaceMode);
    connect(&m_bar, &FindBar::closeRequested, this, &FindSession::closeFind);
    showState();
}

void FindSession::openFind(bool replace)
{
    m_showFind = true;
    m_replaceMode = replace;
    showState();
    updateMatchInfo();
    // The previous query stays; it is not taken from the editor's selection.
    m_bar.focusFindField();
}

void FindSession::onFindQueryChanged()
{
    if (m_showFind)
        updateMatchInfo();
}

void FindSession::updateMatchInfo()
{
    const QString query = m_bar.findText();
    const QList<TextRange> matches = HighlightController::findOccurrences(m_controller.text(), query);
    setCounter(matches.isEmpty() ? 0 : 1, static_cast<int>(matches.size()));
    m_controller.setFindMatches(query, matches);
    if (!matches.isEmpty())
        selectMatch(matches.first());
}

void FindSession::selectMatch(TextRange match)
{
    m_controller.setSelection(match.start, match.end);
    m_controller.setCurrentMatch(match.start, match.end);
    emit revealRequested(match.start);
}

void FindSession::findNext(bool forward)
{
    const QString query = m_bar.findText();
    if (query.isEmpty())
        return;
    const QList<TextRange> matches = HighlightController::findOccurrences(m_controller.text(), query);
    if (matches.isEmpty()) {
        m_controller.setFindMatches(query, {});
        setCounter(0, 0);
        return;
    }
    const int reference = m_controller.hasValidSelection() ? m_controller.selectionStart() : 0;
    qsizetype chosen = -1;
    if (forward) {
        const auto after = std::find_if(matches.cbegin(), matches.cend(),
                                        [reference](TextRange m) { return m.start > reference; });
        chosen = after == matches.cend() ? 0 : after - matches.cbegin();
    } else {
        const auto before = std::find_if(matches.crbegin(), matches.crend(),
                                         [reference](TextRange m) { return m.end < reference; });
        chosen = before == matches.crend() ? matches.size() - 1 : matches.crend() - before - 1;
    }
    selectMatch(matches.at(chosen));
    setCounter(static_cast<int>(chosen) + 1, static_cast<int>(matches.size()));
}

void FindSession::replaceCurrent()
{
    const QString query = m_bar.findText();
    if (query.isEmpty() || !m_controller.hasValidSelection())
        return;
    const int start = m_controller.selectionStart();
    const int end = m_controller.selectionEnd();
    const QString text = m_controller.text();
    if (start == end || QStringView(text).mid(start, end - start) != query)
        return;
    const QString replacement = m_bar.replaceText();
    const QString replaced = text.left(start) + replacement + text.mid(start + query.size());
    const int caret = start + static_cast<int>(replacement.size());
    m_controller.setValue(replaced, caret, caret);
    findNext(true);
}

void FindSession::replaceAll()
{
    const QString query = m_bar.findText();
    if (query.isEmpty())
        return;
    const QString text = m_controller.text();
    const QList<TextRange> matches = HighlightController::findOccurrences(text, query);
    if (!matches.isEmpty()) {
        const QString replacement = m_bar.replaceText();
        QString replaced;
        replaced.reserve(text.size() + matches.size() * (replacement.size() - query.size()));
        qsizetype from = 0;
        for (const TextRange match : matches) {
            replaced.append(QStringView(text).mid(from, match.start - from));
            replaced.append(replacement);
            from = match.end;
        }
        replaced.append(QStringView(text).mid(from));
        // One value: the whole replacement is one undo step.
        m_controller.setValue(replaced, -1, -1);
    }
    updateMatchInfo();
    if (!matches.isEmpty())
        emit replacedAll(static_cast<int>(matches.size()));
}

void FindSession::toggleReplaceMode()
{
    m_replaceMode = !m_replaceMode;
    showState();
}

void FindSession::closeFind()
{
    if (!m_showFind)
        return;
    m_controller.clearFind();
    m_showFind = false;
    m_replaceMode = false;
    m_matchIndex = 0;
    m_matchCount = 0;
    showState();
    emit editorFocusRequested();
}

void FindSession::setCounter(int index, int count)
{
    m_matchIndex = index;
    m_matchCount = count;
    showState();
}

void FindSession::showState()
{
    m_bar.setState(m_replaceMode, m_matchIndex, m_matchCount);
    m_bar.setVisible(m_showFind);
}
