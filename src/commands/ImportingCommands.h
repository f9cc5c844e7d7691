#pragma once

// The commands of importing: the import window and the tray's imports from a card or a folder.

#include "commands/CommandModule.h"

namespace quorl
{

class ImportPlanner;
class Shell;

namespace CommandTable
{

// The services the importing commands act on, and only those.
struct ImportingServices {
    ImportPlanner &importPlanner;
    Shell &shell;
};

// Taken from the application's context by the table's installation (CommandTable.cpp); the module itself
// never sees the context.
template <typename Context> ImportingServices importingServices(const Context &context)
{
    return {context.importPlanner(), context.shell()};
}

Declarations<ImportingServices> importingCommands();

} // namespace CommandTable

} // namespace quorl
