#pragma once

#include "features/editor/syntax_highlighter.h"

#include <QElapsedTimer>
#include <QList>
#include <QRgb>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCursor>
#include <QTimer>

class QTextDocument;

struct TextRange
{
    int start = -1;
    int end = -1;
    friend bool operator==(TextRange, TextRange) = default;
};

// 1-based line and column of an offset, counting UTF-16 code units; lines are
// separated by the line feed alone.
struct CaretPosition
{
    int line = 1;
    int column = 1;
    friend bool operator==(CaretPosition, CaretPosition) = default;
};

// The editor's text (it owns a QTextDocument with a QPlainTextDocumentLayout), its selection
// (base/extent; -1/-1 = invalid, e.g. right after setText until the caret is placed), the token
// colours (QSyntaxHighlighter) and the find state.
class HighlightController : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    static constexpr QRgb currentMatchBackground = 0x807C4DFF;
    static constexpr QRgb otherMatchBackground = 0x337C4DFF;

    explicit HighlightController(QObject *parent = nullptr);
    ~HighlightController() override;

    QString text() const;
    void setText(const QString &text);               // new text, undo history cleared, selection invalid; emits valueChanged
    int selectionBase() const;
    int selectionExtent() const;
    int selectionStart() const;                      // min/max of base/extent; -1 when invalid
    int selectionEnd() const;
    bool hasValidSelection() const;
    void setSelection(int base, int extent);         // emits valueChanged when it changed
    void setValue(const QString &text, int base, int extent); // whole value at once: ONE undo step; emits valueChanged
    // Where an offset is (from the document's blocks, without walking the
    // text); an offset past the end counts up to the end of the text.
    CaretPosition caretPosition(int offset) const;

    bool highlightSyntax() const;
    void setHighlightSyntax(bool on);

    QString findQuery() const;
    int currentMatchStart() const;
    int currentMatchEnd() const;
    void setFindMatches(const QString &query, const QList<TextRange> &matches);
    void setCurrentMatch(int start, int end);
    void clearFind();
    static QList<TextRange> findOccurrences(const QString &text, const QString &query); // non-overlapping, exact

    // The occurrences of findQuery in the current text, computed once per
    // change of the query or the text. Empty while highlightSyntax is false.
    const QList<TextRange> &findMarks() const;

    // How many times a block has been coloured since construction: the
    // measure of incremental work for tests and benchmarks.
    qint64 highlightedBlockCount() const { return m_highlightedBlocks; }
    // True while colouring of a large change continues in later event-loop turns.
    bool isHighlightPending() const;
    // The longest stretch of colouring done in one event-loop turn (ms).
    int timeSliceMs() const { return m_timeSliceMs; }
    void setTimeSliceMs(int milliseconds) { m_timeSliceMs = milliseconds; }
    // How long typing must pause before colouring that was put off goes on.
    int typingPauseMs() const { return m_typingPauseMs; }
    void setTypingPauseMs(int milliseconds) { m_typingPauseMs = milliseconds; }

signals:
    void valueChanged();   // after every change of text or selection (typing, caret moves, setText, setValue, setSelection)
    void findChanged();    // the find marks must be repainted (notification rules of the find state)

protected:
    void highlightBlock(const QString &text) override;

private:
    void colourTokens(const QString &blockText, bool hasStandIn);
    void onContentsChange(int from, int charsRemoved, int charsAdded);
    void followContentsChange(int from, int charsRemoved, int charsAdded);
    void onContentsChanged();
    void deferBlock(bool textChanged);
    void beginPass();
    void scheduleContinuation();
    void continueHighlighting();
    void rehighlightAll();
    void beginSliceIfNeeded();
    void invalidateFindMarks();

    QTextDocument *m_document = nullptr;
    QTextCursor m_selection;          // null while the selection is invalid
    bool m_highlightSyntax = true;
    QString m_findQuery;
    int m_currentMatchStart = -1;
    int m_currentMatchEnd = -1;
    mutable QList<TextRange> m_findMarks;
    mutable bool m_findMarksValid = false;
    mutable QString m_text;
    mutable bool m_textValid = true;

    bool m_textChanged = false;       // a text change waits for its valueChanged
    int m_batchDepth = 0;             // inside setText/setValue: one valueChanged at the end
    bool m_formatting = false;        // our own rehighlight calls change formats only
    int m_editedUpTo = -1;            // blocks starting at or before it have new text in this pass

    // The document's own bookkeeping after a pass adds about a fifth, so a
    // turn stays within about 20 ms.
    int m_timeSliceMs = 16;
    QElapsedTimer m_slice;
    bool m_sliceActive = false;       // colouring in this event-loop turn has begun
    int m_blocksInSlice = 0;
    int m_lastDeferredBlock = 0;      // in the current colouring pass
    QList<QTextCursor> m_resume;      // the first block of each run of deferred blocks
    int m_typingPauseMs = 150;
    QTimer m_continuation;            // runs continueHighlighting
    QElapsedTimer m_sinceEdit;        // since the last change of the text
    qint64 m_highlightedBlocks = 0;
    QList<Token> m_tokens;            // reused between blocks
};
