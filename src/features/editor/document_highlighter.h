#pragma once

#include "features/editor/syntax_highlighter.h"

#include <QElapsedTimer>
#include <QList>
#include <QSyntaxHighlighter>
#include <QTextCursor>
#include <QTimer>

class QTextDocument;

// The token colours of one document (Tarvik files; other files stay plain).
// A block's state carries an open comment or string into the next block, so
// an edit re-colours only the blocks whose result changes. Colouring stops
// after timeSliceMs in one event-loop turn and goes on in later turns; while
// the user types, the rest waits for a pause in the typing.
//
// One per document, attached by EditorDocument and kept with the document, so
// the colours and block states survive tab switches.
class DocumentHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit DocumentHighlighter(QTextDocument &document, QObject *parent = nullptr);
    ~DocumentHighlighter() override;

    bool highlightSyntax() const { return m_highlightSyntax; }
    void setHighlightSyntax(bool on);

    // Edits between beginCommand() and endCommand() come from a command (a
    // new text, an indentation), not from typing: they are coloured at once.
    void beginCommand() { ++m_commandDepth; }
    void endCommand() { --m_commandDepth; }

    // Longer lines are scanned for what they carry into the next line (an
    // open comment or string) but stay in the plain text colour.
    static constexpr int longestColouredLine = 20000;

    // How many times a block has been coloured since construction: the
    // measure of incremental work for tests and benchmarks.
    qint64 highlightedBlockCount() const { return m_highlightedBlocks; }
    // True while colouring of a large change continues in later event-loop turns.
    bool isHighlightPending() const { return !m_resume.isEmpty() || !m_sweep.isNull(); }
    // The longest stretch of colouring done in one event-loop turn (ms).
    int timeSliceMs() const { return m_timeSliceMs; }
    void setTimeSliceMs(int milliseconds) { m_timeSliceMs = milliseconds; }
    // How long typing must pause before colouring that was put off goes on.
    int typingPauseMs() const { return m_typingPauseMs; }
    void setTypingPauseMs(int milliseconds) { m_typingPauseMs = milliseconds; }

protected:
    void highlightBlock(const QString &text) override;

private:
    void colourTokens(const QString &blockText, bool hasStandIn);
    void onContentsChange(int from, int charsRemoved, int charsAdded);
    void onContentsChanged();
    void deferBlock(bool textChanged);
    void addResumePoint(int position);
    void resumeColouring();
    void continueSweep();
    bool sliceIsOver() const;
    void beginPass();
    void scheduleContinuation();
    void continueHighlighting();
    void rehighlightAll();
    void beginSliceIfNeeded();

    QTextDocument &m_document;
    bool m_highlightSyntax = true;
    int m_commandDepth = 0;
    bool m_formatting = false;        // our own rehighlight calls change formats only
    int m_editedUpTo = -1;            // blocks starting at or before it have new text in this pass

    // The document's own bookkeeping after a pass adds about a fifth, so a
    // turn stays within about 10 ms: a key pressed meanwhile waits for at most
    // one such turn, and with its own work still fits in a frame.
    int m_timeSliceMs = 6;
    QElapsedTimer m_slice;
    bool m_sliceActive = false;       // colouring in this event-loop turn has begun
    int m_blocksInSlice = 0;
    int m_lastDeferredBlock = 0;      // in the current colouring pass
    QList<QTextCursor> m_resume;      // the first block of each run of deferred blocks
    // Where many edits in one step (an undo, a replace-all) left runs too many
    // to keep a text cursor for each (every edit moves every cursor): the
    // stretch they lie in, whose blocks are all coloured again.
    QTextCursor m_sweep;
    int m_colouredEnd = 0;            // the end of the last block coloured
    int m_typingPauseMs = 150;
    QTimer m_continuation;            // runs continueHighlighting
    QElapsedTimer m_sinceEdit;        // since the last change of the text
    qint64 m_highlightedBlocks = 0;
    QList<Token> m_tokens;            // reused between blocks
};
