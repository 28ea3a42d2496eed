#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// When a command can be chosen from the menus.
enum class CommandRequirement { always, project, activeFile, debugPaused };

// The drop-down menu that lists a command, left to right; none for commands
// reached only by their keys or the palette.
enum class CommandMenu { none, file, edit, view, run, help };

// What the IDE knows of one command before any screen binds it: its names,
// icon and keys, when it can be chosen and where it is listed.
struct CommandDefinition
{
    QString id;
    QString label;
    char16_t icon = 0;
    // The keys shown beside the label in the menu.
    QString shortcut;
    // The keys the screen's key table binds; empty where another widget owns
    // them (the text field's editing keys, the zoom keys).
    QList<QKeySequence> keys;
    CommandRequirement requirement = CommandRequirement::always;
    CommandMenu menu = CommandMenu::none;
    // A separator stands between two groups of one menu.
    int group = 0;
    bool inPalette = false;
    // Where the palette names or shows it differently from the menu.
    QString paletteLabel;
    QString paletteShortcut;
    // Carries a check mark in the menu.
    bool checkable = false;
};
