#pragma once

// What the command modules share: a module declares its commands (Command.h) each with its action on the
// services the module is given, never the whole application; the table's installation (CommandTable.h)
// hands each module its services and gathers the actions by id. The rules below are the ones several
// modules read.

#include "commands/Command.h"
#include "platform/Counts.h"

#include <functional>

namespace quorl::CommandTable
{

using S = CommandState;
using Id = CommandId;

// A module's command: its declaration, and what it does on the module's services. The router key's effect,
// where it differs from the menu item's, is keyPerform; empty: perform.
template <typename Services> struct Declaration {
    Command command;
    std::function<void(const Services &, const S &, int arg)> perform;
    std::function<void(const Services &, const S &)> keyPerform = {};
};

template <typename Services> using Declarations = QList<Declaration<Services>>;

// What a command does once its module's services are bound; keyPerform empty: perform.
struct Action {
    std::function<void(const S &, int arg)> perform;
    std::function<void(const S &)> keyPerform;
};

// The module's declarations, without their actions, appended to the table.
template <typename Services> void addDeclarations(QList<Command> &table, const Declarations<Services> &module)
{
    for (const Declaration<Services> &d : module)
        table.append(d.command);
}

// The module's actions on its services, each at its command's id.
template <typename Services>
void bindActions(QList<Action> &actions, const Declarations<Services> &module, const Services &services)
{
    for (const Declaration<Services> &d : module) {
        Action &action = actions[int(d.command.id)];
        action.perform = [services, perform = d.perform](const S &s, int arg) {
            perform(services, s, arg);
        };
        if (d.keyPerform) {
            action.keyPerform = [services, keyPerform = d.keyPerform](const S &s) {
                keyPerform(services, s);
            };
        }
    }
}

inline bool always(const S &)
{
    return true;
}

inline QString fixed(const char *text)
{
    return QString::fromUtf8(text);
}

inline std::function<QString(const S &, int)> titled(const char *text)
{
    return [text](const S &, int) {
        return fixed(text);
    };
}

// The rows of a photo's context menu act on the clicked photo and its targets; elsewhere a command acts on
// the browser's own action targets.
inline bool onPhoto(const S &s)
{
    return s.target.isPhoto();
}

inline bool onFolder(const S &s)
{
    return s.target.isFolder();
}

inline bool hasFolder(const S &s)
{
    return s.hasFolder;
}

// A photo command of the menu bar acts on the current photo; a context row on its clicked photo.
inline bool hasPhoto(const S &s)
{
    return onPhoto(s) || s.hasCurrent;
}

// A context row that is offered for one target only.
inline bool forOne(const S &s)
{
    return onPhoto(s) && s.target.count() <= 1;
}

// " 3 Photos" after a context row's title for three targets, nothing for one.
inline QString countSuffix(const S &s)
{
    const int n = s.target.count();
    return n > 1 ? QStringLiteral(" %1 Photos").arg(Counts::number(n)) : QString();
}

// The one-or-many rule of the context menu: the list form with the targets for several, the clicked photo
// itself for one, so that it is acted on even when it is not the current photo.
inline QStringList many(const S &s)
{
    return s.target.count() > 1 ? s.target.items : QStringList();
}

// The photo keys: outside the folder-tile keys, where the router swallows every key but the arrows and
// its pass-through set.
inline bool photoKeys(const S &s)
{
    return !s.folderKeys();
}

} // namespace quorl::CommandTable
