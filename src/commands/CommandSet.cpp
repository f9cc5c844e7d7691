#include "commands/CommandSet.h"

#include "chrome/Prefs.h"
#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "model/Browser.h"
#include "model/FolderTiles.h"
#include "model/Panels.h"
#include "model/ReviewMeter.h"
#include "model/UndoHistory.h"
#include "model/ZoomState.h"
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

constexpr Id kLastId = Id::traySettings;

QList<Command> makeCommands()
{
    QList<Command> list;
    CommandTable::addBrowserCommands(list);
    CommandTable::addFileCommands(list);
    CommandTable::addShellCommands(list);
    for (Command &c : list) {
        if (!c.enabled)
            c.enabled = CommandTable::always;
    }
    std::sort(list.begin(), list.end(), [](const Command &a, const Command &b) {
        return int(a.id) < int(b.id);
    });
    return list;
}

// A context menu's rows name no key hint: the menu bar's do.
bool inContextMenu(const CommandState &state)
{
    return state.target.kind != MenuTarget::Kind::none;
}

} // namespace

QList<CommandId> allCommandIds()
{
    QList<CommandId> ids;
    for (int i = 0; i <= int(kLastId); ++i)
        ids.append(CommandId(i));
    return ids;
}

QString toString(CommandId id)
{
    static const char *const names[] = {"rate0",
        "rate1",
        "rate2",
        "rate3",
        "rate4",
        "rate5",
        "pick",
        "reject",
        "unflag",
        "rotateRight",
        "rotateLeft",
        "copyPhoto",
        "moveLeft",
        "moveRight",
        "moveUp",
        "moveDown",
        "extendLeft",
        "extendRight",
        "extendUp",
        "extendDown",
        "folderFocusLeft",
        "folderFocusRight",
        "folderFocusUp",
        "folderFocusDown",
        "folderExtendLeft",
        "folderExtendRight",
        "folderExtendUp",
        "folderExtendDown",
        "selectAll",
        "deselect",
        "deselectAll",
        "selectAllFolders",
        "clearFolderSelection",
        "openSelection",
        "spaceBar",
        "escape",
        "nextPhoto",
        "previousPhoto",
        "grid",
        "loupe",
        "compare",
        "fullScreen",
        "actualSize",
        "toggleInfo",
        "toggleClipping",
        "toggleSidebar",
        "toggleFilmstrip",
        "toggleAllPanels",
        "toggleReviewProgress",
        "zoomIn",
        "zoomOut",
        "zoomToFit",
        "windowFullScreen",
        "enclosingFolder",
        "toggleFavorite",
        "addFavorite",
        "refresh",
        "openFolder",
        "importPhotos",
        "newFolder",
        "moveFolderToTrash",
        "trashSelectedFolders",
        "renameSelectedFolder",
        "moveToTrash",
        "renamePhoto",
        "undo",
        "redo",
        "cutText",
        "copyText",
        "pasteText",
        "selectAllText",
        "about",
        "checkForUpdates",
        "settings",
        "closeWindow",
        "quit",
        "openInLoupe",
        "compareThese",
        "compareWithSelected",
        "fullScreenPhoto",
        "setDesktopPicture",
        "toggleAutoAdvance",
        "showFilter",
        "minimumRating",
        "sortBy",
        "reverseSortOrder",
        "openWithEditor",
        "configureEditors",
        "showInFileManager",
        "downloadPhotos",
        "freeUpSpace",
        "copyTo",
        "moveTo",
        "copySelectedTo",
        "moveSelectedTo",
        "copyPicksTo",
        "movePicksTo",
        "trashRejects",
        "openFolderItem",
        "newFolderInside",
        "renameFolder",
        "trashFolder",
        "refreshSubfolders",
        "importFromCard",
        "showImportProgress",
        "showProgress",
        "importFromFolder",
        "openMainWindow",
        "traySettings"};
    static_assert(std::size(names) == std::size_t(kLastId) + 1, "a name for every command");
    return QString::fromLatin1(names[int(id)]);
}

QString menuText(const QString &title)
{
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
    QString name = QKeySequence(combination.key()).toString(QKeySequence::PortableText);
    if (name == QLatin1String("Del"))
        name = QStringLiteral("Delete");
    parts << name;
    return parts.join(QLatin1Char('+'));
}

bool Command::isShown(const CommandState &state) const
{
    return !shown || shown(state);
}

bool Command::isEnabled(const CommandState &state) const
{
    return enabled(state);
}

bool Command::isKeyEnabled(const CommandState &state) const
{
    return keyEnabled ? keyEnabled(state) : enabled(state);
}

namespace CommandSet
{

const QList<Command> &all()
{
    static const QList<Command> commands = makeCommands();
    return commands;
}

const Command &command(CommandId id)
{
    const Command &c = all().at(int(id));
    Q_ASSERT(c.id == id);
    return c;
}

bool isBuilt(CommandId id)
{
    return std::find(kNotBuiltYet.begin(), kNotBuiltYet.end(), id) == kNotBuiltYet.end();
}

CommandState snapshot(const Browser &b)
{
    CommandState s;
    s.hasFolder = !b.folder().isEmpty();
    s.hasParentFolder = !b.parentFolder().isEmpty();
    s.folderIsFavorite = s.hasFolder && b.isFavorite(b.folder());
    s.mode = b.mode();
    s.photoCount = int(b.photos().size());
    s.hasCurrent = !b.current().isEmpty();
    s.pickedCount = int(b.picked().size());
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

CommandState menuState(const CommandState &state, const Browser &browser, const EditorStore &editors)
{
    CommandState s = state;
    for (FlagFilter f : kAllFlagFilters)
        s.filterCounts[int(f)] = browser.count(f);
    for (int m = 0; m <= 5; ++m)
        s.minRatingCounts[m] = browser.countWithMinimumRating(m);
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
    return command(id).isShown(state);
}

bool isEnabled(CommandId id, const CommandState &state)
{
    return isBuilt(id) && command(id).isEnabled(state);
}

bool isKeyEnabled(CommandId id, const CommandState &state)
{
    return isBuilt(id) && command(id).isKeyEnabled(state);
}

bool isChecked(CommandId id, const CommandState &state, int arg)
{
    const Command &c = command(id);
    return c.checked && c.checked(state, arg);
}

QString title(CommandId id, const CommandState &state, int arg)
{
    const Command &c = command(id);
    const QString title = c.title(state, arg);
    if (!c.hinted || inContextMenu(state))
        return title;
    return title + QStringLiteral("  ") + keyHint(id);
}

QKeySequence shortcut(CommandId id, const CommandState &state, int arg)
{
    const Command &c = command(id);
    if (c.argShortcut)
        return c.argShortcut(arg);
    return inContextMenu(state) ? QKeySequence() : c.shortcut;
}

QKeySequence hintKey(CommandId id)
{
    const Command &c = command(id);
    return c.keys.isEmpty() ? c.shortcut : c.keys.first();
}

QString keyHint(CommandId id)
{
    QString keys = keyText(hintKey(id));
    if (const std::optional<CommandId> also = command(id).hintAlso)
        keys += QStringLiteral(" or ") + keyText(hintKey(*also));
    return QLatin1Char('(') + keys + QLatin1Char(')');
}

std::optional<CommandId> commandForKey(const QKeySequence &key, const CommandState &state)
{
    for (const Command &c : all()) {
        if (c.keys.contains(key) && isKeyEnabled(c.id, state))
            return c.id;
    }
    return std::nullopt;
}

bool reachesAmongFolderTiles(const QKeySequence &key)
{
    return std::any_of(all().begin(), all().end(), [&key](const Command &c) {
        return c.folderTileKey && c.keys.contains(key);
    });
}

void perform(CommandId id, AppContext &host, const CommandState &state, Trigger trigger, int arg)
{
    const Command &c = command(id);
    if (trigger == Trigger::key && c.keyPerform)
        c.keyPerform(host, state);
    else
        c.perform(host, state, arg);
}

} // namespace CommandSet

} // namespace quorl
