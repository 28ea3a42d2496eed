#pragma once

#include <QChar>
#include <QString>

class QTextDocument;

// A file's text versus the editor's text versus what a QTextDocument holds.
//
// The editor's text joins lines with the line feed alone: a file's line
// ending (LF or CR LF) and its byte-order mark are taken out when it is read
// and put back when it is written, so no edit can split a CR LF pair.
//
// A document turns every other carriage return and every paragraph separator
// into a line break, which would change the text and shift every offset;
// inside the document they are kept as one-code-unit stand-ins (Unicode
// noncharacters, which text files do not contain).
namespace document_text {

inline constexpr QChar carriageReturnStandIn = QChar(0xFDD2);
inline constexpr QChar paragraphSeparatorStandIn = QChar(0xFDD3);
inline constexpr QChar byteOrderMark = QChar(0xFEFF);

enum class LineEnding { lf, crlf };

// A file's text taken apart.
struct FileText
{
    QString text;                  // the editor's text: CR LF pairs became line feeds
    LineEnding lineEnding = LineEnding::lf;
    bool byteOrderMark = false;
    bool mixedLineEndings = false; // both CR LF and bare LF ended lines
};

// The line ending is the one most lines end with; on a tie, the first line's.
// A file of mixed endings is written back with that one ending throughout.
// A carriage return that is not followed by a line feed is no line ending and
// stays in the text.
FileText splitFileText(const QString &fileText);
// The file's text for the editor's text.
QString joinFileText(const QString &text, LineEnding lineEnding, bool byteOrderMark);

// Where two texts differ, as one stretch: the code units they share at the
// start and, after those, at the end.
struct SharedEnds
{
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};
SharedEnds sharedEnds(QStringView old, QStringView text);

// True when the text holds one of the stand-ins: a document could not give
// such a text back unchanged.
bool containsStandIns(const QString &text);

// The text to insert into a document for the given editor text.
QString toDocument(QString text);
// The editor text for text taken out of a document (raw text or a selection).
QString fromDocumentText(QString text);
// The whole editor text of a document.
QString fromDocument(const QTextDocument &document);

} // namespace document_text
