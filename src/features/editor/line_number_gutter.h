#pragma once

#include "features/editor/code_editor.h"

#include <QWidget>

class QPainter;
class Theme;

// The line numbers beside a CodeEditor, one per block that is on screen,
// each drawn at its block's real position, with the debugger's marks: a red
// dot for a breakpoint (a click on a row sets or removes it) and an arrow on
// the line where the program is stopped.
class LineNumberGutter : public QWidget
{
    Q_OBJECT

public:
    LineNumberGutter(CodeEditor &editor, Theme &theme);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void paintMarks(QPainter &painter, const CodeEditor::GutterRow &row) const;

    CodeEditor &m_editor;
    Theme &m_theme;
};
