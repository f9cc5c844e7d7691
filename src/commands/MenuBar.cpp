/*
 * Builds the menu bar's Quorl, File, Edit, View and Go menus from fixed lists of command ids. Each
 * id becomes a row whose title, key equivalent and enabled state come from the command set. Row
 * visibility is decided here rather than read from the command. isApplicationWide names the
 * commands whose keys work in every window.
 */
#include "commands/MenuBar.h"

#include "commands/CommandSet.h"

namespace quorl
{

namespace
{

using Id = CommandId;

// Visibility is the caller's choice, not the command's shown test, and the key equivalent is the
// command's declared shortcut, with no argument involved.
MenuRow item(Id id, const CommandState &state, bool visible = true)
{
    const Command &command = CommandSet::command(id);
    MenuRow row;
    row.title = CommandSet::title(id, state);
    row.command = id;
    row.shortcut = command.shortcut;
    row.enabled = CommandSet::isEnabled(id, state);
    row.visible = visible;
    return row;
}

} // namespace

QList<MenuBarMenu> commandMenus(const CommandState &s)
{
    const MenuRow divider = MenuRow::divider();
    // The folder-tile pair stands in for the photo pair while tiles are selected in the grid.
    const bool folders = s.folderContext();
    return {
        {QStringLiteral("Quorl"),
            {item(Id::about, s),
                item(Id::checkForUpdates, s),
                divider,
                item(Id::settings, s),
                divider,
                item(Id::quit, s)}},
        {QStringLiteral("File"),
            {item(Id::openFolder, s),
                item(Id::importPhotos, s),
                divider,
                item(Id::newFolder, s),
                item(Id::moveFolderToTrash, s)}},
        {QStringLiteral("Edit"),
            {item(Id::undo, s),
                item(Id::redo, s),
                divider,
                item(Id::copyPhoto, s),
                item(Id::trashSelectedFolders, s, folders),
                item(Id::renameSelectedFolder, s, folders),
                item(Id::moveToTrash, s, !folders),
                item(Id::renamePhoto, s, !folders)}},
        {QStringLiteral("View"),
            {item(Id::grid, s),
                item(Id::loupe, s),
                item(Id::compare, s),
                item(Id::toggleInfo, s),
                item(Id::toggleClipping, s),
                item(Id::toggleReviewProgress, s),
                divider,
                item(Id::toggleSidebar, s),
                item(Id::toggleFilmstrip, s),
                item(Id::toggleAllPanels, s),
                divider,
                item(Id::zoomIn, s),
                item(Id::zoomOut, s),
                item(Id::actualSize, s),
                item(Id::zoomToFit, s),
                divider,
                item(Id::fullScreen, s),
                divider,
                item(Id::nextPhoto, s),
                item(Id::previousPhoto, s),
                divider,
                // The window's own full screen, which the desktop's window menu offers where it offers one.
                item(Id::windowFullScreen, s)}},
        {QStringLiteral("Go"),
            {item(Id::enclosingFolder, s),
                divider,
                item(Id::toggleFavorite, s),
                item(Id::addFavorite, s),
                divider,
                item(Id::refresh, s)}},
    };
}

// Only these eight ids are application-wide; any other id, a new one included, falls to false and
// stays bound to the main or full-screen window.
bool isApplicationWide(CommandId id)
{
    switch (id) {
    case Id::about:
    case Id::checkForUpdates:
    case Id::settings:
    case Id::quit:
    case Id::openFolder:
    case Id::importPhotos:
    case Id::undo:
    case Id::redo:
        return true;
    default:
        return false;
    }
}

} // namespace quorl
