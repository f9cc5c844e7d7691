#pragma once

// The Photo and Image menus of the menu bar and the context menu of a photo, as rows computed from a plain
// state: titles, key equivalents, enabled and checked states are decided here once, so that every host (the
// grid, the loupe, the filmstrip, the compare panes, full screen and the menu bar) shows the same thing and
// the tables are tested without windows. Rows that are commands of the command table (pick, the ratings,
// rotation, selection) take its title and enabled rule and run through it. Performing a row is the widgets
// layer's (app/ui/PhotoActions).

#include "commands/Command.h"
#include "model/BrowserTypes.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace quorl
{

class Browser;

enum class PhotoAction {
    none,
    // Selection and views
    selectAll,
    deselect,
    openInLoupe,
    compareThese,
    compareWithSelected,
    fullScreen,
    // Culling: arg is the rating for rate
    pick,
    unflag,
    reject,
    rate,
    rotateRight,
    rotateLeft,
    desktopPicture,
    // Choices of the browser: arg is the FlagFilter, the minimum rating or the PhotoSort
    autoAdvance,
    filter,
    minRating,
    sortOrder,
    sortReversed,
    // Files: arg is the editor's position for openWith
    openWith,
    configureEditors,
    showInFileManager,
    download,
    freeUpSpace,
    rename,
    copy,
    copyTo,
    moveTo,
    copySelectedTo,
    moveSelectedTo,
    copyPicksTo,
    movePicksTo,
    moveToTrash,
    trashRejects,
};

struct MenuRow {
    enum class Kind { action, divider, text, submenu };

    Kind kind = Kind::action;
    QString title; // as the user reads it; menuText() escapes it for Qt
    PhotoAction action = PhotoAction::none;
    int arg = 0;
    // The command of the command table the menu bar runs for this row, when it is one.
    std::optional<CommandId> command;
    QKeySequence shortcut;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    // A row of a menu whose shape changes with the state is there in every state and hidden where it does
    // not apply: the menu bar's actions stay the same ones, and so do their key equivalents' owners.
    bool visible = true;
    QList<MenuRow> children; // a submenu's rows

    static MenuRow divider()
    {
        MenuRow r;
        r.kind = Kind::divider;
        return r;
    }

    static MenuRow text(const QString &title)
    {
        MenuRow r;
        r.kind = Kind::text;
        r.title = title;
        r.enabled = false;
        return r;
    }
};

// What the Photo and Image menus read: the commands' state and the browser's choices.
struct PhotoMenuState : CommandState {
    bool autoAdvance = true;
    FlagFilter filter = FlagFilter::all;
    int minRating = 0;
    PhotoSort sortOrder = PhotoSort::name;
    bool sortReversed = false;
    int filterCounts[5] = {}; // by FlagFilter, the whole folder
    int minRatingCounts[6] = {}; // by minimum 0…5, the whole folder
    QStringList editorNames; // in menu order
};

// The commands' state (with its window fields filled by the caller) completed from the browser.
PhotoMenuState photoMenuState(const CommandState &commands, const Browser &browser, const QStringList &editorNames);

// Operations whose feature is not in the program yet (here or in the command table) stay disabled in every
// menu.
bool isAvailable(PhotoAction action);

QList<MenuRow> photoMenuRows(const PhotoMenuState &state);
QList<MenuRow> imageMenuRows(const PhotoMenuState &state);

// Ctrl+Alt and the editor's position from 1; none from the tenth on, where the position is no single key.
QKeySequence editorShortcut(int index);

// What the context menu of a photo reads, taken when it opens.
struct PhotoContextState {
    int targetCount = 1;
    bool hasOpen = false; // the host offers "Open in Loupe" (the grid)
    int photoCount = 0; // shown after the filter
    bool cloudFolder = false; // the open folder lies in cloud storage
    bool anyCloudOnly = false; // a target is online-only
    bool anyLocal = false; // a target is not online-only
    QStringList editorNames;
};

// " 3 Photos" for three targets, empty for one.
QString countSuffix(int targets);

PhotoContextState photoContextState(const Browser &browser,
                                    const QStringList &targets,
                                    bool hasOpen,
                                    const QStringList &editorNames);

QList<MenuRow> photoContextRows(const PhotoContextState &state);

} // namespace quorl
