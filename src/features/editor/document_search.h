#pragma once

#include "features/editor/highlight_controller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlock>
#include <QTimer>

class QTextDocument;

// Every occurrence of a query in a document (exact, non-overlapping, found
// from the start), searched line by line a few milliseconds at a time, so that
// a large file never holds the event loop up; the rest goes on in later
// event-loop turns. An edit of the document makes the result stale: it is not
// searched again until start() is called again.
class DocumentSearch : public QObject
{
    Q_OBJECT

public:
    // How long one event-loop turn searches.
    static constexpr int sliceMs = 4;

    explicit DocumentSearch(QObject *parent = nullptr);

    // Starts over, searching the first slice at once.
    void start(QTextDocument *document, const QString &query);
    // Searches on now, for at most budgetMs (-1: to the end).
    void searchFor(int budgetMs);

    // Started on this document and query, and the document unchanged since.
    bool isCurrent(const QTextDocument *document, const QString &query) const;
    bool isComplete() const { return m_complete; }
    // Found so far, in text order.
    const QList<TextRange> &matches() const { return m_matches; }
    // Where in matches() each line that has any begins, in text order (a
    // query across lines makes each match a line of its own).
    const QList<int> &lineFirsts() const { return m_lineFirsts; }
    // Every occurrence that starts before this offset is in matches().
    int searchedTo() const;

signals:
    // More occurrences were found or the search completed, in a later turn.
    void progressed();

private:
    void continueSearch();
    void searchLine(const QTextBlock &block);

    QPointer<QTextDocument> m_document;
    QString m_query;                 // as the editor's text has it
    QString m_documentQuery;         // as the document holds it
    QList<TextRange> m_matches;
    QList<int> m_lineFirsts;
    QTextBlock m_next;               // the next line to search
    bool m_complete = true;
    bool m_changed = false;          // the document was edited since start()
    QTimer m_continuation;
};
