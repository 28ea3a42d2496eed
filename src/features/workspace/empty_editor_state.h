#pragma once

#include <QWidget>

class Theme;

// Shown in place of the editor while no file is open.
class EmptyEditorState : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyEditorState(Theme &theme, QWidget *parent = nullptr);

private:
    void applyTheme();

    Theme &m_theme;
};
