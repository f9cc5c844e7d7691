/*
 * Forwards each of CommandRunner's operations to AppCommands, CommandSet, CommandMenu or PhotoMenu
 * with the application context it holds. A view therefore needs only this small value to run
 * commands and build menus. The overload that takes a state checks the rule on that state, beeps
 * when the command is disabled, and otherwise performs it with the menu trigger.
 */
#include "appwidgets/CommandRunner.h"

#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "appwidgets/PhotoMenu.h"
#include "commands/CommandSet.h"
#include "platform/Sound.h"

namespace quorl
{

CommandState CommandRunner::state() const
{
    return AppCommands::currentState(*m_context);
}

void CommandRunner::run(CommandId id, int arg) const
{
    AppCommands::run(id, *m_context, arg);
}

void CommandRunner::run(CommandId id, const CommandState &state, int arg) const
{
    if (!CommandSet::isEnabled(id, state)) {
        Sound::beep();
        return;
    }
    CommandSet::perform(id, *m_context, state, CommandSet::Trigger::menu, arg);
}

void CommandRunner::fillMenu(QMenu *menu, const QList<MenuItem> &items, const CommandState &state) const
{
    CommandMenu::fillContext(menu, items, state, *m_context);
}

QMenu *CommandRunner::contextMenu(const QList<MenuItem> &items, const CommandState &state, QWidget *parent) const
{
    return CommandMenu::makeContext(items, state, *m_context, parent);
}

void CommandRunner::showPhotoMenu(const QString &photo, const QPoint &globalPos, bool offersOpen, QWidget *parent) const
{
    PhotoMenu::show(*m_context, photo, globalPos, offersOpen, parent);
}

} // namespace quorl
