/*
 * Joins the command modules into the table. forEachModule() pairs each module's declarations with
 * the function that takes its services from an AppContext. declarations() gathers only the
 * declarations, while runner() binds each module's actions to services taken from one context and
 * returns a closure that dispatches by id. That closure shares the action list through a
 * shared_ptr, so the list lives as long as any copy of the runner. perform() builds a fresh runner
 * on each call.
 */
#include "commands/CommandTable.h"

#include "browserstate/Browser.h"
#include "commands/ApplicationCommands.h"
#include "commands/BrowsingCommands.h"
#include "commands/CullingCommands.h"
#include "commands/FileCommands.h"
#include "commands/ImportingCommands.h"
#include "commands/SendingCommands.h"
#include "commands/ViewingCommands.h"
#include "context/AppContext.h"

#include <memory>

namespace quorl
{

namespace
{

// Every module with the way its services are taken from the context: the one list of the table's modules.
template <typename Visit> void forEachModule(Visit &&visit)
{
    // A module left out here leaves its ids undeclared, and all() then stops the process.
    visit(CommandTable::browsingCommands(), CommandTable::browsingServices<AppContext>);
    visit(CommandTable::cullingCommands(), CommandTable::cullingServices<AppContext>);
    visit(CommandTable::viewingCommands(), CommandTable::viewingServices<AppContext>);
    visit(CommandTable::fileCommands(), CommandTable::fileServices<AppContext>);
    visit(CommandTable::sendingCommands(), CommandTable::sendingServices<AppContext>);
    visit(CommandTable::importingCommands(), CommandTable::importingServices<AppContext>);
    visit(CommandTable::applicationCommands(), CommandTable::applicationServices<AppContext>);
}

} // namespace

QList<Command> CommandTable::declarations()
{
    QList<Command> table;
    // The services getter is ignored here; only the declarations are needed.
    forEachModule([&table](const auto &module, auto) {
        addDeclarations(table, module);
    });
    return table;
}

CommandSet::Runner CommandTable::runner(AppContext &context)
{
    // Each module gets the services it acts on, taken from the context here and nowhere else.
    auto actions = std::make_shared<QList<Action>>(kCommandCount);
    // The list starts with kCommandCount empty actions, and bindActions() fills each slot at its
    // command's id.
    forEachModule([&actions, &context](const auto &module, auto services) {
        bindActions(*actions, module, services(context));
    });
    return [actions](CommandId id, const CommandState &state, CommandSet::Trigger trigger, int arg) {
        const Action &action = actions->at(int(id));
        // A key runs the module's keyPerform when there is one, and that takes no argument; a
        // menu, or a key without keyPerform, runs perform with arg.
        if (trigger == CommandSet::Trigger::key && action.keyPerform)
            action.keyPerform(state);
        else
            action.perform(state, arg);
    };
}

void CommandSet::perform(CommandId id, AppContext &context, const CommandState &state, Trigger trigger, int arg)
{
    // Each call binds every module's actions again and takes their services from the context anew.
    CommandTable::runner(context)(id, state, trigger, arg);
}

} // namespace quorl
