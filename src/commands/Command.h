#pragma once

// The user commands by id, and the state their titles and rules read. Each command is declared once in the
// table (CommandTable.h): its title, the keys that reach it, where those keys work, when it is shown, enabled
// and checked, and what it does. The key router, the menu bar, the context menus, the toolbar and the tray all
// show and run commands from that one table through CommandSet, so a rule changed there changes every surface
// at once.

#include "browserstate/BrowserTypes.h"
#include "shell/Shell.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorl
{

// Every command id with its name, written once: the enum, toString() and the table's check at start-up
// (CommandSet::tableFaults) all expand this list.
#define QUORL_COMMAND_IDS(X)                                                                                           \
    /* Culling */                                                                                                      \
    X(rate) /* arg: the rating, 0 to 5 */                                                                              \
    X(pick)                                                                                                            \
    X(reject)                                                                                                          \
    X(unflag)                                                                                                          \
    X(rotateRight)                                                                                                     \
    X(rotateLeft)                                                                                                      \
    X(copyPhoto)                                                                                                       \
    /* Selection and navigation */                                                                                     \
    X(move) /* arg: the direction, as Navigation::Direction */                                                         \
    X(extend)                                                                                                          \
    X(folderFocus)                                                                                                     \
    X(folderExtend)                                                                                                    \
    X(selectAll)                                                                                                       \
    X(deselect) /* Ctrl+D: ends a multi-selection */                                                                   \
    X(deselectAll) /* Ctrl+Shift+A */                                                                                  \
    X(selectAllFolders)                                                                                                \
    X(clearFolderSelection)                                                                                            \
    X(openSelection) /* Return: the focused folder tile, or the current photo in the loupe */                          \
    X(spaceBar) /* the loupe, the grid or, in full screen, the next photo */                                           \
    X(escape) /* the Esc cascade */                                                                                    \
    X(nextPhoto)                                                                                                       \
    X(previousPhoto)                                                                                                   \
    /* Views and panels */                                                                                             \
    X(grid)                                                                                                            \
    X(loupe)                                                                                                           \
    X(compare)                                                                                                         \
    X(fullScreen) /* the full-screen photo viewer */                                                                   \
    X(actualSize)                                                                                                      \
    X(toggleInfo)                                                                                                      \
    X(toggleClipping)                                                                                                  \
    X(toggleSidebar)                                                                                                   \
    X(toggleFilmstrip)                                                                                                 \
    X(toggleAllPanels)                                                                                                 \
    X(toggleReviewProgress)                                                                                            \
    X(zoomIn)                                                                                                          \
    X(zoomOut)                                                                                                         \
    X(zoomToFit)                                                                                                       \
    X(windowFullScreen) /* the main window's own full-screen state */                                                  \
    /* Folders and favourites */                                                                                       \
    X(enclosingFolder)                                                                                                 \
    X(toggleFavorite) /* the open folder, or the folder a folder menu was opened on */                                 \
    X(addFavorite)                                                                                                     \
    X(refresh)                                                                                                         \
    X(openFolder)                                                                                                      \
    X(importPhotos)                                                                                                    \
    X(newFolder)                                                                                                       \
    X(moveFolderToTrash) /* the open folder */                                                                         \
    X(trashSelectedFolders)                                                                                            \
    X(renameSelectedFolder)                                                                                            \
    X(moveToTrash)                                                                                                     \
    X(renamePhoto)                                                                                                     \
    /* Application */                                                                                                  \
    X(undo)                                                                                                            \
    X(redo)                                                                                                            \
    X(cutText) /* the standard editing group, acting on the focused text field */                                      \
    X(copyText)                                                                                                        \
    X(pasteText)                                                                                                       \
    X(selectAllText)                                                                                                   \
    X(about)                                                                                                           \
    X(checkForUpdates)                                                                                                 \
    X(settings)                                                                                                        \
    X(closeWindow) /* the active window, whichever of Quorl's it is */                                                 \
    X(quit)                                                                                                            \
    /* The photo's own rows of the Photo and Image menus and of its context menu */                                    \
    X(openInLoupe) /* the clicked photo, from the grid */                                                              \
    X(compareThese) /* the two photos of the multi-selection */                                                        \
    X(compareWithSelected) /* the clicked photo with the current one */                                                \
    X(fullScreenPhoto) /* full screen on the clicked photo */                                                          \
    X(setDesktopPicture)                                                                                               \
    X(toggleAutoAdvance)                                                                                               \
    X(showFilter) /* arg: the FlagFilter */                                                                            \
    X(minimumRating) /* arg: the minimum, 0 to 5 */                                                                    \
    X(sortBy) /* arg: the PhotoSort */                                                                                 \
    X(reverseSortOrder)                                                                                                \
    X(openWithEditor) /* arg: the editor's position in the list */                                                     \
    X(configureEditors)                                                                                                \
    X(showInFileManager) /* the photos, or the folder a folder menu was opened on */                                   \
    X(downloadPhotos)                                                                                                  \
    X(freeUpSpace)                                                                                                     \
    X(copyTo) /* the clicked photo's targets */                                                                        \
    X(moveTo)                                                                                                          \
    X(copySelectedTo) /* the selected photos */                                                                        \
    X(moveSelectedTo)                                                                                                  \
    X(copyPicksTo)                                                                                                     \
    X(movePicksTo)                                                                                                     \
    X(trashRejects)                                                                                                    \
    /* The toolbar's cloud status menu: the open folder's photos */                                                    \
    X(downloadAll)                                                                                                     \
    X(downloadSelected)                                                                                                \
    X(freeUpSpaceForAll)                                                                                               \
    /* The send panel's buttons: the photos of its scope to its chosen destination */                                  \
    X(sendCopy)                                                                                                        \
    X(sendMove)                                                                                                        \
    X(sendExport)                                                                                                      \
    /* The rows of a folder tile's and a sidebar folder's menus */                                                     \
    X(openFolderItem)                                                                                                  \
    X(newFolderInside)                                                                                                 \
    X(renameFolder)                                                                                                    \
    X(trashFolder)                                                                                                     \
    X(refreshSubfolders)                                                                                               \
    /* The tray's menu */                                                                                              \
    X(importFromCard) /* arg: the card's position in the list of cards */                                              \
    X(showImportProgress)                                                                                              \
    X(showProgress)                                                                                                    \
    X(importFromFolder)                                                                                                \
    X(openMainWindow)                                                                                                  \
    X(traySettings)

enum class CommandId {
#define QUORL_COMMAND_ENUM(name) name,
    QUORL_COMMAND_IDS(QUORL_COMMAND_ENUM)
#undef QUORL_COMMAND_ENUM
};

#define QUORL_COMMAND_ONE(name) +1
inline constexpr int kCommandCount = 0 QUORL_COMMAND_IDS(QUORL_COMMAND_ONE);
#undef QUORL_COMMAND_ONE

// Every id, in declaration order.
QList<CommandId> allCommandIds();

// "rate", "folderFocus", "pick": the id's own name, for traces and test tables.
QString toString(CommandId id);
// The same with the argument of the commands whose keys give one: "rate3", "folderFocusLeft", "pick".
QString toString(CommandId id, int arg);

// Where a command's key equivalent works: only in the main window and the full-screen viewer, which stands in
// front of it, or in every window of Quorl, as quitting, undoing, opening a folder or the settings do.
enum class Scope { mainWindow, application };

// What a context menu was opened on, read when it opened. The menu bar, the keys, the buttons and the tray
// have none: their commands act on the browser's own action targets.
struct MenuTarget {
    // folderPath: the toolbar's path menu; sendPanel: the send panel, whose photos and destination it chose
    enum class Kind { none, photo, folderTile, sidebarRow, folderPath, sendPanel };

    Kind kind = Kind::none;
    QString item; // the clicked photo or folder
    QStringList items; // what the rows act on: the clicked photo's targets, or the folders a tile's trash takes
    // A photo's:
    bool offersOpen = false; // the host opens it in the loupe (the grid)
    bool cloudFolder = false; // the open folder lies in cloud storage
    bool anyCloudOnly = false; // a target is online-only
    bool anyLocal = false; // a target is not online-only
    // A folder's; the send panel's: its destination (item; empty for one a folder panel asks for) takes
    // photos now.
    bool exists = true;
    bool fixedTitle = false; // a location of the sidebar, which is neither renamed nor trashed
    bool isFavorite = false;
    // The send panel's: what its messages call the photos, "photo" or "pick".
    QString noun;

    bool isPhoto() const { return kind == Kind::photo; }

    bool isFolder() const { return kind == Kind::folderTile || kind == Kind::sidebarRow || kind == Kind::folderPath; }

    int count() const { return int(items.size()); }
};

// What the tray's menu reads of the import and the running jobs.
struct TrayState {
    struct Card {
        QString url;
        QString name;
        bool isCard = true;
    };

    QList<Card> cards; // the mounted cards, in mount-list order
    std::optional<int> importPercent; // the running import's progress, cut to a whole percent
    bool sendJob = false; // a copy, move or export runs
};

// What the commands read of the application: a plain snapshot, so that titles and enabled states are
// computed (and tested) without windows. CommandSet::snapshot() fills it from the browser; the window fields
// are the caller's, and so are the menus' counts and editors (CommandSet::menuState()), the context menu's
// target and the tray's state.
struct CommandState {
    bool hasFolder = false;
    bool hasParentFolder = false;
    bool folderIsFavorite = false;
    ViewMode mode = ViewMode::grid;
    int photoCount = 0; // shown after filter
    bool hasCurrent = false;
    int pickedCount = 0;
    bool hasMultipleSelected = false;
    int folderTileCount = 0; // selected folder tiles
    bool hasFolderTarget = false; // a focused or selected folder tile Return would open
    int pickCount = 0; // photos of the folder flagged pick
    int rejectCount = 0;
    double zoom = 1;
    bool canZoom = false;
    bool showInfo = true;
    bool showClipping = false;
    bool showSidebar = true;
    bool showFilmstrip = true;
    bool allPanelsHidden = false;
    bool showReviewProgress = true;
    QString undoTitle = QStringLiteral("Undo");
    QString redoTitle = QStringLiteral("Redo");
    bool isTransferring = false;
    // The browser's choices
    bool autoAdvance = true;
    FlagFilter filter = FlagFilter::all;
    int minRating = 0;
    PhotoSort sortOrder = PhotoSort::name;
    bool sortReversed = false;
    // Of the menus:
    int filterCounts[5] = {}; // by FlagFilter, the whole folder
    int minRatingCounts[6] = {}; // by minimum 0…5, the whole folder
    // Of the cloud status menu (CommandSet::cloudState()):
    bool cloudFolder = false; // the open folder lies in cloud storage
    int cloudOnlyCount = 0; // photos of the open folder that are only in the cloud
    int allPhotoCount = 0; // photos of the open folder, whatever the filter
    QStringList editorNames; // in menu order
    // Of the windows, not the browser:
    bool fullScreen = false; // the full-screen viewer is open
    bool windowFullScreen = false; // the main window is in its own full-screen state
    bool escQuits = true; // Prefs::kEscQuitsFromGrid
    bool trayItemShown = false; // Esc closes the main window instead of quitting
    bool textFieldFocused = false; // a text field of the active window has the keyboard focus
    // The toolbar's Filter & Sort menu, whose rows set their counts two spaces apart: "Picks  (3)".
    bool filterSortMenu = false;

    MenuTarget target;
    TrayState tray;

    // Folder tiles are selected in the grid: the plain keys act on the tiles, not on photos.
    bool folderContext() const { return mode == ViewMode::grid && folderTileCount > 0; }

    // The folder context outside full screen, where the arrows move among the tiles.
    bool folderKeys() const { return folderContext() && !fullScreen; }
};

// What commands do beyond the browser: windows, the application, dialogs.
using CommandShell = Shell;

// The escaped-for-menus form of a title: a single "&" shows as itself instead of marking a mnemonic.
QString menuText(const QString &title);

// "Ctrl+Shift+I", "Alt+Up", "Ctrl+Meta+T", "Shift+F", "Delete": a key as the Linux key table writes it.
QString keyText(const QKeySequence &key);

} // namespace quorl
