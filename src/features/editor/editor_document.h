#pragma once

#include <QObject>
#include <QPoint>
#include <QTextCursor>

class DocumentHighlighter;
class QTextDocument;

// What the editor keeps with each document it shows, so that a tab switch,
// or a tab closed and opened again, brings all of it back: the colours and
// block states, the selection and the scroll position. The document's undo
// history lives in the document itself. A child of the document: it lives and
// dies with it.
class EditorDocument : public QObject
{
    Q_OBJECT

public:
    // The state of a document, made when the editor first shows it: the
    // editor's row layout takes the place of the document's layout (cheap
    // while the document is still empty) and the highlighter attaches.
    static EditorDocument &of(QTextDocument &document);

    QTextDocument &document() const { return m_document; }
    DocumentHighlighter &highlighter() const { return *m_highlighter; }

    // Null while the selection is invalid: a document is shown for the first
    // time and the caret has not been placed yet.
    const QTextCursor &selection() const { return m_selection; }
    void setSelection(const QTextCursor &selection) { m_selection = selection; }

    // The scroll bars' values (horizontal, vertical) when its editor went away.
    QPoint scrollPosition() const { return m_scrollPosition; }
    void setScrollPosition(QPoint position) { m_scrollPosition = position; }

private:
    explicit EditorDocument(QTextDocument &document);

    QTextDocument &m_document;
    DocumentHighlighter *m_highlighter;
    QTextCursor m_selection;
    QPoint m_scrollPosition;
};
