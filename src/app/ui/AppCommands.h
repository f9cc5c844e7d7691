#pragma once

// The application's commands as the widgets run them: on the shared browser, with the windows of this
// process as their shell. Buttons and menus call run(); the key router and the middle click use the same.

#include "commands/Command.h"
#include "commands/CommandHost.h"

class QWidget;

namespace quorl::AppCommands
{

// The state the commands read now: the browser's, the windows' and the tray's.
CommandState currentState();
CommandState currentState(const Browser &browser);

// The window the window full-screen command acts on: the main window, else the active one.
QWidget *fullScreenTarget();

// Offers an undo (or redo) to the text being edited in the active window, in any of Quorl's windows: true
// when a field took it, false when no field has the focus, so that the browser's own history gets it.
bool forwardTextUndo(bool redo);

// What the commands ask of the windows: the full-screen viewer, the main window, the application delegate.
CommandShell &shell();

// What the commands act on: a browser and an editor store (the shared ones, or a widget's own), the
// application's folder nodes and the windows of this process.
CommandHost host();
CommandHost host(Browser &browser);
CommandHost host(Browser &browser, EditorStore &editors);

// Runs the command when it is enabled now, and tells whether it ran.
bool runIfEnabled(CommandId id);
bool runIfEnabled(CommandId id, const CommandHost &host, int arg = 0);

// Runs the command when it is enabled now; a click on something that cannot act now beeps.
void run(CommandId id);
// The same on a browser of the widget's own (the shared one in the application, a test's elsewhere).
void run(CommandId id, Browser &browser);
void run(CommandId id, const CommandHost &host, int arg = 0);

} // namespace quorl::AppCommands
