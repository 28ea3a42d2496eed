#include "core/document_text.h"

#include <QTextDocument>

#include <algorithm>

namespace document_text {

FileText splitFileText(const QString &fileText)
{
    FileText split;
    QStringView rest(fileText);
    if (rest.startsWith(byteOrderMark)) {
        split.byteOrderMark = true;
        rest = rest.mid(1);
    }
    qsizetype crlf = 0;
    qsizetype lf = 0;
    bool firstIsCrlf = false;
    for (qsizetype at = rest.indexOf(u'\n'); at >= 0; at = rest.indexOf(u'\n', at + 1)) {
        // The check on at keeps the look-behind inside the text when it opens with a line feed.
        const bool pair = at > 0 && rest[at - 1] == u'\r';
        if (crlf + lf == 0)
            firstIsCrlf = pair;
        ++(pair ? crlf : lf);
    }
    split.mixedLineEndings = crlf > 0 && lf > 0;
    // "a\r\nb\n" counts one of each, so its first ending decides and gives crlf; a text without
    // line feeds gives lf.
    split.lineEnding = crlf > lf || (crlf == lf && firstIsCrlf) ? LineEnding::crlf : LineEnding::lf;
    split.text = rest.toString();
    if (crlf > 0)
        split.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return split;
}

QString joinFileText(const QString &text, LineEnding lineEnding, bool byteOrderMark)
{
    QString joined;
    if (byteOrderMark)
        joined += document_text::byteOrderMark;
    if (lineEnding == LineEnding::lf) {
        joined += text;
        return joined;
    }
    joined.reserve(joined.size() + text.size() + text.count(u'\n'));
    QStringView rest(text);
    for (qsizetype feed = rest.indexOf(u'\n'); feed >= 0; feed = rest.indexOf(u'\n')) {
        joined += rest.left(feed);
        joined += QStringLiteral("\r\n");
        rest = rest.mid(feed + 1);
    }
    joined += rest;
    return joined;
}

SharedEnds sharedEnds(QStringView old, QStringView text)
{
    const qsizetype shorter = std::min(old.size(), text.size());
    SharedEnds ends;
    while (ends.prefix < shorter && old[ends.prefix] == text[ends.prefix])
        ++ends.prefix;
    // The suffix must not overlap the prefix: for "aa" and "aaa" the prefix is 2, which leaves a
    // suffix of 0 although the last letters match too.
    while (ends.suffix < shorter - ends.prefix
           && old[old.size() - 1 - ends.suffix] == text[text.size() - 1 - ends.suffix])
        ++ends.suffix;
    return ends;
}

bool containsStandIns(const QString &text)
{
    return text.contains(carriageReturnStandIn) || text.contains(paragraphSeparatorStandIn);
}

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
