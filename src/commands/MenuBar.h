#pragma once

// The Quorl, File, Edit, View and Go menus of the menu bar as rows computed from the commands' state: which
// commands, in which order, with which titles, key equivalents, enabled and visible states. Every row is a
// command of the command table and runs through it. The rows are the same in every state; the Edit menu's
// folder and photo pairs are both there and one of them is hidden, so that the menu bar builds its actions
// once and only updates them. The Photo and Image menus that follow are PhotoMenus'.

#include "commands/PhotoMenus.h"

namespace quorl
{

struct MenuBarMenu {
    QString title;
    QList<MenuRow> rows;
};

// The menus in menu-bar order.
QList<MenuBarMenu> commandMenus(const CommandState &state);

// Whether the command's key equivalent works in every window of Quorl, as quitting, undoing, opening a
// folder or the settings do; the others act on what the main or the full-screen window shows and work only
// there, so that Delete in a settings list never reaches a photo.
bool isApplicationWide(CommandId id);

} // namespace quorl
