/*
 * Holds the command table's lookups. all() builds the table once from the modules' declarations,
 * giving every empty enabled rule one that always holds, sorting by id and stopping the process if
 * an id is missing or repeated, so command() can index it by id. The queries (shown, enabled,
 * checked, title, shortcut, key hint) read one Command's rules against a CommandState. snapshot()
 * builds that state from the browser, and countsState(), cloudState() and menuState() add their
 * parts to a copy. The key router asks commandForKey() over the cached routerKeys(), and menus ask
 * commandForShortcut().
 */
#include "commands/CommandSet.h"

#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/ReviewMeter.h"
#include "browserstate/UndoHistory.h"
#include "browserstate/ZoomState.h"
#include "chrome/Prefs.h"
#include "commands/CommandModule.h"
#include "commands/CommandTable.h"
#include "platform/CloudFiles.h"
#include "send/EditorStore.h"

#include <algorithm>
#include <array>

namespace quorl
{

namespace
{

using Id = CommandId;

// Commands whose feature is not built yet. They stay disabled on every surface and their keys pass on
// unconsumed; the change that builds a feature takes its commands off this list.
constexpr std::array<Id, 0> kNotBuiltYet{};

// The modules' declarations in id order; CommandSet::all() checks them before any surface reads them.
QList<Command> declaredCommands()
{
    // CommandTable::declarations() lists commands in module order, not id order, so the sort below
    // is what lets all() index by id.
    QList<Command> list = CommandTable::declarations();
    for (Command &c : list) {
        // An empty enabled rule becomes one that always holds, so isEnabled() and isKeyEnabled()
        // can call it without a test.
        if (!c.enabled)
            c.enabled = CommandTable::always;
    }
    // Two declarations of one id keep their module order; tableFaults() then reports them as a
    // duplicate.
    std::stable_sort(list.begin(), list.end(), [](const Command &a, const Command &b) {
        return int(a.id) < int(b.id);
    });
    return list;
}

// A context menu's rows name no key hint: the menu bar's do.
bool inContextMenu(const CommandState &state)
{
    // Any target kind other than none means a context menu is asking.
    return state.target.kind != MenuTarget::Kind::none;
}

} // namespace

// Every id from 0 to kCommandCount - 1, ascending; tableFaults() walks it to find ids with no
// declaration.
QList<CommandId> allCommandIds()
{
    QList<CommandId> ids;
    for (int i = 0; i < kCommandCount; ++i)
        ids.append(CommandId(i));
    return ids;
}

QString toString(CommandId id)
{
// QUORL_COMMAND_IDS applies the local macro to each name it lists, making one string literal per
// name; the static_assert makes a list of another length fail to compile.
#define QUORL_COMMAND_NAME(name) #name,
    static constexpr const char *names[] = {QUORL_COMMAND_IDS(QUORL_COMMAND_NAME)};
#undef QUORL_COMMAND_NAME
    static_assert(std::size(names) == std::size_t(kCommandCount));
    const int index = int(id);
    // A cast id outside the table, such as CommandId(-1), gives "command#-1" instead of reading
    // past the array.
    if (index < 0 || index >= kCommandCount)
        return QStringLiteral("command#%1").arg(index);
    return QString::fromLatin1(names[index]);
}

// rate with arg 3 gives "rate3"; move with arg 1 gives "moveRight"; a direction arg outside 0…3,
// such as 7, gives "move7".
QString toString(CommandId id, int arg)
{
    static const char *const directions[] = {"Left", "Right", "Up", "Down"};
    switch (id) {
    case CommandId::rate:
        return toString(id) + QString::number(arg);
    case CommandId::move:
    case CommandId::extend:
    case CommandId::folderFocus:
    case CommandId::folderExtend:
        if (arg >= 0 && arg < int(std::size(directions)))
            return toString(id) + QLatin1String(directions[arg]);
        return toString(id) + QString::number(arg);
    default:
        return toString(id);
    }
}

QString menuText(const QString &title)
{
    // The doubling works on a copy; "Rock & Roll" becomes "Rock && Roll".
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString keyText(const QKeySequence &key)
{
    if (key.isEmpty())
        return QString();
    // The modifiers in the order the Linux texts write them ("Ctrl+Alt+P", "Ctrl+Meta+T"), then the key by
    // its portable name with the table's words for the few Qt abbreviates.
    const QKeyCombination combination = key[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("Ctrl");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("Alt");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("Shift");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("Meta");
    // The key alone is named without its modifiers, so the modifier order above holds whatever
    // Qt's own order is: Ctrl+Shift+Del gives "Ctrl+Shift+Delete".
    QString name = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    if (name == QLatin1String("Del"))
        name = QStringLiteral("Delete");
    parts << name;
    return parts.join(QLatin1Char('+'));
}

bool Command::isShown(const CommandState &state) const
{
    // A command without a shown rule is always shown.
    return !shown || shown(state);
}

bool Command::isEnabled(const CommandState &state) const
{
    return enabled(state);
}

bool Command::isKeyEnabled(const CommandState &state) const
{
    // Without its own key rule, the key follows the menu's enabled rule.
    return keyEnabled ? keyEnabled(state) : enabled(state);
}

// Plain keys come first, each running with argument 0, then the argument keys with their own
// arguments.
QList<CommandSet::KeyBinding> Command::routerKeys() const
{
    QList<CommandSet::KeyBinding> list;
    for (const QKeySequence &key : keys)
        list.append({key, id, 0});
    for (const CommandSet::KeyBinding &binding : argKeys)
        list.append({binding.key, id, binding.arg});
    return list;
}

namespace CommandSet
{

QStringList tableFaults(const QList<Command> &declared)
{
    // Counts are indexed by id; an id outside the range is reported on its own and not counted. An
    // id declared twice and another never declared give two faults.
    int counts[kCommandCount] = {};
    QStringList faults;
    for (const Command &c : declared) {
        if (int(c.id) < 0 || int(c.id) >= kCommandCount)
            faults.append(QStringLiteral("a command declares the unknown id %1").arg(int(c.id)));
        else
            ++counts[int(c.id)];
    }
    for (CommandId id : allCommandIds()) {
        const int n = counts[int(id)];
        if (n == 0)
            faults.append(QStringLiteral("command %1 has no declaration").arg(toString(id)));
        else if (n > 1)
            faults.append(QStringLiteral("command %1 is declared %2 times").arg(toString(id)).arg(n));
    }
    return faults;
}

const QList<Command> &all()
{
    // Checked in every build before the first lookup: a command missing or declared twice would shift every
    // later one, so that a key or a menu row ran its neighbour. The process stops here instead, naming it.
    static const QList<Command> commands = [] {
        QList<Command> list = declaredCommands();
        const QStringList faults = tableFaults(list);
        if (!faults.isEmpty())
            qFatal("The command table is broken: %s", qPrintable(faults.join(QStringLiteral("; "))));
        return list;
    }();
    return commands;
}

const Command &command(CommandId id)
{
    // all() holds each id once, in id order.
    return all().at(int(id));
}

// Rebuilt on each call and never checked, so its result can go to tableFaults() without the qFatal
// in all().
QList<Command> declared()
{
    return declaredCommands();
}

bool isBuilt(CommandId id)
{
    // While kNotBuiltYet is empty, every id counts as built.
    return std::find(kNotBuiltYet.begin(), kNotBuiltYet.end(), id) == kNotBuiltYet.end();
}

CommandState snapshot(const Browser &b)
{
    // Only the browser's part is filled; the window, count, cloud, editor, target and tray parts
    // keep their defaults.
    CommandState s;
    s.hasFolder = !b.folder().isEmpty();
    s.hasParentFolder = !b.parentFolder().isEmpty();
    // The favourite test runs only when a folder is open.
    s.folderIsFavorite = s.hasFolder && b.isFavorite(b.folder());
    s.mode = b.mode();
    s.photoCount = int(b.photos().size());
    s.hasCurrent = !b.current().isEmpty();
    s.pickedCount = int(b.pickedCount());
    s.hasMultipleSelected = b.hasMultipleSelected();
    s.folderTileCount = int(b.folderTiles().selectedFolderTiles().size());
    s.pickCount = b.count(Flag::pick);
    s.rejectCount = b.count(Flag::reject);
    s.zoom = b.zoomState().zoom();
    s.canZoom = b.zoomState().canZoom();
    s.showInfo = b.panels().showInfo();
    s.showClipping = b.panels().showClipping();
    s.showSidebar = b.panels().showSidebar();
    s.showFilmstrip = b.panels().showFilmstrip();
    s.allPanelsHidden = b.panels().allPanelsHidden();
    s.showReviewProgress = ReviewMeter::isShown(b.defaults());
    s.undoTitle = b.undoHistory().undoTitle();
    s.redoTitle = b.undoHistory().redoTitle();
    s.isTransferring = b.isTransferring();
    s.autoAdvance = b.autoAdvance();
    s.filter = b.filter();
    s.minRating = b.minRating();
    s.sortOrder = b.sortOrder();
    s.sortReversed = b.sortReversed();
    s.fullScreen = b.isFullScreenOpen();
    s.escQuits = Prefs::escQuits(b.defaults());
    return s;
}

CommandState countsState(const CommandState &state, const Browser &browser)
{
    CommandState s = state;
    // Each FlagFilter's count goes in its slot of filterCounts, and minimum ratings 0 through 5
    // fill all six slots of minRatingCounts.
    for (FlagFilter f : kAllFlagFilters)
        s.filterCounts[int(f)] = browser.count(f);
    for (int m = 0; m <= 5; ++m)
        s.minRatingCounts[m] = browser.countWithMinimumRating(m);
    return s;
}

CommandState cloudState(const CommandState &state, const Browser &browser)
{
    CommandState s = state;
    // With no folder open, CloudFiles is not asked about an empty path and cloudFolder stays
    // false.
    s.cloudFolder = !browser.folder().isEmpty() && CloudFiles::provider(browser.folder()).has_value();
    s.cloudOnlyCount = browser.cloud().cloudOnlyCount();
    s.allPhotoCount = int(browser.allPhotos().size());
    return s;
}

CommandState menuState(const CommandState &state, const Browser &browser, const EditorStore &editors)
{
    // The menus' state holds the counts and the editors' names but not the cloud counts.
    CommandState s = countsState(state, browser);
    s.editorNames = editorNames(editors);
    return s;
}

QStringList editorNames(const EditorStore &editors)
{
    QStringList names;
    for (const ExternalEditor &editor : editors.editors())
        names.append(editor.name);
    return names;
}

bool isShown(CommandId id, const CommandState &state)
{
    // An unbuilt command can still be shown; isEnabled() is what greys it out.
    return command(id).isShown(state);
}

bool isEnabled(CommandId id, const CommandState &state)
{
    // isBuilt() comes first, so an unbuilt command is disabled whatever its rule says.
    return isBuilt(id) && command(id).isEnabled(state);
}

bool isKeyEnabled(CommandId id, const CommandState &state)
{
    return isBuilt(id) && command(id).isKeyEnabled(state);
}

bool isChecked(CommandId id, const CommandState &state, int arg)
{
    const Command &c = command(id);
    // A command without a checked rule is never checked.
    return c.checked && c.checked(state, arg);
}

QString title(CommandId id, const CommandState &state, int arg)
{
    const Command &c = command(id);
    const QString title = c.title(state, arg);
    // A hinted command gets its key hint only outside a context menu; bareTitle() never adds one.
    if (!c.hinted || inContextMenu(state))
        return title;
    return title + QStringLiteral("  ") + keyHint(id, arg);
}

QKeySequence shortcut(CommandId id, const CommandState &state, int arg)
{
    const Command &c = command(id);
    // An argument's shortcut is served on every surface, the plain shortcut only in the menu bar.
    if (c.argShortcut)
        return c.argShortcut(arg);
    return inContextMenu(state) ? QKeySequence() : c.shortcut;
}

QKeySequence hintKey(CommandId id, int arg)
{
    const Command &c = command(id);
    // An argument key matching arg wins; after that, the first router key; if there is none, the
    // menu shortcut.
    for (const KeyBinding &binding : c.argKeys) {
        if (binding.arg == arg)
            return binding.key;
    }
    return c.keys.isEmpty() ? c.shortcut : c.keys.first();
}

QString keyHint(CommandId id, int arg)
{
    QString keys = keyText(hintKey(id, arg));
    // hintAlso adds a second command's key at argument 0, as in "(X or Y)".
    if (const std::optional<CommandId> also = command(id).hintAlso)
        keys += QStringLiteral(" or ") + keyText(hintKey(*also));
    return QLatin1Char('(') + keys + QLatin1Char(')');
}

QString flagKeyHint(Flag flag)
{
    switch (flag) {
    case Flag::pick:
        return keyHint(CommandId::pick);
    case Flag::reject:
        return keyHint(CommandId::reject);
    case Flag::none:
        break;
    }
    // Flag::none has no command and gets an empty hint.
    return {};
}

std::optional<KeyBinding> commandForKey(const QKeySequence &key, const CommandState &state)
{
    // The first binding whose key rule holds wins, in table order; a key bound to two commands
    // reaches the later one only while the earlier one's rule fails, or while it is not built.
    for (const KeyBinding &binding : routerKeys()) {
        if (binding.key == key && isKeyEnabled(binding.id, state))
            return binding;
    }
    return std::nullopt;
}

std::optional<MenuKey> commandForShortcut(const QKeySequence &key, const CommandState &state, bool applicationOnly)
{
    if (key.isEmpty())
        return std::nullopt;
    for (const Command &c : all()) {
        // With applicationOnly, main-window commands never take the key, even when shown and
        // enabled.
        if (applicationOnly && c.scope != Scope::application)
            continue;
        if (!isBuilt(c.id) || !c.isShown(state) || !c.isEnabled(state))
            continue;
        if (!c.argShortcut) {
            if (c.shortcut == key)
                return MenuKey{c.id, 0};
            continue;
        }
        // Editor rows are tried by position in state.editorNames, so a state without names, which
        // menuState() did not fill, lets no editor row take a key.
        for (int arg = 0; arg < state.editorNames.size(); ++arg) {
            if (c.argShortcut(arg) == key)
                return MenuKey{c.id, arg};
        }
    }
    return std::nullopt;
}

QList<KeyBinding> routerKeys()
{
    // Built from all() on the first call and returned by value afterwards; the table never changes
    // while the process runs.
    static const QList<KeyBinding> bindings = [] {
        QList<KeyBinding> list;
        for (const Command &c : all())
            list.append(c.routerKeys());
        return list;
    }();
    return bindings;
}

bool reachesAmongFolderTiles(const QKeySequence &key)
{
    // Only commands marked folderTileKey count, and each one's router keys are rebuilt on every
    // call.
    return std::any_of(all().begin(), all().end(), [&key](const Command &c) {
        if (!c.folderTileKey)
            return false;
        const QList<KeyBinding> keys = c.routerKeys();
        return std::any_of(keys.begin(), keys.end(), [&key](const KeyBinding &binding) {
            return binding.key == key;
        });
    });
}

bool isCheckable(CommandId id)
{
    return command(id).isCheckable();
}

Scope scope(CommandId id)
{
    return command(id).scope;
}

QString bareTitle(CommandId id, const CommandState &state, int arg)
{
    // The rule's own text, without the key hint of title() and without menuText()'s escaping.
    return command(id).title(state, arg);
}

} // namespace CommandSet

} // namespace quorl
