#pragma once

#include <QPlainTextDocumentLayout>

// The plain-text layout with one fixed row pitch for every line, whatever
// fonts its characters fall back to: Devanagari text would otherwise make
// its lines taller than Latin ones. Lines sit at the top of their rows.
class EditorRowLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit EditorRowLayout(QTextDocument *document);

    // 0 keeps the fonts' natural line heights.
    void setRowHeight(int rowHeight);
    int rowHeight() const { return m_rowHeight; }

    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // The blocks on screen as of the view's last paint. A change within one
    // line elsewhere (colouring going through a large file) leaves the line
    // to be laid out when it is next drawn, where the rows keep one height.
    void setShownBlocks(int first, int last);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    bool isShown(const QTextBlock &block) const;
    bool rowsKeepTheirHeight() const;

    int m_rowHeight = 0;
    int m_shownFirst = 0;
    int m_shownLast = -1;
    int m_blockCount = -1;            // as of the last change the base layout saw
};
