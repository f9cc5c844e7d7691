#pragma once

// The commands of the application and its windows: undo and redo, text editing, the Quorl menu, and the
// tray's ways back to the windows.

#include "commands/CommandModule.h"

namespace quorl
{

class Shell;
class UndoHistory;

namespace CommandTable
{

// The services the application commands act on, and only those.
struct ApplicationServices {
    Shell &shell;
    UndoHistory &undoHistory;
};

// Taken from the application's context by the table's installation (CommandTable.cpp); the module itself
// never sees the context.
template <typename Context> ApplicationServices applicationServices(const Context &context)
{
    return {context.shell(), context.browser().undoHistory()};
}

Declarations<ApplicationServices> applicationCommands();

} // namespace CommandTable

} // namespace quorl
