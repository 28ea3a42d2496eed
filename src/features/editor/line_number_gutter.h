#pragma once

#include <QWidget>

class CodeEditor;
class Theme;

// The line numbers beside a CodeEditor, one per block that is on screen,
// each drawn at its block's real position.
class LineNumberGutter : public QWidget
{
    Q_OBJECT

public:
    LineNumberGutter(CodeEditor &editor, Theme &theme);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CodeEditor &m_editor;
    Theme &m_theme;
};
