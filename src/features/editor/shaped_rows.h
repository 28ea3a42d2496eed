#pragma once

#include <QPointer>
#include <QTextDocument>

class QTextBlock;

// Qt's text layout shapes a line anew (with harfbuzz, dear for Devanagari)
// each time the line is drawn and each time a caret is placed in it, unless
// the line is told to keep its shaping. The rows on screen are told so: a
// keystroke then shapes its own line once instead of three times, and a
// sideways scroll shapes nothing. Rows that leave the screen let their
// shaping go, so what is kept stays one screen's worth. The caret's row
// always keeps it, however long (a keystroke there would otherwise shape the
// whole line again for the caret and for each paint); the others keep theirs
// from the top down, as many as fit within keptCharacters, which a screen of
// ordinary lines never reaches.
class ShapedRows
{
public:
    explicit ShapedRows(QTextDocument &document);
    ~ShapedRows();
    ShapedRows(const ShapedRows &) = delete;
    ShapedRows &operator=(const ShapedRows &) = delete;

    // The blocks from first to last are the ones on screen now; the caret is
    // in `caret`.
    void keep(const QTextBlock &first, const QTextBlock &last, const QTextBlock &caret);

    // The characters of the rows, but the caret's, that keep their shaping.
    static constexpr int keptCharacters = 200000;

private:
    void letGo(int first, int last, int keptFirst, int keptLast);

    QPointer<QTextDocument> m_document;
    int m_first = 0;
    int m_last = -1;
    int m_blockCount = 0; // the document's when the rows were kept
};
