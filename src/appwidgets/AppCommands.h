#pragma once

// The application's commands as the widgets run them: read the state of the moment (the browser's, the
// windows' and the tray's), check the command's rule, perform it on the application context. Buttons and
// menus call run(); the key router and the middle click use the same.

#include "commands/Command.h"

class QWidget;

namespace quorl
{

class AppContext;

namespace AppCommands
{

// The state the commands read now: the browser's, the windows' and the tray's.
CommandState currentState(const AppContext &context);

// The window the window full-screen command acts on: the main window, else the active one.
QWidget *fullScreenTarget();

// Offers an undo (or redo) to the text being edited in the active window, in any of Quorl's windows: true
// when a field took it, false when no field has the focus, so that the browser's own history gets it.
bool forwardTextUndo(bool redo);

// The text field of the active window that has the keyboard focus (a spin box's or an editable combo box's
// field included), else null.
QWidget *focusedTextField();

// Cuts, copies, pastes or selects all in focusedTextField(); false when there is none.
bool editText(Shell::TextEdit edit);

// Runs the command when it is enabled now, and tells whether it ran.
bool runIfEnabled(CommandId id, AppContext &context, int arg = 0);

// Runs the command when it is enabled now; a click on something that cannot act now beeps.
void run(CommandId id, AppContext &context, int arg = 0);

} // namespace AppCommands

} // namespace quorl
