#pragma once

// The commands that send photos elsewhere: the external editors, copies and moves, and the send panel's
// buttons.

#include "commands/CommandModule.h"

namespace quorl
{

class Browser;
class EditorStore;
class Shell;
class Transfers;

namespace CommandTable
{

// The services the sending commands act on, and only those.
struct SendingServices {
    Browser &browser;
    EditorStore &editors;
    Transfers &transfers;
    Shell &shell;
};

// Taken from the application's context by the table's installation (CommandTable.cpp); the module itself
// never sees the context.
template <typename Context> SendingServices sendingServices(const Context &context)
{
    return {context.browser(), context.editors(), context.transfers(), context.shell()};
}

Declarations<SendingServices> sendingCommands();

} // namespace CommandTable

} // namespace quorl
