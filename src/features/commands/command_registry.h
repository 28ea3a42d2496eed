#pragma once

#include "features/commands/command_definition.h"

#include <QHash>
#include <QObject>

#include <functional>

class QAction;
class QWidget;

// What the enabled states of the commands depend on.
struct CommandState
{
    bool hasProject = false;
    bool hasActiveFile = false;
    // A program under the debugger is stopped between two statements.
    bool debugPaused = false;
    friend bool operator==(const CommandState &, const CommandState &) = default;
};

// One QAction per command of a list of definitions, for the screen that binds them
// to what they do. The menu bar, the tool bar, the palette and the key table
// all go through it. A command without a handler stays disabled; one with a
// handler is enabled while its requirement is met.
class CommandRegistry : public QObject
{
    Q_OBJECT

public:
    explicit CommandRegistry(const QList<CommandDefinition> &definitions, QObject *parent = nullptr);

    const QList<CommandDefinition> &definitions() const { return m_definitions; }
    // The command's action; its text is the label, a tab and the shortcut shown.
    QAction *action(const QString &id) const;

    void setHandler(const QString &id, std::function<void()> handler);
    // Runs the command's handler, whatever its enabled state: a command that
    // cannot act does nothing, or says why, on its own.
    void run(const QString &id) const;

    void setState(CommandState state);
    CommandState state() const { return m_state; }
    void setChecked(const QString &id, bool checked);

    // Binds the keys of every command with a handler to scope and its
    // children; the keys win over the focused text field.
    void bindKeys(QWidget *scope);

private:
    struct Entry
    {
        QAction *action = nullptr;
        std::function<void()> handler;
    };

    bool isMet(CommandRequirement requirement) const;
    void applyState();

    QList<CommandDefinition> m_definitions;
    QHash<QString, Entry> m_entries;
    CommandState m_state;
};
