#pragma once

// The commands for the views that are still made with the whole application context: a runner on the
// command table installed on it, as the composition root makes one. Views that take the runner itself do
// not need this.

#include "appwidgets/AppCommands.h"

namespace quorl
{

class AppContext;

AppCommands commandsOf(AppContext &context);

} // namespace quorl
