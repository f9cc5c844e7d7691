#pragma once

// The command table and its installation: each command's declaration with its action on the application
// context, the table's parts by subject and what their declarations share. It is the one place that binds
// commands to the whole context: the composition root installs the table once (runner()), and every view
// and router runs commands through that runner by id. CommandSet.cpp, the table's own files and the
// application's composition include it; the surfaces read the table through CommandSet.h.

#include "commands/Command.h"
#include "commands/CommandSet.h"
#include "context/AppContext.h"

namespace quorl
{

struct Command {
    CommandId id;
    // The title from the state and the argument; a context menu's state holds its target, whose count the
    // title names. Without the key hint, which CommandSet::title() adds where the menus show one.
    std::function<QString(const CommandState &, int arg)> title;
    // The keys the key router takes for it in the main and the full-screen window; the first is the one the
    // key hint names.
    QList<QKeySequence> keys = {};
    // A command with an argument is reached by a key of each argument instead: the digits of the ratings,
    // the arrows of the directions. The key hint of a row names its argument's.
    QList<CommandSet::KeyBinding> argKeys = {};
    // The menu item's own key equivalent (Ctrl combinations, F6, F11), served by the menu bar.
    QKeySequence shortcut = {};
    // A key equivalent that depends on the argument (an editor's position); empty: shortcut.
    std::function<QKeySequence(int arg)> argShortcut = {};
    Scope scope = Scope::mainWindow;
    // The menu bar's title names the first key after two spaces: "Pick  (P)".
    bool hinted = false;
    // A command whose first key the hint names as well: "Deselect  (Ctrl+D or Ctrl+Shift+A)".
    std::optional<CommandId> hintAlso = {};
    // Its keys reach the commands also while folder tiles hold the keyboard (opening, leaving, the panels and
    // the views); every other plain key is swallowed there.
    bool folderTileKey = false;
    // Every key the router takes for it, each with its argument.
    QList<CommandSet::KeyBinding> routerKeys() const;

    // Whether a menu offers it in this state; empty: always. A row that is not shown takes no space.
    std::function<bool(const CommandState &)> shown = {};
    std::function<bool(const CommandState &)> enabled = {};
    // The router's rule for the keys where it is narrower than the menu item's; empty: enabled.
    std::function<bool(const CommandState &)> keyEnabled = {};
    // Whether its row carries a check mark; empty for commands whose row shows none (a toggle whose title
    // says which way it goes, as "Hide Info" and "Show Info").
    std::function<bool(const CommandState &, int arg)> checked = {};
    std::function<void(AppContext &, const CommandState &, int arg)> perform = {};
    // The router key's effect where it differs from the menu item's; empty: perform.
    std::function<void(AppContext &, const CommandState &)> keyPerform = {};

    bool isShown(const CommandState &state) const;
    bool isEnabled(const CommandState &state) const;
    bool isKeyEnabled(const CommandState &state) const;

    bool isCheckable() const { return bool(checked); }
};

namespace CommandSet
{

// Every command in id order. The first call checks the table (tableFaults) and stops the process with the
// faults named when a command is missing or declared twice, so that no lookup ever finds another command.
const QList<Command> &all();
const Command &command(CommandId id);

// The table's declarations as its parts make them, unchecked, in id order.
QList<Command> declared();
// What is wrong with a table: "command pick has no declaration", "command pick is declared 2 times";
// empty for a sound one.
QStringList tableFaults(const QList<Command> &declared);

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
