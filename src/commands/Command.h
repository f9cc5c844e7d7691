#pragma once

// A user command, declared once: its title, the keys that reach it, when it is enabled and what it does.
// The key router, the menus, the toolbar and the context menus all show and run commands from the one table
// of CommandSet, so a rule changed there changes every surface at once.

#include "model/BrowserTypes.h"
#include "shell/Shell.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

namespace quorl
{

class AppContext;
class Browser;

enum class CommandId {
    // Culling
    rate0,
    rate1,
    rate2,
    rate3,
    rate4,
    rate5,
    pick,
    reject,
    unflag,
    rotateRight,
    rotateLeft,
    copyPhoto,
    // Selection and navigation
    moveLeft,
    moveRight,
    moveUp,
    moveDown,
    extendLeft,
    extendRight,
    extendUp,
    extendDown,
    folderFocusLeft,
    folderFocusRight,
    folderFocusUp,
    folderFocusDown,
    folderExtendLeft,
    folderExtendRight,
    folderExtendUp,
    folderExtendDown,
    selectAll,
    deselect, // Ctrl+D: ends a multi-selection
    deselectAll, // Ctrl+Shift+A
    selectAllFolders,
    clearFolderSelection,
    openSelection, // Return: the focused folder tile, or the current photo in the loupe
    spaceBar, // the loupe, the grid or, in full screen, the next photo
    escape, // the Esc cascade
    nextPhoto,
    previousPhoto,
    // Views and panels
    grid,
    loupe,
    compare,
    fullScreen, // the full-screen photo viewer
    actualSize,
    toggleInfo,
    toggleClipping,
    toggleSidebar,
    toggleFilmstrip,
    toggleAllPanels,
    toggleReviewProgress,
    zoomIn,
    zoomOut,
    zoomToFit,
    windowFullScreen, // the main window's own full-screen state
    // Folders and favourites
    enclosingFolder,
    toggleFavorite,
    addFavorite,
    refresh,
    openFolder,
    importPhotos,
    newFolder,
    moveFolderToTrash, // the open folder
    trashSelectedFolders,
    renameSelectedFolder,
    moveToTrash,
    renamePhoto,
    // Application
    undo,
    redo,
    about,
    checkForUpdates,
    settings,
    quit,
};

// Every id, in declaration order.
QList<CommandId> allCommandIds();

// "rate3", "folderFocusLeft": the id's own name, for traces and test tables.
QString toString(CommandId id);

// What the commands read of the application: a plain snapshot, so that titles and enabled states are
// computed (and tested) without windows. CommandSet::snapshot() fills it from the browser and the shell.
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
    // Of the windows, not the browser:
    bool fullScreen = false; // the full-screen viewer is open
    bool windowFullScreen = false; // the main window is in its own full-screen state
    bool escQuits = true; // Prefs::kEscQuitsFromGrid
    bool trayItemShown = false; // Esc closes the main window instead of quitting

    // Folder tiles are selected in the grid: the plain keys act on the tiles, not on photos.
    bool folderContext() const { return mode == ViewMode::grid && folderTileCount > 0; }

    // The folder context outside full screen, where the arrows move among the tiles.
    bool folderKeys() const { return folderContext() && !fullScreen; }
};

// What commands do beyond the browser: windows, the application, dialogs.
using CommandShell = Shell;

// The escaped-for-menus form of a title: a single "&" shows as itself instead of marking a mnemonic.
QString menuText(const QString &title);

struct Command {
    CommandId id;
    std::function<QString(const CommandState &)> title;
    // The keys the key router takes for it in the main and the full-screen window; the title names them.
    QList<QKeySequence> keys;
    // The menu item's own key equivalent (Ctrl combinations, F6, F11), served by the menu bar.
    QKeySequence shortcut;
    std::function<bool(const CommandState &)> enabled;
    // The router's rule for the keys where it is narrower than the menu item's; empty: enabled.
    std::function<bool(const CommandState &)> keyEnabled;
    // Empty for commands that are no toggle.
    std::function<bool(const CommandState &)> checked;
    std::function<void(AppContext &, CommandShell &, const CommandState &)> perform;
    // The router key's effect where it differs from the menu item's; empty: perform.
    std::function<void(AppContext &, CommandShell &, const CommandState &)> keyPerform = {};

    bool isEnabled(const CommandState &state) const;
    bool isKeyEnabled(const CommandState &state) const;

    bool isCheckable() const { return bool(checked); }
};

} // namespace quorl
