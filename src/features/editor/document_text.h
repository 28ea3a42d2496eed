#pragma once

#include <QChar>
#include <QString>

class QTextDocument;

// The editor's text as the user's file has it versus as a QTextDocument holds
// it. A document turns every carriage return and paragraph separator into a
// line break, which would change the file's line endings and shift every
// offset; inside the document they are kept as one-code-unit stand-ins
// (Unicode noncharacters, which text files do not contain).
namespace document_text {

inline constexpr QChar carriageReturnStandIn = QChar(0xFDD2);
inline constexpr QChar paragraphSeparatorStandIn = QChar(0xFDD3);

// The text to insert into a document for the given file text.
QString toDocument(QString text);
// The file text for text taken out of a document (raw text or a selection).
QString fromDocumentText(QString text);
// The whole file text of a document.
QString fromDocument(const QTextDocument &document);

} // namespace document_text
