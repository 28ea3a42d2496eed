#pragma once

#include "features/commands/command_definition.h"

// Every command of the IDE, once: the menu bar, the palette, the tool bar and
// the key tables all read this list. Its order is the order of the menu items
// within each menu and of the palette's entries.
namespace ide_commands {

const QList<CommandDefinition> &all();

} // namespace ide_commands
