#pragma once

// The commands as a view runs them: it reads the commands' state of the moment, runs a command by its id,
// and builds the context menus whose rows run commands. A view that holds one says that it runs commands,
// without reaching the services those commands use. A small value, copied into the views that keep it.

#include "commands/Menus.h"

class QMenu;
class QPoint;
class QWidget;

namespace quorl
{

class AppContext;

class CommandRunner
{
public:
    // The commands run on the application context they were installed with.
    explicit CommandRunner(AppContext &context)
        : m_context(&context)
    {
    }

    // The state the commands read now: the browser's, the windows' and the tray's.
    CommandState state() const;

    // Runs the command when it is enabled now; a click on something that cannot act now beeps.
    void run(CommandId id, int arg = 0) const;

    // Runs the command with the state a surface showed it in (a panel's own target), when it is enabled in
    // that state; a click on something that cannot act beeps.
    void run(CommandId id, const CommandState &state, int arg = 0) const;

    // Appends the shown rows of items for the state to menu; each runs its command with that state.
    void fillMenu(QMenu *menu, const QList<MenuItem> &items, const CommandState &state) const;
    // A context menu of those rows; the caller shows and owns it.
    QMenu *contextMenu(const QList<MenuItem> &items, const CommandState &state, QWidget *parent) const;

    // The context menu of a photo at a global position; the grid alone offers "Open in Loupe" (offersOpen).
    void showPhotoMenu(const QString &photo, const QPoint &globalPos, bool offersOpen, QWidget *parent) const;

private:
    AppContext *m_context;
};

} // namespace quorl
