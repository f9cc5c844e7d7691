#pragma once

// What the commands' titles and rules read: a plain state, so that they are computed (and tested) without
// windows. Its core is the browser's snapshot (CommandSet::snapshot()); each surface adds its own part: the
// windows theirs, the menus their counts and editors, a context menu its target, the tray its cards and jobs.

#include "browserstate/BrowserTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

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

// The browser as the commands read it, taken in one go by CommandSet::snapshot().
struct BrowserSnapshot {
    bool hasFolder = false;
    bool hasParentFolder = false;
    bool folderIsFavorite = false;
    ViewMode mode = ViewMode::grid;
    int photoCount = 0; // shown after filter
    bool hasCurrent = false;
    int pickedCount = 0;
    bool hasMultipleSelected = false;
    int folderTileCount = 0; // selected folder tiles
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
    bool fullScreen = false; // the full-screen viewer is open
    bool escQuits = true; // Prefs::kEscQuitsFromGrid
};

// What the windows add (AppCommands::currentState()).
struct WindowState {
    bool windowFullScreen = false; // the main window is in its own full-screen state
    bool trayItemShown = false; // Esc closes the main window instead of quitting
    bool textFieldFocused = false; // a text field of the active window has the keyboard focus
};

// What the Photo menu's and the toolbar's pickers add (CommandSet::countsState()).
struct MenuCounts {
    int filterCounts[5] = {}; // by FlagFilter, the whole folder
    int minRatingCounts[6] = {}; // by minimum 0…5, the whole folder
    // The toolbar's Filter & Sort menu, whose rows set their counts two spaces apart: "Picks  (3)".
    bool filterSortMenu = false;
};

// What the cloud status menu adds (CommandSet::cloudState()).
struct CloudCounts {
    bool cloudFolder = false; // the open folder lies in cloud storage
    int cloudOnlyCount = 0; // photos of the open folder that are only in the cloud
    int allPhotoCount = 0; // photos of the open folder, whatever the filter
};

// The whole state a command reads: the browser's snapshot and the parts the surface it runs from adds. A part
// no surface filled keeps its defaults.
struct CommandState : BrowserSnapshot, WindowState, MenuCounts, CloudCounts {
    QStringList editorNames; // in menu order (CommandSet::menuState())
    MenuTarget target;
    TrayState tray;

    // Folder tiles are selected in the grid: the plain keys act on the tiles, not on photos.
    bool folderContext() const { return mode == ViewMode::grid && folderTileCount > 0; }

    // The folder context outside full screen, where the arrows move among the tiles.
    bool folderKeys() const { return folderContext() && !fullScreen; }
};

} // namespace quorl
