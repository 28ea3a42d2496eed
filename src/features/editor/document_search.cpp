/*
 * Finds a query's occurrences one text block at a time, spread over event-loop turns. start()
 * resets the results and searches a first slice. searchFor() then walks the blocks from m_next
 * and, while any remain, arms a zero-interval timer that comes back through continueSearch(). An
 * edit of the document sets m_changed, which halts the walk until the next start(), so offsets
 * found before the edit are not mixed with later ones.
 */
#include "features/editor/document_search.h"

#include "core/document_text.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <limits>

DocumentSearch::DocumentSearch(QObject *parent)
    : QObject(parent)
{
    m_continuation.setSingleShot(true);
    m_continuation.setInterval(0);
    connect(&m_continuation, &QTimer::timeout, this, &DocumentSearch::continueSearch);
}

void DocumentSearch::start(QTextDocument *document, const QString &query)
{
    m_continuation.stop();
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    m_query = query;
    m_documentQuery = document_text::toDocument(query);
    m_matches.clear();
    m_lineFirsts.clear();
    m_changed = false;
    // No document or an empty query counts as complete at once, so a caller looping until
    // completion ends; searchLine() could not advance past an empty query.
    m_complete = !document || query.isEmpty();
    if (m_complete)
        return;
    connect(document, &QTextDocument::contentsChange, this, [this] {
        m_changed = true;
        m_continuation.stop();
        disconnect(m_document, nullptr, this, nullptr);
    });
    // A block's text holds no line break, so searchLine() could not find such a query. The text is
    // converted back here, hence m_query and not m_documentQuery.
    if (m_query.contains(u'\n')) {
        // Across lines: the whole text in one go.
        m_matches = HighlightController::findOccurrences(document_text::fromDocument(*document), m_query);
        for (int i = 0; i < m_matches.size(); ++i)
            m_lineFirsts.append(i);
        m_complete = true;
        return;
    }
    m_next = document->begin();
    searchFor(sliceMs);
}

void DocumentSearch::searchFor(int budgetMs)
{
    if (m_complete || m_changed || !m_document)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    // The clock is read every few lines only.
    int lines = 0;
    while (m_next.isValid()) {
        searchLine(m_next);
        m_next = m_next.next();
        if (budgetMs >= 0 && ++lines % 64 == 0 && elapsed.elapsed() >= budgetMs)
            break;
    }
    m_complete = !m_next.isValid();
    if (!m_complete && !m_continuation.isActive())
        m_continuation.start();
}

void DocumentSearch::continueSearch()
{
    searchFor(sliceMs);
    emit progressed();
}

void DocumentSearch::searchLine(const QTextBlock &block)
{
    const QString line = block.text();
    const qsizetype length = m_documentQuery.size();
    // position() walks the document's fragment tree: once per line, not per match.
    const int lineStart = block.position();
    const int first = int(m_matches.size());
    // Resuming at the match's end keeps matches apart: "aa" in "aaaa" on a line starting at 10
    // gives 10-12 and 12-14, not 11-13.
    for (qsizetype at = line.indexOf(m_documentQuery); at >= 0; at = line.indexOf(m_documentQuery, at + length))
        m_matches.append(TextRange{lineStart + int(at), lineStart + int(at + length)});
    if (m_matches.size() > first)
        m_lineFirsts.append(first);
}

bool DocumentSearch::isCurrent(const QTextDocument *document, const QString &query) const
{
    return m_document == document && m_query == query && !m_changed;
}

int DocumentSearch::searchedTo() const
{
    if (m_complete || !m_document)
        return std::numeric_limits<int>::max();
    return m_next.position();
}
