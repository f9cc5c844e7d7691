/*
 * Checks the menu model that commandMenus builds from a CommandState snapshot. Each scene is
 * entered in a fresh application context and its state captured with CommandSet::snapshot. The
 * chosen menu is then rendered as one line, so a table row compares titles, key equivalents,
 * enabled flags and shown items at once. A second test requires every scene to yield the same
 * sequence of commands and dividers. States may thus change a row's text, enabling or visibility,
 * but not which rows exist.
 */
#include "CommandScenes.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "commands/CommandSet.h"
#include "commands/Menus.h"
#include "context/AppContext.h"
#include "platform/Defaults.h"

#include <QDir>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Each scene in an application context on settings of its own.
class MenuBarTable : public ::testing::Test
{
protected:
    // A new OwnContext per call keeps one scene's settings and state out of the next, and
    // replacing it destroys the previous one. The same SceneFolder member is entered each time.
    CommandState stateOf(TableScene scene)
    {
        m_context = std::make_unique<OwnContext>();
        folder.enter(m_context->context(), scene);
        return CommandSet::snapshot(m_context->context().browser());
    }

    SceneFolder folder;
    std::unique_ptr<OwnContext> m_context;
};

// A menu as the user reads it: its visible items in order, each with its key equivalent in brackets and
// "off" when disabled; "--" for a separator.
QString render(const MenuBarMenu &menu)
{
    // Invisible rows are skipped, a divider becomes "--", a key equivalent is added in brackets,
    // and a disabled row gets " off". For example, a disabled Refresh with Ctrl+R renders as
    // "Refresh [Ctrl+R] off".
    QStringList items;
    for (const MenuRow &row : menu.rows) {
        if (!row.visible)
            continue;
        if (row.kind == MenuRow::Kind::divider) {
            items << QStringLiteral("--");
            continue;
        }
        QString item = row.title;
        if (!row.shortcut.isEmpty())
            item += QStringLiteral(" [") + row.shortcut.toString() + QLatin1Char(']');
        if (!row.enabled)
            item += QStringLiteral(" off");
        items << item;
    }
    // The result reads like "Go: Enclosing Folder [Alt+Up] off; --; Add Favorite…".
    return menu.title + QStringLiteral(": ") + items.join(QStringLiteral("; "));
}

// Returns the rendered menu whose title matches exactly. When none matches it returns an empty
// string, which then fails the comparison.
QString menuTitled(const QList<MenuBarMenu> &menus, const char *title)
{
    for (const MenuBarMenu &menu : menus) {
        if (menu.title == QLatin1String(title))
            return render(menu);
    }
    return QString();
}

} // namespace

// The menus as the user reads them in the states that change them (titles, key equivalents, enabled and
// shown items exactly as the menus' tables give them).
TEST_F(MenuBarTable, MenusInEachState)
{
    // Several rows share this View text, and %1 takes the zoom items, which is where those states
    // differ. A title such as "Grid  (G)" carries the single-key shortcut in the title itself,
    // while the brackets hold the menu's key equivalent.
    const QString view = QStringLiteral(
        "View: Grid  (G) [Ctrl+1]; Loupe  (L); Compare  (C) [Ctrl+2]; Hide Info  (I) [Ctrl+I]; Show Clipping  (J); "
        "Hide Review Progress [Ctrl+Alt+P]; --; Hide Sidebar  (S) [Meta+Ctrl+S]; Hide Filmstrip  (Shift+F) [F6]; "
        "Hide All Panels  (Tab); --; %1; --; Distraction-Free Full Screen [Ctrl+Shift+F]; --; Next Photo "
        "[Ctrl+Right]; Previous Photo [Ctrl+Left]; --; Enter Full Screen [F11]");
    // All four zoom items are disabled, as in the grid or with no folder.
    const QString noZoom = QStringLiteral(
        "Zoom In [Ctrl+=] off; Zoom Out [Ctrl+-] off; Actual Size (100%)  (Z) off; Zoom to Fit [Ctrl+0] off");
    // At fitted zoom only Zoom In and Actual Size are enabled, since the photo is already fitted
    // and cannot zoom out further.
    const QString fitted =
        QStringLiteral("Zoom In [Ctrl+=]; Zoom Out [Ctrl+-] off; Actual Size (100%)  (Z); Zoom to Fit [Ctrl+0] off");
    // The Edit menu when photos are the subject: the photo items are enabled, while Cut, Copy,
    // Paste and Select All stay off.
    const QString photoEdit = QStringLiteral(
        "Edit: Undo [Ctrl+Z]; Redo [Ctrl+Shift+Z]; --; Cut [Ctrl+X] off; Copy [Ctrl+C] off; Paste [Ctrl+V] off; "
        "Select All [Ctrl+A] off; --; Copy Photo  (Ctrl+C) [Ctrl+Shift+C]; Move to Trash [Del]; "
        "Rename… [Ctrl+Shift+R]");

    // Rows that differ slightly from a shared text are derived by replacement. Two picks turn only
    // Rename off, and hidden panels swap each Hide for Show, with "Hide All Panels" becoming "Show
    // Panels".
    const struct {
        const char *rule;
        TableScene state;
        const char *menu;
        QString expected;
    } rows[] = {
        {"the application menu",
            TableScene::noFolder,
            "Quorl",
            QStringLiteral("Quorl: About Quorl; Check for Updates…; --; Settings… [Ctrl+,]; --; Quit Quorl [Ctrl+Q]")},
        {"no folder: opening and importing only",
            TableScene::noFolder,
            "File",
            QStringLiteral("File: Open… [Ctrl+O]; Import Photos… [Ctrl+Shift+I]; --; New Folder… [Ctrl+Shift+N] off; "
                           "Move Folder to Trash… off; --; Close Window [Ctrl+W]")},
        {"no folder: no photo to copy, trash or rename, but undo and redo never disabled",
            TableScene::noFolder,
            "Edit",
            QStringLiteral("Edit: Undo [Ctrl+Z]; Redo [Ctrl+Shift+Z]; --; Cut [Ctrl+X] off; Copy [Ctrl+C] off; Paste "
                           "[Ctrl+V] off; "
                           "Select All [Ctrl+A] off; --; Copy Photo  (Ctrl+C) [Ctrl+Shift+C] off; "
                           "Move to Trash [Del] off; Rename… [Ctrl+Shift+R] off")},
        {"no folder: nothing to compare, clip, zoom or show in full screen",
            TableScene::noFolder,
            "View",
            QStringLiteral(
                "View: Grid  (G) [Ctrl+1]; Loupe  (L); Compare  (C) [Ctrl+2] off; Hide Info  (I) [Ctrl+I]; "
                "Show Clipping  (J) off; Hide Review Progress [Ctrl+Alt+P]; --; Hide Sidebar  (S) [Meta+Ctrl+S]; "
                "Hide Filmstrip  (Shift+F) [F6]; Hide All Panels  (Tab); --; %1; --; Distraction-Free Full Screen "
                "[Ctrl+Shift+F] off; --; Next Photo [Ctrl+Right]; Previous Photo [Ctrl+Left]; --; Enter Full Screen "
                "[F11]")
                .arg(noZoom)},
        {"no folder: no enclosing folder, favourite or refresh",
            TableScene::noFolder,
            "Go",
            QStringLiteral("Go: Enclosing Folder [Alt+Up] off; --; Add to Favorites [Meta+Ctrl+T] off; Add Favorite…; "
                           "--; Refresh [Ctrl+R] off")},
        {"a folder open: its folder items",
            TableScene::threeTiles,
            "File",
            QStringLiteral("File: Open… [Ctrl+O]; Import Photos… [Ctrl+Shift+I]; --; New Folder… [Ctrl+Shift+N]; "
                           "Move Folder to Trash…; --; Close Window [Ctrl+W]")},
        {"three tiles in the grid: the folder pair, renaming only one",
            TableScene::threeTiles,
            "Edit",
            QStringLiteral("Edit: Undo [Ctrl+Z]; Redo [Ctrl+Shift+Z]; --; Cut [Ctrl+X] off; Copy [Ctrl+C] off; Paste "
                           "[Ctrl+V] off; "
                           "Select All [Ctrl+A] off; --; Copy Photo  (Ctrl+C) [Ctrl+Shift+C]; "
                           "Move 3 Folders to Trash… [Del]; Rename Folder… [Ctrl+Shift+R] off")},
        {"the grid cannot zoom", TableScene::threeTiles, "View", view.arg(noZoom)},
        {"a folder open: Go acts on it",
            TableScene::threeTiles,
            "Go",
            QStringLiteral("Go: Enclosing Folder [Alt+Up]; --; Add to Favorites [Meta+Ctrl+T]; Add Favorite…; --; "
                           "Refresh [Ctrl+R]")},
        {"tiles selected but the loupe shown: the photo pair", TableScene::tilesInLoupe, "Edit", photoEdit},
        {"two picked: no rename",
            TableScene::twoPicked,
            "Edit",
            QString(photoEdit).replace(
                QStringLiteral("Rename… [Ctrl+Shift+R]"), QStringLiteral("Rename… [Ctrl+Shift+R] off"))},
        {"the loupe at zoom 1 zooms in only", TableScene::loupe, "View", view.arg(fitted)},
        {"zoomed in, every zoom step",
            TableScene::loupeZoomed,
            "View",
            view.arg(
                QStringLiteral("Zoom In [Ctrl+=]; Zoom Out [Ctrl+-]; Actual Size (100%)  (Z); Zoom to Fit [Ctrl+0]"))},
        {"all panels hidden: each says Show",
            TableScene::panelsHidden,
            "View",
            QString(view.arg(noZoom))
                .replace(QStringLiteral("Hide Info"), QStringLiteral("Show Info"))
                .replace(QStringLiteral("Hide Sidebar"), QStringLiteral("Show Sidebar"))
                .replace(QStringLiteral("Hide Filmstrip"), QStringLiteral("Show Filmstrip"))
                .replace(QStringLiteral("Hide All Panels"), QStringLiteral("Show Panels"))},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // stateOf builds a fresh context for each row, so the order of rows does not affect the
        // results.
        EXPECT_EQ(menuTitled(commandMenus(stateOf(row.state)), row.menu), row.expected);
    }
}

// The menu bar makes its actions once and updates them: every state has the same rows, command for command.
TEST_F(MenuBarTable, EveryStateHasTheSameRows)
{
    // Lists each row's command name, or "--" for a row without a command, whether visible or not.
    // This compares which rows exist, not their texts or flags.
    const auto shape = [](const QList<MenuBarMenu> &menus) {
        QStringList rows;
        for (const MenuBarMenu &menu : menus) {
            for (const MenuRow &row : menu.rows)
                rows << (row.command ? toString(*row.command) : QStringLiteral("--"));
        }
        return rows;
    };
    // noFolder serves as the reference that each other scene must equal, command for command.
    const QStringList first = shape(commandMenus(stateOf(TableScene::noFolder)));
    for (TableScene s : {TableScene::threeTiles,
             TableScene::tilesInLoupe,
             TableScene::twoPicked,
             TableScene::loupeZoomed,
             TableScene::panelsHidden})
        EXPECT_EQ(shape(commandMenus(stateOf(s))), first);
}
