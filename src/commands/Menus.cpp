/*
 * Describes menus as lists of MenuItem (commands with an optional argument, dividers, text labels
 * and submenus) and resolves them against a CommandState into MenuRows. The menu bar's menus
 * resolve with every row kept and hidden ones marked invisible. The Photo, Image, context, folder
 * and tray menus resolve through shownRows, which drops hidden commands and the dividers left
 * stranded. Some lists grow with the state, one row per editor or card; the others are fixed and
 * rely on each command's shown test.
 */
#include "commands/Menus.h"

#include "commands/CommandSet.h"

#include <algorithm>

namespace quorl
{

namespace
{

using Id = CommandId;

// Every field comes from the command set, with the item's argument passed to title, shortcut and
// checked, so the one id rate yields distinct rows for 0 to 5.
MenuRow commandRow(const MenuItem &item, const CommandState &state)
{
    MenuRow row;
    row.title = CommandSet::title(item.id, state, item.arg);
    row.command = item.id;
    row.arg = item.arg;
    row.shortcut = CommandSet::shortcut(item.id, state, item.arg);
    row.enabled = CommandSet::isEnabled(item.id, state);
    row.checkable = CommandSet::isCheckable(item.id);
    row.checked = CommandSet::isChecked(item.id, state, item.arg);
    row.visible = CommandSet::isShown(item.id, state);
    return row;
}

// With dropHidden false, every item becomes a row; with it true, hidden commands vanish and
// dividers survive only between rows, so [A, divider, B hidden, divider, C] gives A, divider, C.
QList<MenuRow> resolve(const QList<MenuItem> &items, const CommandState &state, bool dropHidden)
{
    QList<MenuRow> rows;
    for (const MenuItem &item : items) {
        MenuRow row;
        switch (item.kind) {
        case MenuItem::Kind::command:
            row = commandRow(item, state);
            if (dropHidden && !row.visible)
                continue;
            break;
        case MenuItem::Kind::divider:
            // A divider never starts a menu, ends it or follows another one.
            if (dropHidden && (rows.isEmpty() || rows.last().kind == MenuRow::Kind::divider))
                continue;
            row.kind = MenuRow::Kind::divider;
            break;
        case MenuItem::Kind::text:
            row.kind = MenuRow::Kind::text;
            row.title = item.text;
            // A label is never enabled, so it can't be chosen.
            row.enabled = false;
            break;
        case MenuItem::Kind::submenu:
            row.kind = MenuRow::Kind::submenu;
            row.title = item.text;
            // Children resolve in the same mode, so a submenu also drops its own hidden rows.
            row.children = resolve(item.children, state, dropHidden);
            // Enabled when any direct command child is; labels and nested submenus don't count, so
            // a Rating submenu whose six rows are all disabled is itself disabled.
            row.enabled = std::any_of(row.children.begin(), row.children.end(), [](const MenuRow &child) {
                return child.kind == MenuRow::Kind::command && child.enabled;
            });
            break;
        }
        rows.append(row);
    }
    // The loop only checks a divider against the row before it, so a divider left last is removed
    // here.
    if (dropHidden && !rows.isEmpty() && rows.last().kind == MenuRow::Kind::divider)
        rows.removeLast();
    return rows;
}

QList<MenuItem> ratingRows()
{
    QList<MenuItem> rows;
    // Six rows of rate with arguments 0 to 5, the same arguments the digit keys send.
    for (int value = 0; value <= 5; ++value)
        rows.append(MenuItem(Id::rate, value));
    return rows;
}

// The editors' rows, one per editor in the state, after the section's heading.
QList<MenuItem> openWithRows(const CommandState &state)
{
    QList<MenuItem> rows{MenuItem::label(QStringLiteral("Open With"))};
    // The argument is the editor's index in editorNames, so two editors give rows with arguments 0
    // and 1.
    for (int i = 0; i < state.editorNames.size(); ++i)
        rows.append(MenuItem(Id::openWithEditor, i));
    return rows;
}

} // namespace

MenuItem MenuItem::divider()
{
    MenuItem item;
    item.kind = Kind::divider;
    return item;
}

MenuItem MenuItem::label(const QString &text)
{
    MenuItem item;
    item.kind = Kind::text;
    item.text = text;
    return item;
}

// The children are moved in, and the title is kept in text, which resolve copies into the row's
// title.
MenuItem MenuItem::submenu(const QString &title, QList<MenuItem> items)
{
    MenuItem item;
    item.kind = Kind::submenu;
    item.text = title;
    item.children = std::move(items);
    return item;
}

// For the menu bar: hidden rows stay in the list, marked invisible.
QList<MenuRow> menuRows(const QList<MenuItem> &items, const CommandState &state)
{
    return resolve(items, state, false);
}

// For the other menus: hidden rows and stranded dividers are dropped.
QList<MenuRow> shownRows(const QList<MenuItem> &items, const CommandState &state)
{
    return resolve(items, state, true);
}

QList<MenuDeclaration> commandMenuDeclarations()
{
    const MenuItem divider = MenuItem::divider();
    // Plain ids in these lists become command items with no argument.
    return {
        {QStringLiteral("Quorl"), {Id::about, Id::checkForUpdates, divider, Id::settings, divider, Id::quit}},
        {QStringLiteral("File"),
            {Id::openFolder,
                Id::importPhotos,
                divider,
                Id::newFolder,
                Id::moveFolderToTrash,
                divider,
                Id::closeWindow}},
        // The folder-tile pair stands in for the photo pair while tiles are selected in the grid.
        {QStringLiteral("Edit"),
            {Id::undo,
                Id::redo,
                divider,
                Id::cutText,
                Id::copyText,
                Id::pasteText,
                Id::selectAllText,
                divider,
                Id::copyPhoto,
                Id::trashSelectedFolders,
                Id::renameSelectedFolder,
                Id::moveToTrash,
                Id::renamePhoto}},
        {QStringLiteral("View"),
            {Id::grid,
                Id::loupe,
                Id::compare,
                Id::toggleInfo,
                Id::toggleClipping,
                Id::toggleReviewProgress,
                divider,
                Id::toggleSidebar,
                Id::toggleFilmstrip,
                Id::toggleAllPanels,
                divider,
                Id::zoomIn,
                Id::zoomOut,
                Id::actualSize,
                Id::zoomToFit,
                divider,
                Id::fullScreen,
                divider,
                Id::nextPhoto,
                Id::previousPhoto,
                divider,
                // The window's own full screen, which the desktop's window menu offers where it offers one.
                Id::windowFullScreen}},
        {QStringLiteral("Go"),
            {Id::enclosingFolder, divider, Id::toggleFavorite, Id::addFavorite, divider, Id::refresh}},
    };
}

QList<MenuItem> photoMenu()
{
    const MenuItem divider = MenuItem::divider();
    QList<MenuItem> show;
    // One Show row per flag filter and one Sort By row per sort, each carrying the enum's integer
    // value as its argument; the Minimum Rating rows carry 0 to 5.
    for (FlagFilter filter : kAllFlagFilters)
        show.append(MenuItem(Id::showFilter, int(filter)));
    QList<MenuItem> minimum;
    for (int m = 0; m <= 5; ++m)
        minimum.append(MenuItem(Id::minimumRating, m));
    QList<MenuItem> sort;
    for (PhotoSort order : kAllPhotoSorts)
        sort.append(MenuItem(Id::sortBy, int(order)));
    sort << divider << Id::reverseSortOrder;
    return {Id::selectAll,
        Id::deselect,
        divider,
        Id::pick,
        Id::unflag,
        Id::reject,
        MenuItem::submenu(QStringLiteral("Rating"), ratingRows()),
        divider,
        Id::rotateRight,
        Id::rotateLeft,
        Id::setDesktopPicture,
        divider,
        Id::toggleAutoAdvance,
        MenuItem::submenu(QStringLiteral("Show"), show),
        MenuItem::submenu(QStringLiteral("Minimum Rating"), minimum),
        MenuItem::submenu(QStringLiteral("Sort By"), sort),
        divider,
        Id::copySelectedTo,
        Id::moveSelectedTo,
        Id::copyPicksTo,
        Id::movePicksTo,
        Id::trashRejects};
}

QList<MenuItem> filterSortMenu()
{
    QList<MenuItem> items;
    for (PhotoSort order : kAllPhotoSorts)
        items.append(MenuItem(Id::sortBy, int(order)));
    // The rows of the Photo menu's three submenus, flattened into one list (sorts, minimum
    // ratings, filters) with dividers between the groups.
    items << Id::reverseSortOrder << MenuItem::divider();
    for (int m = 0; m <= 5; ++m)
        items.append(MenuItem(Id::minimumRating, m));
    items << MenuItem::divider();
    for (FlagFilter filter : kAllFlagFilters)
        items.append(MenuItem(Id::showFilter, int(filter)));
    return items;
}

QList<MenuItem> imageMenu(const CommandState &state)
{
    QList<MenuItem> items = openWithRows(state);
    // With no editors, a disabled label stands under the Open With heading.
    if (state.editorNames.isEmpty())
        items.append(MenuItem::label(QStringLiteral("No editors yet")));
    items << Id::configureEditors << MenuItem::divider() << Id::showInFileManager;
    return items;
}

QList<MenuItem> photoContextMenu(const CommandState &state)
{
    const MenuItem divider = MenuItem::divider();
    // n counts the targeted photos; three give a leading label "3 photos selected" and a submenu
    // titled Rate 3 Photos, while one gives no label and a plain Rating submenu.
    const int n = state.target.count();
    QList<MenuItem> items;
    if (n > 1)
        items.append(MenuItem::label(QStringLiteral("%1 photos selected").arg(n)));
    items << Id::openInLoupe << Id::compareThese << Id::compareWithSelected << Id::fullScreenPhoto << divider
          << Id::pick << Id::unflag << Id::reject
          << MenuItem::submenu(
                 n >= 2 ? QStringLiteral("Rate %1 Photos").arg(n) : QStringLiteral("Rating"), ratingRows())
          << divider << Id::rotateRight << Id::rotateLeft << Id::setDesktopPicture << divider;
    items << openWithRows(state);
    // The cloud rows come as a group of their own, offered while the open folder lies in cloud storage.
    items << Id::configureEditors << divider << Id::downloadPhotos << Id::freeUpSpace << divider;
    items << Id::renamePhoto << Id::showInFileManager << Id::copyPhoto << Id::copyTo << Id::moveTo << divider
          << Id::moveToTrash;
    return items;
}

QList<MenuItem> folderMenu()
{
    const MenuItem divider = MenuItem::divider();
    // The folder rows rely on their enabled tests, and trashFolder's own title counts the targets.
    return {Id::openFolderItem,
        Id::toggleFavorite,
        divider,
        Id::newFolderInside,
        Id::renameFolder,
        Id::showInFileManager,
        Id::refreshSubfolders,
        divider,
        Id::trashFolder};
}

QList<MenuItem> cloudStatusMenu(const QString &summary)
{
    const MenuItem divider = MenuItem::divider();
    // The summary heads the menu as a disabled label.
    return {MenuItem::label(summary), divider, Id::downloadAll, Id::downloadSelected, divider, Id::freeUpSpaceForAll};
}

QList<MenuItem> trayMenu(const CommandState &state)
{
    QList<MenuItem> items;
    // With no cards, a label says so; otherwise there is one importFromCard row per card, its
    // argument being the card's index.
    if (state.tray.cards.isEmpty())
        items.append(MenuItem::label(QStringLiteral("No card inserted")));
    for (int i = 0; i < state.tray.cards.size(); ++i)
        items.append(MenuItem(Id::importFromCard, i));
    items << Id::showImportProgress << Id::showProgress << Id::importFromFolder << MenuItem::divider()
          << Id::openMainWindow << Id::traySettings << MenuItem::divider() << Id::quit;
    return items;
}

QList<MenuBarMenu> commandMenus(const CommandState &state)
{
    QList<MenuBarMenu> menus;
    // Resolved without dropping anything, so each menu's rows stay the same in every state, with
    // hidden ones marked invisible.
    for (const MenuDeclaration &menu : commandMenuDeclarations())
        menus.append({menu.title, menuRows(menu.items, state)});
    return menus;
}

QList<MenuRow> photoMenuRows(const CommandState &state)
{
    return shownRows(photoMenu(), state);
}

QList<MenuRow> imageMenuRows(const CommandState &state)
{
    return shownRows(imageMenu(state), state);
}

QList<MenuRow> photoContextRows(const CommandState &state)
{
    return shownRows(photoContextMenu(state), state);
}

QList<MenuRow> folderMenuRows(const CommandState &state)
{
    return shownRows(folderMenu(), state);
}

QList<MenuRow> trayMenuRows(const CommandState &state)
{
    return shownRows(trayMenu(state), state);
}

} // namespace quorl
