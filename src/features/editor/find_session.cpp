#include "features/editor/find_session.h"

#include "core/document_text.h"
#include "features/editor/find_bar.h"

#include <QElapsedTimer>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The longest stretch of replacing in one event-loop turn.
constexpr int replaceSliceMs = 8;

} // namespace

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
    connect(&m_search, &DocumentSearch::progressed, this, &FindSession::onSearchProgressed);
    m_replaceContinuation.setSingleShot(true);
    m_replaceContinuation.setInterval(0);
    connect(&m_replaceContinuation, &QTimer::timeout, this, &FindSession::continueReplacing);
    showState();
}

bool FindSession::isReplacing(const QTextDocument *document) const
{
    return m_replaceDocument && m_replaceDocument == document;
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

// The first match of the whole text is selected as soon as it is found; the
// counting goes on in later turns.
void FindSession::updateMatchInfo()
{
    const QString query = m_bar.findText();
    m_search.start(m_controller.document(), query);
    m_firstMatchPending = true;
    m_matchIndex = 0;
    m_controller.setFindMatches(query, m_search.matches().mid(0, 1));
    onSearchProgressed();
}

void FindSession::onSearchProgressed()
{
    const QList<TextRange> &matches = m_search.matches();
    // Only while its document is still the one on screen.
    if (m_firstMatchPending && !matches.isEmpty() && m_search.isCurrent(m_controller.document(), m_bar.findText())) {
        m_matchIndex = 1;
        selectMatch(matches.first());
    }
    if (!matches.isEmpty() || m_search.isComplete())
        m_firstMatchPending = false;
    setCounter(m_matchIndex, int(matches.size()));
}

void FindSession::ensureSearch(const QString &query)
{
    m_firstMatchPending = false;
    if (!m_search.isCurrent(m_controller.document(), query))
        m_search.start(m_controller.document(), query);
}

void FindSession::selectMatch(TextRange match)
{
    m_controller.setSelection(match.start, match.end);
    m_controller.setCurrentMatch(match.start, match.end);
    emit revealRequested(match.start);
}

// Searches on only as far as the answer needs: up to the next match, or up
// to the caret going backward; wrapping around needs the whole text.
void FindSession::findNext(bool forward)
{
    const QString query = m_bar.findText();
    if (query.isEmpty())
        return;
    ensureSearch(query);
    const QList<TextRange> &matches = m_search.matches();
    const int reference = m_controller.hasValidSelection() ? m_controller.selectionStart() : 0;
    qsizetype chosen = -1;
    if (forward) {
        const auto firstAfter = [&] {
            return std::upper_bound(matches.cbegin(), matches.cend(), reference,
                                    [](int offset, TextRange m) { return offset < m.start; })
                   - matches.cbegin();
        };
        qsizetype after = firstAfter();
        while (after == matches.size() && !m_search.isComplete()) {
            m_search.searchFor(DocumentSearch::sliceMs);
            after = firstAfter();
        }
        chosen = after < matches.size() ? after : 0;
    } else {
        while (!m_search.isComplete() && m_search.searchedTo() < reference)
            m_search.searchFor(DocumentSearch::sliceMs);
        chosen = std::partition_point(matches.cbegin(), matches.cend(), [reference](TextRange m) { return m.end < reference; })
                 - matches.cbegin() - 1;
        if (chosen < 0) {
            m_search.searchFor(-1);
            chosen = matches.size() - 1;
        }
    }
    if (matches.isEmpty()) {
        m_controller.setFindMatches(query, {});
        setCounter(0, 0);
        return;
    }
    selectMatch(matches.at(chosen));
    setCounter(int(chosen) + 1, int(matches.size()));
}

void FindSession::replaceCurrent()
{
    const QString query = m_bar.findText();
    if (query.isEmpty() || !m_controller.hasValidSelection())
        return;
    const int start = m_controller.selectionStart();
    const int end = m_controller.selectionEnd();
    if (start == end || m_controller.textRange(start, end) != query)
        return;
    const QString replacement = m_bar.replaceText();
    const int caret = start + static_cast<int>(replacement.size());
    m_controller.applyEdits({{start, end - start, replacement}}, caret, caret);
    findNext(true);
}

// Every match, from the last to the first so that the offsets found stay
// true, a few milliseconds per event-loop turn, joined into one undo step.
void FindSession::replaceAll()
{
    const QString query = m_bar.findText();
    if (query.isEmpty() || m_replaceDocument)
        return;
    m_replaceDocument = m_controller.document();
    m_replaceQuery = query;
    m_replacement = document_text::toDocument(m_bar.replaceText());
    m_replaceSearch.start(m_replaceDocument, query);
    m_replaceNext = -1;
    m_replaced = 0;
    m_replaceStarted = false;
    // Any other edit meanwhile would move the text under the offsets found:
    // the job stops there, with what it replaced so far as its undo step.
    connect(m_replaceDocument, &QTextDocument::contentsChange, this, [this] {
        if (!m_replacingNow)
            m_replaceNext = -1;
    });
    emit replacingChanged();
    continueReplacing();
}

void FindSession::continueReplacing()
{
    if (!m_replaceDocument) {
        finishReplacing();
        return;
    }
    if (!m_replaceStarted) {
        if (!m_replaceSearch.isCurrent(m_replaceDocument, m_replaceQuery))
            m_replaceSearch.start(m_replaceDocument, m_replaceQuery);
        m_replaceSearch.searchFor(replaceSliceMs);
        if (!m_replaceSearch.isComplete()) {
            m_replaceContinuation.start();
            return;
        }
        m_replaceNext = m_replaceSearch.matches().size() - 1;
        m_replaceLine = m_replaceSearch.lineFirsts().size() - 1;
    }
    if (m_replaceNext >= 0)
        replaceSlice();
    if (m_replaceNext >= 0)
        m_replaceContinuation.start();
    else
        finishReplacing();
}

void FindSession::replaceSlice()
{
    QElapsedTimer elapsed;
    elapsed.start();
    m_replacingNow = true;
    QTextCursor cursor(m_replaceDocument);
    if (m_replaceStarted)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    m_replaceStarted = true;
    // A line's matches all go in the same turn: the line is laid out again,
    // whole, after each turn that changed it, which on a long line costs more
    // than the replacing.
    const QList<int> &lineFirsts = m_replaceSearch.lineFirsts();
    while (m_replaceNext >= 0
           && (elapsed.elapsed() < replaceSliceMs || m_replaceNext >= lineFirsts.at(m_replaceLine)))
        replaceLineOfMatches(cursor);
    cursor.endEditBlock();
    m_replacingNow = false;
}

// The next match down and the others before it on its line (a few hundred
// at most), as one edit of the stretch from the first to the last: a line
// full of matches costs the document one edit, not one per match.
void FindSession::replaceLineOfMatches(QTextCursor &cursor)
{
    constexpr qsizetype mostPerEdit = 256;
    const QList<TextRange> &matches = m_replaceSearch.matches();
    const QList<int> &lineFirsts = m_replaceSearch.lineFirsts();
    const qsizetype last = m_replaceNext;
    while (lineFirsts.at(m_replaceLine) > last)
        --m_replaceLine;
    const qsizetype first = std::max<qsizetype>(lineFirsts.at(m_replaceLine), last - mostPerEdit + 1);
    const int from = matches.at(first).start;
    cursor.setPosition(from);
    cursor.setPosition(matches.at(last).end, QTextCursor::KeepAnchor);
    m_replaced += static_cast<int>(last - first + 1);
    m_replaceNext = first - 1;
    // Source text has no character formats of its own; giving the plain one
    // spares the document a look-up of the format at the cursor per edit.
    if (first == last) {
        cursor.insertText(m_replacement, QTextCharFormat());
        return;
    }
    const QString stretch = cursor.selectedText();
    QString replaced;
    int copiedTo = from;
    for (qsizetype i = first; i <= last; ++i) {
        replaced += QStringView(stretch).mid(copiedTo - from, matches.at(i).start - copiedTo);
        replaced += m_replacement;
        copiedTo = matches.at(i).end;
    }
    cursor.insertText(replaced, QTextCharFormat());
}

void FindSession::finishReplacing()
{
    const int count = m_replaced;
    const bool onScreen = m_replaceDocument && m_replaceDocument == m_controller.document();
    if (m_replaceDocument)
        disconnect(m_replaceDocument, nullptr, this, nullptr);
    m_replaceDocument.clear();
    m_replaceStarted = false;
    m_replaceNext = -1;
    emit replacingChanged();
    if (onScreen) {
        m_controller.setSelection(-1, -1);
        updateMatchInfo();
    }
    if (count > 0)
        emit replacedAll(count);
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
    m_search.start(nullptr, QString());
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
    m_bar.setState(m_replaceMode, m_matchIndex, m_matchCount, !m_search.isComplete());
    m_bar.setVisible(m_showFind);
}
