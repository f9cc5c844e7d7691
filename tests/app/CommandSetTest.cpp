/*
 * Tests the command table from declaration to effect: that the table is whole, which keys each
 * command has, which commands are enabled and which the router's keys reach in each scene, the
 * titles they take, that no two enabled commands claim one key, and that each enabled command
 * changes something. The fixture builds a fresh context for a scene and snapshots its browser into
 * a CommandState, which the CommandSet queries read. The helpers turn lists of ids and keys into
 * single strings, so that a whole enabled set or key list is compared in one expectation. The last
 * test performs commands on the very context that the preceding stateOf call left in m_context.
 */
#include "commands/CommandSet.h"

#include "CommandScenes.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "files/LosslessRotate.h"
#include "files/PhotoFileActions.h"
#include "metadata/SidecarWriter.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"
#include "send/TransferState.h"
#include "viewer/Comparison.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// The scenes that the key-sharing and does-something sweeps walk, in this order, one fresh context
// per scene.
constexpr TableScene kScenes[] = {TableScene::noFolder,
    TableScene::photoSelected,
    TableScene::threePicked,
    TableScene::twoTiles,
    TableScene::loupe,
    TableScene::compare,
    TableScene::transferring};

// Each contextIn call replaces the context held before it, so a reference taken from an earlier
// call must not be used after the next one.
class CommandTable : public ::testing::Test
{
protected:
    // A fresh application context in the scene, on settings of its own.
    AppContext &contextIn(TableScene scene)
    {
        // A new OwnContext on every call, so that what one scene or performed command changed
        // never carries into the next.
        m_context = std::make_unique<OwnContext>();
        // The same SceneFolder serves every context the fixture builds; enter puts the given
        // context into the scene.
        folder.enter(m_context->context(), scene);
        return m_context->context();
    }

    // The context stays in m_context after the snapshot, so a test can go on to perform commands
    // on exactly the state it snapshotted.
    CommandState stateOf(TableScene scene) { return CommandSet::snapshot(contextIn(scene).browser()); }

    SceneFolder folder;
    std::unique_ptr<OwnContext> m_context;
};

// Names the ids by toString, in the list's order, with single spaces between them; {pick, reject}
// gives "pick reject", and an empty list gives an empty string.
QString join(const QList<CommandId> &ids)
{
    QStringList names;
    for (CommandId id : ids)
        names << toString(id);
    return names.join(QLatin1Char(' '));
}

// Walks the commands in table order, so the expected strings in EnabledCommandsInEachState must
// list the ids in that same order. With keys false it asks the menu rule (isEnabled); with keys
// true it asks the key rule.
QString enabledIds(const CommandState &state, bool keys)
{
    QList<CommandId> ids;
    for (const Command &c : CommandSet::all()) {
        // A command without router keys is left out of the key list whatever isKeyEnabled says, so
        // menu-only commands such as undo appear only in the enabled list.
        if (keys ? !c.routerKeys().isEmpty() && CommandSet::isKeyEnabled(c.id, state)
                 : CommandSet::isEnabled(c.id, state))
            ids << c.id;
    }
    return join(ids);
}

// The router keys joined by commas in binding order, then " | ", then the menu item's shortcut:
// copyPhoto gives "Ctrl+C | Ctrl+Shift+C", and a command with neither gives " | ".
QString keysOf(const Command &c)
{
    QStringList keys;
    for (const CommandSet::KeyBinding &binding : c.routerKeys())
        keys << binding.key.toString();
    return keys.join(QLatin1Char(',')) + QLatin1String(" | ") + c.shortcut.toString();
}

} // namespace

// The table holds every id once, in id order, so that a lookup finds the command it names; a table with a
// declaration missing or doubled is refused with the command named, before any surface reads it.
TEST_F(CommandTable, EveryIdIsDeclaredOnceAndLooksUpItself)
{
    // The table as declared, before lookups, is checked against its faults and then against what
    // all() and command() return.
    const QList<Command> declared = CommandSet::declared();
    EXPECT_EQ(CommandSet::tableFaults(declared), QStringList());
    // ASSERT rather than EXPECT: with a table of the wrong size the per-id lookups below say
    // nothing useful, so the test stops here.
    ASSERT_EQ(CommandSet::all().size(), kCommandCount);
    for (CommandId id : allCommandIds())
        EXPECT_EQ(CommandSet::command(id).id, id) << toString(id).toStdString();

    // A copy of the declared table with every command of the given id removed, since removeIf
    // drops each match.
    const auto without = [&declared](CommandId id) {
        QList<Command> list = declared;
        list.removeIf([id](const Command &c) {
            return c.id == id;
        });
        return list;
    };
    // Leaving out a command is reported with its name, for pick, early in the table, and for
    // traySettings, late in it.
    EXPECT_EQ(CommandSet::tableFaults(without(CommandId::pick)),
        QStringList{QStringLiteral("command pick has no declaration")});
    EXPECT_EQ(CommandSet::tableFaults(without(CommandId::traySettings)),
        QStringList{QStringLiteral("command traySettings has no declaration")});
    // A second copy of reject appended to the whole table is reported as a count, "declared 2
    // times".
    QList<Command> doubled = declared;
    doubled.append(CommandSet::command(CommandId::reject));
    EXPECT_EQ(CommandSet::tableFaults(doubled), QStringList{QStringLiteral("command reject is declared 2 times")});
}

// Each command's keys, the router's and the menu item's own, as the Linux key table gives them.
TEST_F(CommandTable, KeysOfEveryCommand)
{
    // Each expected text follows the format keysOf builds: rate has six router keys and no
    // shortcut, nextPhoto only a shortcut. Some keys appear under more than one command (the
    // arrows for move and folderFocus, Del for both trash commands); the key-sharing test below
    // holds only because such commands are never enabled together.
    const struct {
        CommandId id;
        const char *keys;
    } rows[] = {
        {CommandId::rate, "0,1,2,3,4,5 | "},
        {CommandId::pick, "P | "},
        {CommandId::reject, "X | "},
        {CommandId::unflag, "U | "},
        {CommandId::rotateRight, "R | "},
        {CommandId::rotateLeft, "Shift+R | "},
        {CommandId::copyPhoto, "Ctrl+C | Ctrl+Shift+C"},
        {CommandId::move, "Left,Right,Up,Down | "},
        {CommandId::extend, "Shift+Left,Shift+Right,Shift+Up,Shift+Down | "},
        {CommandId::folderFocus, "Left,Right,Up,Down | "},
        {CommandId::folderExtend, "Shift+Left,Shift+Right,Shift+Up,Shift+Down | "},
        {CommandId::selectAll, "Ctrl+A | "},
        {CommandId::deselect, "Ctrl+D | "},
        {CommandId::deselectAll, "Ctrl+Shift+A | "},
        {CommandId::selectAllFolders, "Ctrl+A | "},
        {CommandId::clearFolderSelection, "Ctrl+Shift+A | "},
        {CommandId::openSelection, "Return | "},
        {CommandId::spaceBar, "Space | "},
        {CommandId::escape, "Esc | "},
        {CommandId::nextPhoto, " | Ctrl+Right"},
        {CommandId::previousPhoto, " | Ctrl+Left"},
        {CommandId::grid, "G | Ctrl+1"},
        {CommandId::loupe, "L | "},
        {CommandId::compare, "C | Ctrl+2"},
        {CommandId::fullScreen, "F | Ctrl+Shift+F"},
        {CommandId::actualSize, "Z | "},
        {CommandId::toggleInfo, "I | Ctrl+I"},
        {CommandId::toggleClipping, "J | "},
        {CommandId::toggleSidebar, "S | Meta+Ctrl+S"},
        {CommandId::toggleFilmstrip, "Shift+F | F6"},
        {CommandId::toggleAllPanels, "Tab | "},
        {CommandId::toggleReviewProgress, " | Ctrl+Alt+P"},
        {CommandId::zoomIn, " | Ctrl+="},
        {CommandId::zoomOut, " | Ctrl+-"},
        {CommandId::zoomToFit, " | Ctrl+0"},
        {CommandId::windowFullScreen, " | F11"},
        {CommandId::enclosingFolder, " | Alt+Up"},
        {CommandId::toggleFavorite, " | Meta+Ctrl+T"},
        {CommandId::addFavorite, " | "},
        {CommandId::refresh, " | Ctrl+R"},
        {CommandId::openFolder, " | Ctrl+O"},
        {CommandId::importPhotos, " | Ctrl+Shift+I"},
        {CommandId::newFolder, " | Ctrl+Shift+N"},
        {CommandId::moveFolderToTrash, " | "},
        {CommandId::trashSelectedFolders, " | Del"},
        {CommandId::renameSelectedFolder, " | Ctrl+Shift+R"},
        {CommandId::moveToTrash, " | Del"},
        {CommandId::renamePhoto, " | Ctrl+Shift+R"},
        {CommandId::undo, " | Ctrl+Z"},
        {CommandId::redo, " | Ctrl+Shift+Z"},
        {CommandId::about, " | "},
        {CommandId::checkForUpdates, " | "},
        {CommandId::settings, " | Ctrl+,"},
        {CommandId::quit, " | Ctrl+Q"},
    };

    for (const auto &row : rows) {
        // Names the row's command, so that a failing comparison says which command's keys differ.
        SCOPED_TRACE(toString(row.id).toStdString());
        EXPECT_EQ(keysOf(CommandSet::command(row.id)), QString::fromUtf8(row.keys));
    }
}

// Which commands a menu or button offers, and which the router's keys reach, state by state.
TEST_F(CommandTable, EnabledCommandsInEachState)
{
    // Pieces of the expected strings, each in table order. The pieces are joined with exactly one
    // space between ids, which is why some start with a space and others end with one; a doubled
    // or missing space makes the whole comparison fail.
    const QString moves = QStringLiteral("move extend");
    const QString culling = QStringLiteral("rate pick reject unflag");
    const QString folderKeys = QStringLiteral("folderFocus folderExtend");
    // Commands without router keys that the menus enable, in table order between toggleAllPanels
    // and enclosingFolder.
    const QString menus = QStringLiteral("toggleReviewProgress windowFullScreen");
    // The application's own commands, enabled in every scene; closeWindow appears here though
    // KeysOfEveryCommand lists no keys for it.
    const QString app = QStringLiteral("undo redo about checkForUpdates settings closeWindow quit");
    // The rows of the Photo and Image menus and of the tray, which follow the commands above in the table;
    // the context menus' rows need a clicked photo or folder, which a state of the browser alone has not.
    const QString choices = QStringLiteral(" toggleAutoAdvance showFilter minimumRating sortBy reverseSortOrder");
    const QString tray =
        QStringLiteral(" showImportProgress showProgress importFromFolder openMainWindow traySettings");
    // Without a photo, configureEditors is the only row between the choices and the tray that
    // stays enabled.
    const QString noPhotoRows = choices + QStringLiteral(" configureEditors") + tray;
    // With a photo, setDesktopPicture comes before the choices and the editor, file manager and
    // copy and move rows after them.
    const QString photoRows = QStringLiteral(" setDesktopPicture") + choices
        + QStringLiteral(" openWithEditor configureEditors showInFileManager copySelectedTo moveSelectedTo") + tray;
    // Rotation and the clipboard act on the culled photo like the culling keys.
    const QString photoActions = culling + QStringLiteral(" rotateRight rotateLeft copyPhoto");
    // The menu set with a photo in the grid: grid selection and navigation, no actualSize or
    // zoomIn, no deselect while one photo is selected, and no folder-tile commands.
    const QString photoGridMenu = photoActions + QLatin1Char(' ') + moves
        + QStringLiteral(" selectAll deselectAll openSelection spaceBar escape nextPhoto previousPhoto grid loupe "
                         "compare fullScreen toggleInfo toggleClipping toggleSidebar toggleFilmstrip toggleAllPanels ")
        + menus
        + QStringLiteral(" enclosingFolder toggleFavorite addFavorite refresh openFolder importPhotos newFolder "
                         "moveFolderToTrash moveToTrash renamePhoto ")
        + app;
    // Shorter than the menu set because the key list drops the commands without router keys, such
    // as nextPhoto, previousPhoto and the menus' own rows.
    const QString photoGridKeys = photoActions + QLatin1Char(' ') + moves
        + QStringLiteral(
            " selectAll deselectAll openSelection spaceBar escape grid loupe compare fullScreen toggleInfo "
            "toggleClipping toggleSidebar toggleFilmstrip toggleAllPanels");
    // In the loupe and compare views the grid selection commands (selectAll, deselectAll,
    // openSelection) drop out and actualSize and zoomIn come in; zoomOut stays off at zoom 1.
    const QString viewerMenu = photoActions + QLatin1Char(' ') + moves
        + QStringLiteral(" spaceBar escape nextPhoto previousPhoto grid loupe compare fullScreen actualSize toggleInfo "
                         "toggleClipping "
                         "toggleSidebar toggleFilmstrip toggleAllPanels ")
        + QStringLiteral("toggleReviewProgress zoomIn windowFullScreen") // a photo shown can be zoomed in
        + QStringLiteral(" enclosingFolder toggleFavorite addFavorite refresh openFolder importPhotos newFolder "
                         "moveFolderToTrash moveToTrash renamePhoto ")
        + app;
    // The viewer's keys: the grid selection keys drop out and actualSize's Z comes in.
    const QString viewerKeys = photoActions + QLatin1Char(' ') + moves
        + QStringLiteral(
            " spaceBar escape grid loupe compare fullScreen actualSize toggleInfo toggleClipping toggleSidebar "
            "toggleFilmstrip toggleAllPanels");

    // Rows derived from the grid pieces edit the strings: three picked photos insert deselect
    // after selectAll in both lists and remove renamePhoto from the menu; a running transfer
    // removes only the copy and move rows. With no folder the culling and rotation keys stay
    // key-enabled, though their menu items are off.
    const struct {
        const char *rule;
        TableScene state;
        QString enabled;
        QString keys;
    } rows[] = {
        {"no folder: only what needs no photo",
            TableScene::noFolder,
            moves
                + QStringLiteral(" spaceBar escape nextPhoto previousPhoto grid loupe toggleInfo toggleSidebar "
                                 "toggleFilmstrip toggleAllPanels ")
                + menus + QStringLiteral(" addFavorite openFolder importPhotos ") + app + noPhotoRows,
            culling + QStringLiteral(" rotateRight rotateLeft ") + moves
                + QStringLiteral(
                    " spaceBar escape grid compare fullScreen toggleSidebar toggleFilmstrip toggleAllPanels")},
        {"a photo in the grid", TableScene::photoSelected, photoGridMenu + photoRows, photoGridKeys},
        {"three picked: Deselect too",
            TableScene::threePicked,
            QString(photoGridMenu)
                    .replace(QStringLiteral(" selectAll "), QStringLiteral(" selectAll deselect "))
                    .replace(QStringLiteral(" renamePhoto "), QStringLiteral(" ")) // renames one photo only
                + photoRows,
            QString(photoGridKeys).replace(QStringLiteral(" selectAll "), QStringLiteral(" selectAll deselect "))},
        {"folder tiles: the arrows move among the tiles, culling keys reach nothing",
            TableScene::twoTiles,
            photoActions + QLatin1Char(' ') + folderKeys
                + QStringLiteral(
                    " selectAll selectAllFolders clearFolderSelection openSelection spaceBar escape "
                    "nextPhoto previousPhoto grid loupe compare fullScreen toggleInfo toggleClipping toggleSidebar "
                    "toggleFilmstrip toggleAllPanels ")
                + menus
                + QStringLiteral(" enclosingFolder toggleFavorite addFavorite refresh openFolder importPhotos "
                                 "newFolder moveFolderToTrash trashSelectedFolders ")
                + app + photoRows,
            folderKeys
                + QStringLiteral(" selectAllFolders clearFolderSelection openSelection spaceBar escape grid loupe "
                                 "toggleSidebar toggleAllPanels")},
        {"loupe at zoom 1: no grid selection, no zoom out", TableScene::loupe, viewerMenu + photoRows, viewerKeys},
        {"compare", TableScene::compare, viewerMenu + photoRows, viewerKeys},
        {"a transfer running changes none of these but the Photo menu's copies and moves",
            TableScene::transferring,
            photoGridMenu + QString(photoRows).remove(QStringLiteral(" copySelectedTo moveSelectedTo")),
            photoGridKeys},
    };

    // One fresh context per row, through stateOf, so each scene's expectations see only that
    // scene.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const CommandState state = stateOf(row.state);
        EXPECT_EQ(enabledIds(state, false), row.enabled);
        EXPECT_EQ(enabledIds(state, true), row.keys);
    }
}

TEST_F(CommandTable, TitlesFollowTheState)
{
    // A title can depend on the scene as well as the command: compare reads "Close Compare" while
    // comparing, and escape and spaceBar are titled by what they would do there, "Deselect" with
    // three picked or "Grid" in the loupe.
    const struct {
        TableScene state;
        CommandId id;
        const char *title;
    } rows[] = {
        {TableScene::photoSelected, CommandId::pick, "Pick  (P)"},
        {TableScene::photoSelected, CommandId::rotateLeft, "Rotate Left  (Shift+R)"},
        {TableScene::photoSelected, CommandId::copyPhoto, "Copy Photo  (Ctrl+C)"},
        {TableScene::photoSelected, CommandId::selectAll, "Select All Photos  (Ctrl+A)"},
        {TableScene::photoSelected, CommandId::deselect, "Deselect  (Ctrl+D or Ctrl+Shift+A)"},
        {TableScene::photoSelected, CommandId::compare, "Compare  (C)"},
        {TableScene::compare, CommandId::compare, "Close Compare  (C)"},
        {TableScene::photoSelected, CommandId::toggleInfo, "Hide Info  (I)"},
        {TableScene::photoSelected, CommandId::toggleClipping, "Show Clipping  (J)"},
        {TableScene::photoSelected, CommandId::toggleSidebar, "Hide Sidebar  (S)"},
        {TableScene::photoSelected, CommandId::toggleFilmstrip, "Hide Filmstrip  (Shift+F)"},
        {TableScene::photoSelected, CommandId::toggleAllPanels, "Hide All Panels  (Tab)"},
        {TableScene::photoSelected, CommandId::actualSize, "Actual Size (100%)  (Z)"},
        {TableScene::photoSelected, CommandId::fullScreen, "Distraction-Free Full Screen"},
        {TableScene::photoSelected, CommandId::toggleReviewProgress, "Hide Review Progress"},
        {TableScene::noFolder, CommandId::toggleFavorite, "Add to Favorites"},
        {TableScene::photoSelected, CommandId::openFolder, "Open…"},
        {TableScene::photoSelected, CommandId::importPhotos, "Import Photos…"},
        {TableScene::twoTiles, CommandId::trashSelectedFolders, "Move 2 Folders to Trash…"},
        {TableScene::twoTiles, CommandId::renameSelectedFolder, "Rename Folder…"},
        {TableScene::photoSelected, CommandId::undo, "Undo"},
        {TableScene::photoSelected, CommandId::redo, "Redo"},
        {TableScene::photoSelected, CommandId::quit, "Quit Quorl"},
        {TableScene::photoSelected, CommandId::escape, "Quit Quorl"},
        {TableScene::threePicked, CommandId::escape, "Deselect"},
        {TableScene::twoTiles, CommandId::escape, "Clear Folder Selection"},
        {TableScene::loupe, CommandId::escape, "Grid"},
        {TableScene::compare, CommandId::escape, "Close Compare"},
        {TableScene::photoSelected, CommandId::spaceBar, "Loupe"},
        {TableScene::loupe, CommandId::spaceBar, "Grid"},
        {TableScene::twoTiles, CommandId::openSelection, "Open Folder"},
    };

    for (const auto &row : rows) {
        // Names the scene and the command, since the same command appears in several rows.
        SCOPED_TRACE(std::string(tableSceneName(row.state)) + ": " + toString(row.id).toStdString());
        EXPECT_EQ(CommandSet::title(row.id, stateOf(row.state)), QString::fromUtf8(row.title));
    }

    // A command reached by one key per argument titles and hints each row by its own.
    const CommandState photo = stateOf(TableScene::photoSelected);
    // For a command with one router key per argument, the argument picks the key by its index in
    // the order KeysOfEveryCommand shows: rate 0 gives "None  (0)" and rate 3 gives three stars
    // with "(3)"; move 0 is Left, folderExtend 3 is Down, and extend 2 is Shift+Up.
    EXPECT_EQ(CommandSet::title(CommandId::rate, photo, 0), QStringLiteral("None  (0)"));
    EXPECT_EQ(CommandSet::title(CommandId::rate, photo, 3), QStringLiteral("★★★  (3)"));
    EXPECT_EQ(CommandSet::bareTitle(CommandId::move, photo, 0), QStringLiteral("Move Left"));
    EXPECT_EQ(CommandSet::bareTitle(CommandId::folderExtend, photo, 3), QStringLiteral("Extend Folder Selection Down"));
    EXPECT_EQ(CommandSet::keyHint(CommandId::extend, 2), QStringLiteral("(Shift+Up)"));
}

// Every key-enabled command claims its keys and every menu-enabled command its shortcut in one
// hash per scene; a key claimed twice fails with both commands named.
TEST_F(CommandTable, NoTwoEnabledCommandsShareAKeyInAnyState)
{
    for (const TableScene s : kScenes) {
        SCOPED_TRACE(tableSceneName(s));
        for (const bool fullScreen : {false, true}) {
            CommandState state = stateOf(s);
            // Only the snapshot is changed, not the context, so full screen is judged by the rules
            // alone, on the scene's other values.
            state.fullScreen = fullScreen;
            QHash<QKeySequence, CommandId> taken;
            const auto claim = [&taken](const QKeySequence &key, CommandId id) {
                // An empty sequence stands for no shortcut; without this skip every command
                // lacking one would clash with every other.
                if (key.isEmpty())
                    return;
                EXPECT_FALSE(taken.contains(key))
                    << qPrintable(key.toString()) << " taken by " << qPrintable(toString(taken.value(key))) << " and "
                    << qPrintable(toString(id));
                // insert overwrites, so after a clash the later claimant is the one named if the
                // key clashes again.
                taken.insert(key, id);
            };
            for (const Command &c : CommandSet::all()) {
                if (CommandSet::isKeyEnabled(c.id, state)) {
                    for (const QKeySequence &key : c.keys)
                        claim(key, c.id);
                }
                if (CommandSet::isEnabled(c.id, state))
                    claim(c.shortcut, c.id);
            }
        }
    }
}

// Performed in each state, an enabled command changes what the browser publishes, asks the windows for
// something, or beeps; none is offered that does nothing at all.
TEST_F(CommandTable, EveryEnabledCommandDoesSomething)
{
    // The browser's published state joined with "|": folder, current photo, mode, counts, panel
    // switches, zoom, the flag toast, the undo title and the choices. Equal strings before and
    // after a command mean nothing visible changed.
    const auto signature = [](const Browser &b) {
        const CommandState s = CommandSet::snapshot(b);
        return QStringList{b.folder(),
            b.current(),
            QString::number(int(s.mode)),
            QString::number(s.pickedCount),
            QString::number(s.folderTileCount),
            QString::number(b.flags().size()),
            QString::number(b.ratings().size()),
            QString::number(s.showInfo),
            QString::number(s.showClipping),
            QString::number(s.showSidebar),
            QString::number(s.showFilmstrip),
            QString::number(s.showReviewProgress),
            b.folderTiles().folderFocus(),
            QString::number(b.favorites().size()),
            QString::number(b.zoomState().zoom()),
            b.toasts().flagToast(),
            s.undoTitle,
            QString::number(s.autoAdvance),
            QString::number(int(s.filter)),
            QString::number(s.minRating),
            QString::number(int(s.sortOrder)),
            QString::number(s.sortReversed)}
            .join(QLatin1Char('|'));
    };
    // Enabled by their own rules where they change nothing visible: a move at the edge of the photos,
    // the mode the browser is already in, a re-read of an unchanged folder, an undo with a text field taking
    // it elsewhere. They are listed, so that a new silent command fails here.
    const QList<CommandId> mayBeSilent = {CommandId::move,
        CommandId::extend,
        CommandId::folderExtend,
        CommandId::folderFocus,
        CommandId::nextPhoto,
        CommandId::previousPhoto,
        CommandId::grid,
        CommandId::loupe,
        CommandId::refresh,
        CommandId::deselectAll,
        CommandId::selectAll,
        CommandId::addFavorite,
        CommandId::openFolder,
        // Actual size measures against the geometry a shown photo view reports; a table without views has none.
        CommandId::actualSize,
        // Performed with the first choice, which the browser already has.
        CommandId::showFilter,
        CommandId::minimumRating,
        CommandId::sortBy,
        // The editor at a position; the test's store has none.
        CommandId::openWithEditor,
        // They act outside the application (the desktop's picture, the file manager), where the test does not
        // look and must not reach.
        CommandId::setDesktopPicture,
        CommandId::showInFileManager};
    // Every enabled command that is not listed as possibly silent, performed in every scene.
    for (const TableScene s : kScenes) {
        for (const Command &c : CommandSet::all()) {
            // A fresh context for each command, so each one starts from the scene and not from
            // what the previous command did.
            CommandState state = stateOf(s);
            // Disabled commands are not offered, and the listed ones may be enabled yet change
            // nothing; both are skipped.
            if (!CommandSet::isEnabled(c.id, state) || mayBeSilent.contains(c.id))
                continue;
            SCOPED_TRACE(std::string(tableSceneName(s)) + ": " + toString(c.id).toStdString());
            // The context that stateOf has just built, so the command is performed on the state it
            // was judged enabled in.
            AppContext &context = m_context->context();
            Browser &b = context.browser();
            RecordingShell &shell = m_context->shell();
            // A command that asks first (a name, a confirmation) acts by asking; the test cancels.
            bool asked = false;
            // Each question is recorded and cancelled: no name, a refusal, no folder. Being asked
            // counts as acting, and cancelling keeps the command from changing files.
            shell.name = [&asked](const NameRequest &) {
                asked = true;
                return std::optional<QString>();
            };
            shell.confirmation = [&asked](const Confirmation &) {
                asked = true;
                return false;
            };
            shell.folder = [&asked](const FolderRequest &) {
                asked = true;
                return QString();
            };
            const QString before = signature(b);
            // Beeps are counted from here, since a command that refuses may only beep.
            const int beeps = context.sound().beepCount();
            CommandSet::perform(c.id, context, state, CommandSet::Trigger::menu);
            // Turns, sidecar writes and moves to the Trash run on their queues; the toasts and the undo
            // steps come once they have.
            for (int round = 0; round < 2; ++round) {
                Lanes().queue(Lane::photoFiles).waitForDone();
                Lanes().queue(Lane::photoFiles).waitForDone();
                Lanes().queue(Lane::departures).waitForDone();
                QCoreApplication::sendPostedEvents();
            }
            // A folder opened (Enclosing Folder) or read again is read on a worker.
            QTRY_VERIFY(!context.loader().isLoading());
            // Any one of the four is enough: a changed signature, a call to the windows, a new
            // beep or a question asked.
            const bool acted =
                signature(b) != before || !shell.calls.isEmpty() || context.sound().beepCount() > beeps || asked;
            EXPECT_TRUE(acted);
            // The photo comes back from the Trash, so that the next states still have their photos.
            if (c.id == CommandId::moveToTrash) {
                // Undone at once, so that the scenes built for the next commands still find their
                // photos; the undo may read the folder again, hence the wait.
                b.undoHistory().undo();
                QTRY_VERIFY(!context.loader().isLoading());
            }
        }
    }
}
