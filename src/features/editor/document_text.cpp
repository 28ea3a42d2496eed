/*
 * Converts text between its file and document forms by swapping single code units, so offsets
 * agree in both.
 */
#include "features/editor/document_text.h"

#include <QTextDocument>

namespace document_text {

QString toDocument(QString text)
{
    text.replace(u'\r', carriageReturnStandIn);
    text.replace(QChar::ParagraphSeparator, paragraphSeparatorStandIn);
    return text;
}

QString fromDocumentText(QString text)
{
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(carriageReturnStandIn, u'\r');
    text.replace(paragraphSeparatorStandIn, QChar::ParagraphSeparator);
    return text;
}

QString fromDocument(const QTextDocument &document)
{
    return fromDocumentText(document.toRawText());
}

} // namespace document_text
