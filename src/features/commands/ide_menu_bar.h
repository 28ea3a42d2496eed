#pragma once

#include "features/commands/command_definition.h"

#include <QMenuBar>

class CommandRegistry;
class Theme;

// The five drop-down menus of the workspace and the welcome screen, listing
// the registry's commands: each item runs its command, shows its shortcut for
// reference and follows its enabled and checked state. The keys are bound
// elsewhere (the screen's key table, the text field, the zoom keys).
class IdeMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    IdeMenuBar(Theme &theme, CommandRegistry &commands, QWidget *parent = nullptr);

private:
    void buildMenu(CommandMenu menu, const QString &title);
    void applyTheme();
    void drawIcons();

    Theme &m_theme;
    CommandRegistry &m_commands;
    QStyle *m_menuStyle;
    bool m_iconsDrawn = false;
};

// The about dialog, opened over the window that hosts context; it closes
// through "बन्द", Escape or a click outside it.
void showIdeAboutDialog(QWidget *context, Theme &theme);
