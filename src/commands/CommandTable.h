#pragma once

// The command table and its installation: each command's declaration with its action on the application
// context, the table's parts by subject and what their declarations share. It is the one place that binds
// commands to the whole context: the composition root installs the table once (runner()), and every view
// and router runs commands through that runner by id. CommandSet.cpp, the table's own files and the
// application's composition include it; the surfaces read the table through CommandSet.h.

#include "commands/Command.h"
#include "context/AppContext.h"

namespace quorl
{

namespace CommandSet
{

// Runs the command on the context; the caller has checked that it is enabled.
void perform(CommandId id, AppContext &host, const CommandState &state, Trigger trigger, int arg = 0);

} // namespace CommandSet

namespace CommandTable
{

using S = CommandState;
using Id = CommandId;
using Commands = QList<Command>;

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

// " 3 Photos" after a context row's title for three targets, nothing for one.
inline QString countSuffix(const S &s)
{
    const int n = s.target.count();
    return n > 1 ? QStringLiteral(" %1 Photos").arg(n) : QString();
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

// Culling, selection, navigation, the views and the panels, the browser's choices.
void addBrowserCommands(Commands &list);
// The open folder and the favourites, the photos' files, the folder menus.
void addFileCommands(Commands &list);
// The application, the windows and the tray.
void addShellCommands(Commands &list);

// The table installed on the context: runs each command's action there. The context outlives every runner
// made from it.
CommandSet::Runner runner(AppContext &context);

} // namespace CommandTable

} // namespace quorl
