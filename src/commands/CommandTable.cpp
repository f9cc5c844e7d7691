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

QList<Command> CommandTable::declarations()
{
    QList<Command> table;
    addDeclarations(table, browsingCommands());
    addDeclarations(table, cullingCommands());
    addDeclarations(table, viewingCommands());
    addDeclarations(table, fileCommands());
    addDeclarations(table, sendingCommands());
    addDeclarations(table, importingCommands());
    addDeclarations(table, applicationCommands());
    return table;
}

CommandSet::Runner CommandTable::runner(AppContext &context)
{
    // Each module gets the services it acts on, taken from the context here and nowhere else.
    auto actions = std::make_shared<QList<Action>>(kCommandCount);
    bindActions(*actions, browsingCommands(), browsingServices(context));
    bindActions(*actions, cullingCommands(), cullingServices(context));
    bindActions(*actions, viewingCommands(), viewingServices(context));
    bindActions(*actions, fileCommands(), fileServices(context));
    bindActions(*actions, sendingCommands(), sendingServices(context));
    bindActions(*actions, importingCommands(), importingServices(context));
    bindActions(*actions, applicationCommands(), applicationServices(context));
    return [actions](CommandId id, const CommandState &state, CommandSet::Trigger trigger, int arg) {
        const Action &action = actions->at(int(id));
        if (trigger == CommandSet::Trigger::key && action.keyPerform)
            action.keyPerform(state);
        else
            action.perform(state, arg);
    };
}

void CommandSet::perform(CommandId id, AppContext &context, const CommandState &state, Trigger trigger, int arg)
{
    CommandTable::runner(context)(id, state, trigger, arg);
}

} // namespace quorl
