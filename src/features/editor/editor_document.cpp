#include "features/editor/editor_document.h"

#include "features/editor/document_highlighter.h"
#include "features/editor/editor_row_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

EditorDocument &EditorDocument::of(QTextDocument &document)
{
    if (auto *state = document.findChild<EditorDocument *>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    return *new EditorDocument(document);
}

EditorDocument::EditorDocument(QTextDocument &document)
    : QObject(&document)
    , m_document(document)
{
    // The layout first: putting a layout in place drops the colours that the
    // blocks' old layouts held. Found as a child, since asking the document
    // for its layout would make it build a rich-text one.
    auto *layout = document.findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly);
    if (!qobject_cast<EditorRowLayout *>(layout))
        document.setDocumentLayout(new EditorRowLayout(&document));
    m_highlighter = new DocumentHighlighter(document, this);
}
