#pragma once

// The application's commands as the widgets run them: read the state of the moment (the browser's, the
// windows' and the tray's), check the command's rule, perform it through the command table installed on the
// application. Buttons and menus call run(); the key router and the middle click use the same. The
// composition root makes it once; views and routers keep a reference.

#include "commands/CommandSet.h"
#include "shell/Shell.h"

class QWidget;

namespace quorl
{

class Browser;
class EditorStore;
class Sound;

class AppCommands
{
public:
    // runner: the command table as installed on the application (CommandTable::runner). trayItemShown
    // answers whether the tray icon keeps Quorl running, which Esc's title and action read.
    AppCommands(Browser &browser,
        EditorStore &editors,
        Sound &sound,
        std::function<bool()> trayItemShown,
        CommandSet::Runner runner);

    // What the menus read besides the state: the photo counts and the editors.
    Browser &browser() const { return m_browser; }

    EditorStore &editors() const { return m_editors; }

    // The state the commands read now: the browser's, the windows' and the tray's.
    CommandState currentState() const;

    // Runs the command when it is enabled now, and tells whether it ran.
    bool runIfEnabled(CommandId id, int arg = 0) const;

    // Runs the command when it is enabled now; a click on something that cannot act now beeps.
    void run(CommandId id, int arg = 0) const;

    // Runs the command with the state a surface showed it in (a panel's own target), when it is enabled in
    // that state; a click on something that cannot act beeps.
    void run(CommandId id, const CommandState &state, int arg = 0) const;

    // Runs the command with the state its rule was read in (a context menu's, the key router's); the caller
    // has checked that it is enabled.
    void perform(CommandId id, const CommandState &state, CommandSet::Trigger trigger, int arg = 0) const;

    // The window the window full-screen command acts on: the main window, else the active one.
    static QWidget *fullScreenTarget();

    // Offers an undo (or redo) to the text being edited in the active window, in any of Quorl's windows: true
    // when a field took it, false when no field has the focus, so that the browser's own history gets it.
    static bool forwardTextUndo(bool redo);

    // The text field of the active window that has the keyboard focus (a spin box's or an editable combo
    // box's field included), else null.
    static QWidget *focusedTextField();

    // Cuts, copies, pastes or selects all in focusedTextField(); false when there is none.
    static bool editText(Shell::TextEdit edit);

private:
    Browser &m_browser;
    EditorStore &m_editors;
    Sound &m_sound;
    std::function<bool()> m_trayItemShown;
    CommandSet::Runner m_runner;
};

} // namespace quorl
