#pragma once

// The commands of viewing: the views, the panels, zoom, full screen, the Esc cascade and the photo's own rows
// that open, compare and show it.

#include "commands/CommandModule.h"

namespace quorl
{

class Browser;
class Comparison;
class Navigation;
class Shell;

namespace CommandTable
{

// The services the viewing commands act on, and only those.
struct ViewingServices {
    Browser &browser;
    Navigation &navigation;
    Comparison &comparison;
    Shell &shell;
};

// Taken from the application's context by the table's installation (CommandTable.cpp); the module itself
// never sees the context.
template <typename Context> ViewingServices viewingServices(const Context &context)
{
    return {context.browser(), context.navigation(), context.comparison(), context.shell()};
}

Declarations<ViewingServices> viewingCommands();

} // namespace CommandTable

} // namespace quorl
