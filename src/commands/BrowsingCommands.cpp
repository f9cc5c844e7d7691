/*
 * Builds the browsing part of the command table: arrow selection and navigation, select and
 * deselect keys, the open folder and favourites, the folder menus' open and refresh rows, and the
 * filter, rating and sort choices. Each entry pairs a Command declaration with a perform lambda.
 * The declaration's title, enabled, key and checked rules read the state S, and the perform acts
 * on the BrowsingServices it is handed. Helpers turn an int argument into a Navigation::Direction,
 * its name and its four arrow bindings, so one declaration serves all four arrows.
 * browsingCommands appends the three groups in turn and returns the list.
 */
#include "commands/BrowsingCommands.h"

#include "browserstate/Browser.h"
#include "browserstate/ChoiceTitles.h"
#include "browserstate/FolderTiles.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "library/FolderTree.h"
#include "platform/Counts.h"

#include <iterator>

namespace quorl::CommandTable
{

namespace
{

using Commands = Declarations<BrowsingServices>;

// A picker row's count after its title: " (3)" in the menu bar, "  (3)" in the Filter & Sort menu.
QString countText(const S &s, int count)
{
    return (s.filterSortMenu ? QStringLiteral("  (") : QStringLiteral(" (")) + Counts::number(count) + QLatin1Char(')');
}

// The arrows' commands: a direction is the argument, as Navigation::Direction.
std::optional<Navigation::Direction> direction(int arg)
{
    // Valid arguments run from 0 to the value of down. Anything else, such as -1 or 4, gives
    // nullopt, and every arrow perform below then returns without acting.
    if (arg < 0 || arg > int(Navigation::Direction::down))
        return std::nullopt;
    return Navigation::Direction(arg);
}

// "Left", "Right", "Up", "Down".
QString directionName(int arg)
{
    static const char *const names[] = {"Left", "Right", "Up", "Down"};
    // The names are indexed by the argument itself, so their order must follow the enum's values.
    // For example, arg 2 gives "Up", so the move title reads "Move Up". An argument that
    // direction() rejects gives an empty name and a title of just "Move ".
    return direction(arg) ? QLatin1String(names[arg]) : QString();
}

// The arrow of each direction, with the modifiers given, reaching the command with that direction.
QList<CommandSet::KeyBinding> arrowKeys(Id id, Qt::KeyboardModifiers modifiers)
{
    static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    QList<CommandSet::KeyBinding> keys;
    // Each binding carries int(d) as its argument, which the router hands back to perform as d.
    // For example, Shift+Left becomes {Shift+Left, extend, 0}. The arrows table is indexed the
    // same way, so its order must match the enum.
    for (const Navigation::Direction d : {Navigation::Direction::left,
             Navigation::Direction::right,
             Navigation::Direction::up,
             Navigation::Direction::down})
        keys.append({QKeySequence(modifiers | arrows[int(d)]), id, int(d)});
    return keys;
}

void addSelection(Commands &list)
{
    // Shared by the two folder-tile arrow commands below; openSelection uses the same state test
    // for its title and perform.
    const auto folderKeys = [](const S &s) {
        return s.folderKeys();
    };
    // The plain arrows are bound both here and to folderFocus. Their enabled rules, photoKeys here
    // and folderKeys there, decide which command a given state lets through.
    list.append({.command = {.id = Id::move,
                     .title =
                         [](const S &, int d) {
                             return QStringLiteral("Move ") + directionName(d);
                         },
                     .argKeys = arrowKeys(Id::move, Qt::NoModifier),
                     .enabled = photoKeys},
        .perform = [](const BrowsingServices &h, const S &s, int d) {
            const auto dir = direction(d);
            if (!dir)
                return;
            // The up arrow leaves the first photo row for the folder tiles above it.
            if (*dir == Navigation::Direction::up && !s.fullScreen && h.navigation.moveUpIntoFolders())
                return;
            // Reached in full screen, for every direction but up, and when moveUpIntoFolders
            // returns false.
            h.navigation.move(*dir);
        }});
    list.append({.command = {.id = Id::extend,
                     .title =
                         [](const S &, int d) {
                             return QStringLiteral("Extend Selection ") + directionName(d);
                         },
                     .argKeys = arrowKeys(Id::extend, Qt::ShiftModifier),
                     .enabled = photoKeys},
        .perform = [](const BrowsingServices &h, const S &, int d) {
            if (const auto dir = direction(d))
                h.navigation.extendSelection(*dir);
        }});
    list.append({.command = {.id = Id::folderFocus,
                     .title =
                         [](const S &, int d) {
                             return QStringLiteral("Folder ") + directionName(d);
                         },
                     .argKeys = arrowKeys(Id::folderFocus, Qt::NoModifier),
                     .folderTileKey = true,
                     .enabled = folderKeys},
        .perform = [](const BrowsingServices &h, const S &, int d) {
            if (const auto dir = direction(d))
                h.navigation.moveFolderFocus(*dir, false);
        }});
    list.append({.command = {.id = Id::folderExtend,
                     .title =
                         [](const S &, int d) {
                             return QStringLiteral("Extend Folder Selection ") + directionName(d);
                         },
                     .argKeys = arrowKeys(Id::folderExtend, Qt::ShiftModifier),
                     .folderTileKey = true,
                     .enabled = folderKeys},
        .perform = [](const BrowsingServices &h, const S &, int d) {
            if (const auto dir = direction(d))
                h.navigation.moveFolderFocus(*dir, true);
        }});

    // The select and deselect keys work only in the grid outside full screen, whatever the menu
    // items allow.
    const auto gridKeys = [](const S &s) {
        return s.mode == ViewMode::grid && !s.fullScreen;
    };
    // The menu item needs at least two photos in the grid, but the key needs only one. Ctrl+A is
    // also bound to selectAllFolders. This key rule requires !folderContext() and that one
    // requires folderContext(), so the two never both take the key in one state.
    list.append({.command = {.id = Id::selectAll,
                     .title = titled("Select All Photos"),
                     .keys = {QKeySequence(Qt::CTRL | Qt::Key_A)},
                     .hinted = true,
                     .enabled =
                         [](const S &s) {
                             return s.photoCount >= 2 && s.mode == ViewMode::grid;
                         },
                     .keyEnabled =
                         [gridKeys](const S &s) {
                             return gridKeys(s) && !s.folderContext() && s.photoCount > 0;
                         }},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.navigation.selectAll();
        }});
    // The menu item needs two or more picked photos, while the key needs a multi-selection.
    // hintAlso adds deselectAll's Ctrl+Shift+A to this row's hint. Both commands perform the same
    // deselectAll.
    list.append({.command = {.id = Id::deselect,
                     .title = titled("Deselect"),
                     .keys = {QKeySequence(Qt::CTRL | Qt::Key_D)},
                     .hinted = true,
                     .hintAlso = Id::deselectAll,
                     .enabled =
                         [](const S &s) {
                             return s.pickedCount >= 2;
                         },
                     .keyEnabled =
                         [gridKeys](const S &s) {
                             return gridKeys(s) && s.hasMultipleSelected;
                         }},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.navigation.deselectAll();
        }});
    // Shares Ctrl+Shift+A with clearFolderSelection. The opposite folderContext() tests keep the
    // two rules from holding at once, as with Ctrl+A above.
    list.append({.command = {.id = Id::deselectAll,
                     .title = titled("Deselect All"),
                     .keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
                     .enabled =
                         [gridKeys](const S &s) {
                             return gridKeys(s) && !s.folderContext() && s.photoCount > 0;
                         }},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.navigation.deselectAll();
        }});
    list.append({.command = {.id = Id::selectAllFolders,
                     .title = titled("Select All Folders"),
                     .keys = {QKeySequence(Qt::CTRL | Qt::Key_A)},
                     .enabled =
                         [gridKeys](const S &s) {
                             return gridKeys(s) && s.folderContext();
                         }},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.navigation.selectAllFolders();
        }});
    list.append({.command = {.id = Id::clearFolderSelection,
                     .title = titled("Deselect Folders"),
                     .keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
                     .enabled =
                         [gridKeys](const S &s) {
                             return gridKeys(s) && s.folderContext();
                         }},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.browser.folderTiles().clearFolderSelection();
        }});
    // With folder keys, Return opens a folder. Otherwise it needs a current photo in the grid
    // outside full screen.
    list.append({.command = {.id = Id::openSelection,
                     .title =
                         [](const S &s, int) {
                             return s.folderKeys() ? fixed("Open Folder") : fixed("Open in Loupe");
                         },
                     .keys = {QKeySequence(Qt::Key_Return)},
                     .folderTileKey = true,
                     .enabled =
                         [](const S &s) {
                             return s.folderKeys() || (s.mode == ViewMode::grid && s.hasCurrent && !s.fullScreen);
                         }},
        .perform = [](const BrowsingServices &h, const S &s, int) {
            Browser &b = h.browser;
            // The enabled rule has already required grid mode and a current photo, so switching
            // the mode to loupe is all that is needed to show it.
            if (!s.folderKeys()) {
                b.setMode(ViewMode::loupe);
                return;
            }
            // The focused tile comes first; without one, the first selected folder is used.
            // value(0) on an empty selection gives an empty string, and then nothing is opened.
            QString folder = b.folderTiles().folderFocus();
            if (folder.isEmpty())
                folder = b.folderTiles().selectedFolders().value(0);
            if (!folder.isEmpty())
                h.opener.goTo(folder);
        }});
    // Ctrl+Right and Ctrl+Left are menu-bar shortcuts, separate from the plain arrows above. They
    // stay enabled in every state, including full screen.
    list.append({.command = {.id = Id::nextPhoto,
                     .title = titled("Next Photo"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Right),
                     .enabled = always},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.navigation.next();
        }});
    list.append({.command = {.id = Id::previousPhoto,
                     .title = titled("Previous Photo"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Left),
                     .enabled = always},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.navigation.previous();
        }});
}

void addFolders(Commands &list)
{
    list.append({.command = {.id = Id::enclosingFolder,
                     .title = titled("Enclosing Folder"),
                     .shortcut = QKeySequence(Qt::ALT | Qt::Key_Up),
                     .enabled =
                         [](const S &s) {
                             return s.hasParentFolder;
                         }},
        .perform = [](const BrowsingServices &h, const S &, int) {
            const QString parent = h.browser.parentFolder();
            // hasParentFolder only enables the row. The parent is read again at the click, and an
            // empty answer ends the command.
            if (parent.isEmpty())
                return;
            // Looked at and read on workers like any folder gone to; the grid shows it once it is read.
            h.opener.goTo(parent);
        }});
    list.append({.command = {.id = Id::toggleFavorite,
                     .title =
                         [](const S &s, int) {
                             // A folder menu describes the folder it was opened on. The menu bar
                             // describes the open folder, and with no folder open it offers "Add
                             // to Favorites" while the row stays disabled.
                             const bool favorite =
                                 onFolder(s) ? s.target.isFavorite : s.hasFolder && s.folderIsFavorite;
                             return favorite ? fixed("Remove from Favorites") : fixed("Add to Favorites");
                         },
                     .shortcut = QKeySequence(Qt::CTRL | Qt::META | Qt::Key_T),
                     .enabled =
                         [](const S &s) {
                             return onFolder(s) || s.hasFolder;
                         }},
        .perform = [](const BrowsingServices &h, const S &s, int) {
            Browser &b = h.browser;
            // A folder menu does what its title said when it opened; adding tests again, so that a folder
            // that became a favourite meanwhile is not added twice.
            if (onFolder(s)) {
                if (s.target.isFavorite)
                    h.favorites.removeFavorite(s.target.item);
                else
                    h.favorites.addFavorite(s.target.item);
                return;
            }
            const QString folder = b.folder();
            // With no folder open, there is nothing to add or remove.
            if (folder.isEmpty())
                return;
            // Asked again at the click: the list may have changed since the title was drawn.
            if (b.isFavorite(folder))
                h.favorites.removeFavorite(folder);
            else
                h.favorites.addFavorite(folder);
        }});
    // Enabled in every state; the choice of folder is left to chooseFavorite.
    list.append({.command = {.id = Id::addFavorite, .title = titled("Add Favorite…"), .enabled = always},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.favorites.chooseFavorite();
        }});
    // Disabled while no folder is open; the reload itself belongs to the loader.
    list.append({.command = {.id = Id::refresh,
                     .title = titled("Refresh"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_R),
                     .enabled = hasFolder},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.loader.reload();
        }});
    // The only command here whose scope is widened from the default mainWindow to application.
    list.append({.command = {.id = Id::openFolder,
                     .title = titled("Open…"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
                     .scope = Scope::application,
                     .enabled = always},
        .perform = [](const BrowsingServices &h, const S &, int) {
            h.opener.chooseFolder();
        }});
    list.append({.command = {.id = Id::openFolderItem,
                     .title = titled("Open"),
                     .shown =
                         [](const S &s) {
                             // Shown only on a folder tile's menu, while refreshSubfolders is
                             // shown only on a sidebar row's. A folder menu therefore carries one
                             // of the two rows, never both.
                             return s.target.kind == MenuTarget::Kind::folderTile;
                         },
                     .enabled = onFolder},
        .perform = [](const BrowsingServices &h, const S &s, int) {
            h.opener.goTo(s.target.item);
        }});
    list.append({.command = {.id = Id::refreshSubfolders,
                     .title = titled("Refresh Subfolders"),
                     .shown =
                         [](const S &s) {
                             return s.target.kind == MenuTarget::Kind::sidebarRow;
                         },
                     .enabled = onFolder},
        .perform = [](const BrowsingServices &h, const S &s, int) {
            // The target's item names the node in the folder tree. Children, cloud state and count
            // are each loaded with true, and then the node's existence is checked again.
            FolderNode *node = h.folderTree.node(s.target.item);
            node->loadChildren(true);
            node->loadCloudState(true);
            node->loadCount(true);
            node->refreshExists();
        }});
}

// The browser's choices the Photo menu and the toolbar's Filter & Sort menu offer.
void addChoices(Commands &list)
{
    list.append({.command = {.id = Id::showFilter,
                     .title =
                         [](const S &s, int filter) {
                             // The count is read only when the argument indexes filterCounts, and
                             // any other argument counts as 0. For example, filter 2 with
                             // filterCounts[2] equal to 7 gives the filter's title followed by "
                             // (7)", or "  (7)" in the Filter & Sort menu.
                             const int count =
                                 filter >= 0 && filter < int(std::size(s.filterCounts)) ? s.filterCounts[filter] : 0;
                             return filterTitle(FlagFilter(filter)) + countText(s, count);
                         },
                     .enabled = always,
                     .checked =
                         [](const S &s, int filter) {
                             // Only the row whose argument equals the current filter carries the
                             // check, so the rows act as one radio group.
                             return s.filter == FlagFilter(filter);
                         }},
        .perform = [](const BrowsingServices &h, const S &, int filter) {
            h.browser.setFilter(FlagFilter(filter));
        }});
    list.append({.command = {.id = Id::minimumRating,
                     .title =
                         [](const S &s, int minimum) {
                             // Follows the same bounds rule as the filter counts. A minimum
                             // outside minRatingCounts shows a count of 0 rather than reading past
                             // the array.
                             const int count = minimum >= 0 && minimum < int(std::size(s.minRatingCounts))
                                 ? s.minRatingCounts[minimum]
                                 : 0;
                             return minimumRatingText(minimum) + countText(s, count);
                         },
                     .enabled = always,
                     .checked =
                         [](const S &s, int minimum) {
                             // The argument is compared with minRating directly, so the checked
                             // row is the one whose value equals the browser's minimum.
                             return s.minRating == minimum;
                         }},
        .perform = [](const BrowsingServices &h, const S &, int minimum) {
            h.browser.setMinRating(minimum);
        }});
    list.append({.command = {.id = Id::sortBy,
                     .title =
                         [](const S &, int sort) {
                             // Sort rows carry no count, since an order does not change how many
                             // photos are shown.
                             return sortTitle(PhotoSort(sort));
                         },
                     .enabled = always,
                     .checked =
                         [](const S &s, int sort) {
                             return s.sortOrder == PhotoSort(sort);
                         }},
        .perform = [](const BrowsingServices &h, const S &, int sort) {
            h.browser.setSortOrder(PhotoSort(sort));
        }});
    list.append({.command = {.id = Id::reverseSortOrder,
                     .title = titled("Reverse Order"),
                     .enabled = always,
                     .checked =
                         [](const S &s, int) {
                             return s.sortReversed;
                         }},
        .perform = [](const BrowsingServices &h, const S &, int) {
            // The new value is taken from the browser at the click, not from s.sortReversed, so
            // the toggle flips whatever the order currently is.
            h.browser.setSortReversed(!h.browser.sortReversed());
        }});
}

} // namespace

// Each id appended here must be declared once across all the modules. The table's check stops the
// process if a command is missing or declared twice.
Declarations<BrowsingServices> browsingCommands()
{
    Commands list;
    addSelection(list);
    addFolders(list);
    addChoices(list);
    return list;
}

} // namespace quorl::CommandTable
