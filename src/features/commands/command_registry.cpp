/*
 * Joins command definitions to actions, handlers and keys by the command's id. Menu choices and
 * key presses both end in run(), while setHandler() and setState() lead to applyState(), which
 * recomputes what is enabled. Handlers have to be set before bindKeys(), which passes over
 * commands that have none.
 */
#include "features/commands/command_registry.h"

#include <QAction>
#include <QShortcut>
#include <QWidget>

CommandRegistry::CommandRegistry(const QList<CommandDefinition> &definitions, QObject *parent)
    : QObject(parent)
    , m_definitions(definitions)
{
    for (const CommandDefinition &definition : m_definitions) {
        // The text after the tab is drawn at the menu's trailing edge; the
        // action itself binds no key.
        auto *action = new QAction(definition.shortcut.isEmpty() ? definition.label : definition.label + u'\t' + definition.shortcut, this);
        action->setObjectName(definition.id);
        action->setCheckable(definition.checkable);
        connect(action, &QAction::triggered, this, [this, id = definition.id] { run(id); });
        m_entries.insert(definition.id, Entry{action, {}});
    }
    // No handler exists yet, so this disables every action.
    applyState();
}

QAction *CommandRegistry::action(const QString &id) const
{
    // An unknown id yields a default Entry and so a null action.
    return m_entries.value(id).action;
}

void CommandRegistry::setHandler(const QString &id, std::function<void()> handler)
{
    const auto entry = m_entries.find(id);
    // An unknown id is ignored; inserting it would leave an entry without an action.
    if (entry == m_entries.end())
        return;
    entry->handler = std::move(handler);
    applyState();
}

void CommandRegistry::run(const QString &id) const
{
    const auto entry = m_entries.constFind(id);
    if (entry != m_entries.cend() && entry->handler)
        entry->handler();
}

// Screens set the state on every keystroke; mostly nothing changed.
void CommandRegistry::setState(CommandState state)
{
    if (state == m_state)
        return;
    m_state = state;
    applyState();
}

void CommandRegistry::setChecked(const QString &id, bool checked)
{
    // run() does not touch the check mark, so a command reached by its key needs this to keep its
    // mark in step.
    if (QAction *checkable = action(id); checkable && checkable->isChecked() != checked)
        checkable->setChecked(checked);
}

// Call once per scope: a second set of shortcuts would make the keys ambiguous, and Qt then does
// not emit activated. Keys ignore the enabled state, so handlers also run while their requirement
// is unmet.
void CommandRegistry::bindKeys(QWidget *scope)
{
    for (const CommandDefinition &definition : std::as_const(m_definitions)) {
        if (!m_entries.value(definition.id).handler)
            continue;
        for (const QKeySequence &keys : definition.keys) {
            auto *shortcut = new QShortcut(keys, scope);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            shortcut->setAutoRepeat(true);
            connect(shortcut, &QShortcut::activated, this, [this, id = definition.id] { run(id); });
        }
    }
}

bool CommandRegistry::isMet(CommandRequirement requirement) const
{
    switch (requirement) {
    case CommandRequirement::always:
        return true;
    case CommandRequirement::project:
        return m_state.hasProject;
    case CommandRequirement::activeFile:
        return m_state.hasActiveFile;
    case CommandRequirement::debugPaused:
        return m_state.debugPaused;
    }
    return false;
}

void CommandRegistry::applyState()
{
    for (const CommandDefinition &definition : std::as_const(m_definitions)) {
        const Entry &entry = m_entries[definition.id];
        const bool enabled = bool(entry.handler) && isMet(definition.requirement);
        if (entry.action->isEnabled() != enabled)
            entry.action->setEnabled(enabled);
    }
}
