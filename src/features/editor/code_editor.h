#pragma once

#include "core/tracked_ranges.h"
#include "features/editor/shaped_rows.h"

#include <QBasicTimer>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRgb>
#include <QTextCursor>

class EditorDocument;
class HighlightController;
class LineMarks;
class QPainter;
class LineNumberGutter;
class QPropertyAnimation;
class Theme;

// A QPlainTextEdit on one document for its whole life (the one the controller
// shows when the editor is made), with a gutter, soft tabs, find and bracket
// marks. While its document is the controller's, the selection is kept in
// sync with the controller both ways. The workspace keeps one editor per open
// tab, so a tab switch only brings another editor to the front; an editor
// that goes leaves its scroll position with its document.
class CodeEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    // The bracket next to the caret and its partner (.tvk files only).
    static constexpr QRgb bracketMatchBackground = 0x407C4DFF;
    // The line where a debugged program is stopped.
    static constexpr QRgb executionLineBackground = 0x33FFD54F;
    // The wavy line under a problem in the text.
    static constexpr QRgb underlineColor = 0xFFFF6B6B;

    CodeEditor(HighlightController &controller, Theme &theme, QWidget *parent = nullptr);
    ~CodeEditor() override;

    // Scrolls the offset's line near the top and its column into view (animated).
    void revealOffset(int offset);
    // Brings a line (0-based block number) to the middle of the view when it
    // is not already in view; the view stays put while it is.
    void ensureLineVisible(int blockNumber);

    // One row of the gutter: the 1-based line number and the row's vertical
    // extent in gutter coordinates (the same as its block in the viewport).
    struct GutterRow
    {
        int number = 0;
        int top = 0;
        int height = 0;
        bool breakpoint = false;
        bool unverified = false; // a breakpoint the debugger could not place
        bool execution = false;  // the program is stopped on this line
    };
    QList<GutterRow> visibleGutterRows() const;
    QWidget *gutter() const;

    // Sets or removes the breakpoint of a line (0-based block number), as a
    // click in the gutter does; F9 does it on the caret's line. Only Tarvik
    // sources (with syntax colours) take breakpoints.
    void toggleBreakpoint(int blockNumber);
    void toggleBreakpointAtCaret();
    // Where the note after a line is drawn, in viewport coordinates (empty
    // when the note is not on screen).
    QRect noteRect() const;
    // Red wavy lines under ranges of the text (the problems found in it). The
    // ranges follow the edits. An empty range, or one that covers only a line
    // break, is drawn as wide as a space.
    void setUnderlines(const QList<TextRange> &ranges);
    const QList<TextRange> &underlines() const;
    // Where the wavy lines of the visible underlines are drawn, in viewport
    // coordinates: one rectangle per underlined piece of a line.
    QList<QRect> visibleUnderlineRects() const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void applyTheme();
    int gutterWidth() const;
    void updateGutterGeometry();
    void onBlockCountChanged();
    void onUpdateRequest(const QRect &rect, int dy);
    // The controller shows this editor's document.
    bool isCurrent() const;
    void onControllerValueChanged();
    void handleTab(QKeyEvent *event);
    void syncSelectionToController();
    void syncSelectionFromController();
    void refreshFindMarks();
    // From the first shown line's start to the last shown line's end.
    TextRange visibleRange() const;
    // Of each row on screen, the characters within the view's width.
    QList<TextRange> shownStretches() const;
    QTextBlock lastVisibleBlock() const;
    void updateBracketMarks();
    void restartCaretBlink();
    QRect caretRect() const;
    void watchLineMarks();
    void onLineMarksChanged();
    void paintNote(QPainter &painter);
    void paintUnderlines(QPainter &painter, const QRect &area) const;

    QPointer<HighlightController> m_controller; // null once the controller is gone
    QPointer<EditorDocument> m_state;           // null once the document is gone
    QList<int> m_bracketMarks;                  // offsets of the matched brackets, if any
    Theme &m_theme;
    TrackedRanges m_underlines;
    ShapedRows m_shapedRows;
    LineNumberGutter *m_gutter = nullptr;
    bool m_syncing = false;
    bool m_scrollingSideways = false;
    int m_sidewaysToRestore = -1;              // until first shown
    QBasicTimer m_caretBlink;
    bool m_caretVisible = false;
    QRect m_paintedCaret;
    QPointer<QPropertyAnimation> m_verticalAnimation;
    QPointer<QPropertyAnimation> m_horizontalAnimation;
    QPointer<LineMarks> m_lineMarks;
};
