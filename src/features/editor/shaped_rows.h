#pragma once

#include <QPointer>
#include <QTextDocument>

class QTextBlock;

// Qt's text layout shapes a line anew (with harfbuzz, dear for Devanagari)
// each time the line is drawn and each time a caret is placed in it, unless
// the line is told to keep its shaping. The rows on screen are told so: a
// keystroke then shapes its own line once instead of three times, and a
// sideways scroll shapes nothing. Rows that leave the screen let their
// shaping go, so what is kept stays one screen's worth; very long lines
// never keep theirs.
class ShapedRows
{
public:
    explicit ShapedRows(QTextDocument &document);
    ~ShapedRows();
    ShapedRows(const ShapedRows &) = delete;
    ShapedRows &operator=(const ShapedRows &) = delete;

    // The blocks from first to last are the ones on screen now.
    void keep(const QTextBlock &first, const QTextBlock &last);

    // The longest line (in characters) that keeps its shaping.
    static constexpr int longestKeptLine = 2000;

private:
    void letGo(int first, int last, int keptFirst, int keptLast);

    QPointer<QTextDocument> m_document;
    int m_first = 0;
    int m_last = -1;
    int m_blockCount = 0; // the document's when the rows were kept
};
