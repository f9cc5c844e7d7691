#pragma once

// Every menu of Quorl as a list of command ids: the menu bar's Quorl, File, Edit, View, Go, Photo and Image
// menus, the context menu of a photo, the one menu of a folder tile and a sidebar folder row, and the tray's
// menu, with their dividers, submenus and plain text rows. A menu knows only which commands it lists and in
// what order; what a row shows (title, key, enabled, checked, whether it is offered at all) is the command
// table's, resolved for a state into rows that the menus are built from and that tests read.

#include "commands/CommandSet.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace quorl
{

// One entry of a menu's declaration.
struct MenuItem {
    enum class Kind { command, divider, text, submenu };

    Kind kind = Kind::command;
    CommandId id{};
    int arg = 0; // the argument of a parameterised command: a rating, a filter, an editor's position…
    QString text; // a text row's or a submenu's title
    QList<MenuItem> children; // a submenu's entries

    MenuItem() = default;

    MenuItem(CommandId command, int argument = 0)
        : id(command)
        , arg(argument)
    {
    }

    static MenuItem divider();
    static MenuItem label(const QString &text);
    static MenuItem submenu(const QString &title, QList<MenuItem> items);
};

// A row as a menu shows it in one state.
struct MenuRow {
    enum class Kind { command, divider, text, submenu };

    Kind kind = Kind::command;
    QString title; // as the user reads it; menuText() escapes it for Qt
    std::optional<CommandId> command;
    int arg = 0;
    QKeySequence shortcut;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    // A row of a menu whose shape changes with the state is there in every state and hidden where it does
    // not apply: the menu bar's actions stay the same ones, and so do their key equivalents' owners.
    bool visible = true;
    QList<MenuRow> children; // a submenu's rows
};

// The rows of a menu in a state: every row, the ones not offered now hidden (the menu bar, which makes its
// actions once).
QList<MenuRow> menuRows(const QList<MenuItem> &items, const CommandState &state);
// The rows a menu built for this state shows: those not offered left out, no divider first, last or twice
// in a row. A submenu is enabled while one of its rows is.
QList<MenuRow> shownRows(const QList<MenuItem> &items, const CommandState &state);

struct MenuDeclaration {
    QString title;
    QList<MenuItem> items;
};

// The Quorl, File, Edit, View and Go menus, in menu-bar order. Their shape is the same in every state.
QList<MenuDeclaration> commandMenuDeclarations();
// The Photo menu of the menu bar.
QList<MenuItem> photoMenu();
// The Image menu: the editors of the state, or a line saying there are none.
QList<MenuItem> imageMenu(const CommandState &state);
// The toolbar's Filter & Sort menu: the sort orders and the reverse switch, the minimum ratings, the flag
// filters. Its state says filterSortMenu.
QList<MenuItem> filterSortMenu();
// The context menu of a photo; the state's target is the clicked photo.
QList<MenuItem> photoContextMenu(const CommandState &state);
// The context menu of a folder tile of the grid and of a folder row of the sidebar; the state's target is
// the folder.
QList<MenuItem> folderMenu();
// The toolbar's cloud status menu: the open folder's summary line, downloading all or the selected photos,
// and freeing up space for all. Its state is completed by CommandSet::cloudState().
QList<MenuItem> cloudStatusMenu(const QString &summary);
// The tray's menu: a row per mounted card (or a line saying there is none), the running jobs, the windows.
QList<MenuItem> trayMenu(const CommandState &state);

// The menus of commandMenuDeclarations() resolved for a state.
struct MenuBarMenu {
    QString title;
    QList<MenuRow> rows;
};

QList<MenuBarMenu> commandMenus(const CommandState &state);

QList<MenuRow> photoMenuRows(const CommandState &state);
QList<MenuRow> imageMenuRows(const CommandState &state);
QList<MenuRow> photoContextRows(const CommandState &state);
QList<MenuRow> folderMenuRows(const CommandState &state);
QList<MenuRow> trayMenuRows(const CommandState &state);

} // namespace quorl
