/*
 * Exercises the key router in two ways. The table tests build a browser state with Fixture::apply
 * and merge in window-level flags through stateOf. They feed a synthesized key event straight into
 * KeyRouter::route and compare its answer as text: a command name, "consume" or "pass". The event
 * tests launch the whole application, press keys in whatever window has the focus, and check the
 * browser, menu shortcuts, windows and a quit counter. Each table row gets a fresh context, so no
 * row sees what an earlier row changed.
 */
#include "app/KeyRouter.h"

#include "TestApplication.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/Toasts.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "chrome/Prefs.h"
#include "commands/CommandSet.h"
#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "platform/Defaults.h"
#include "send/EditorStore.h"
#include "shell/AppWindows.h"
#include "viewer/ui/FullScreenController.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Each value names one browser setup that Fixture::apply builds; the table rows pick one per row,
// and some values differ from a sibling only in the one detail a row checks.
enum class State {
    grid, // three photos, the first current, one picked
    gridMulti, // two picked
    gridEmpty, // a folder without photos: no current photo
    folderTiles, // both subfolder tiles selected, the second focused
    folderTilesNoFocus, // both selected, none focused
    loupe,
    loupeEmpty,
    compare, // left pane active
    compareRight,
    zoomed, // loupe at twice the fitted size
};

// A folder with three photos and two subfolders, and an empty one.
struct Fixture {
    // Holds the three images and the two subfolders, so the grid shows both photos and folder
    // tiles.
    TempDir photos;
    // Stays empty; it is loaded for the two states that need no current photo.
    TempDir empty;

    // The images are written before the subfolders are made; both kinds sit directly in the loaded
    // folder.
    Fixture()
    {
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            writeImage(photos.file(QString::fromLatin1(name)));
        QDir().mkpath(photos.file("Sub1"));
        QDir().mkpath(photos.file("Sub2"));
    }

    // Loads the folder and forces grid mode first, so every state starts from the same grid; the
    // loupe, compare and zoomed states switch mode only after that.
    void apply(AppContext &context, State state) const
    {
        Browser &b = context.browser();
        // Only these two states load the empty folder; every other state works on the three
        // photos.
        const bool emptyFolder = state == State::gridEmpty || state == State::loupeEmpty;
        context.loader().load(emptyFolder ? empty.path() : photos.path());
        b.setMode(ViewMode::grid);
        switch (state) {
        case State::grid:
        case State::gridEmpty:
            break;
        case State::gridMulti:
            // Two of the three photos picked, which is what Ctrl+D and the Esc "Deselect" stage
            // need to act.
            b.setPicked({photos.file("a.jpg"), photos.file("b.jpg")});
            break;
        case State::folderTiles:
            b.folderTiles().setSelectedFolderTiles({photos.file("Sub1"), photos.file("Sub2")});
            b.folderTiles().setFolderFocus(photos.file("Sub2"));
            break;
        case State::folderTilesNoFocus:
            // The selection is given in reverse name order, so the Return test can tell "first in
            // name order" (Sub1) from "first in the list" (Sub2).
            b.folderTiles().setSelectedFolderTiles({photos.file("Sub2"), photos.file("Sub1")});
            break;
        case State::loupe:
        case State::loupeEmpty:
            b.setMode(ViewMode::loupe);
            break;
        case State::compare:
        case State::compareRight:
            b.setMode(ViewMode::compare);
            // compare and compareRight differ only in the active pane.
            b.compare().setActiveComparePane(state == State::compare ? ComparePane::left : ComparePane::right);
            break;
        case State::zoomed:
            b.setMode(ViewMode::loupe);
            // A zoom of 2 leaves the loupe off its fitted size, so the first Esc stage applies.
            b.zoomState().setZoom(2);
            break;
        }
    }
};

// The windows' part of the state: whether the full-screen viewer is open, "escQuitsFromGrid", the tray.
struct Situation {
    bool fullScreen = false;
    // On by default, so a table row reaches the end of the Esc cascade unless it turns this off.
    bool escQuits = true;
    bool tray = false;
};

// The defaults let most rows give only the full-screen flag.
Situation situation(bool fullScreen, bool escQuits = true, bool tray = false)
{
    return Situation{fullScreen, escQuits, tray};
}

// Starts from the browser's own snapshot and then overwrites the three window-level fields, so
// each row decides them whatever the snapshot held.
CommandState stateOf(const Browser &b, const Situation &s)
{
    CommandState state = CommandSet::snapshot(b);
    state.fullScreen = s.fullScreen;
    state.escQuits = s.escQuits;
    state.trayItemShown = s.tray;
    return state;
}

// The text matters beside the key code: a caps-lock P carries "P" with no Shift, and Ctrl+A
// carries the control character "\x01".
struct Press {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
};

// The event carries no scan code and the flag is false; the layout test passes true together with
// scan codes.
KeyRouter::KeyInput input(const Press &press)
{
    const QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers, QString::fromUtf8(press.text));
    return KeyRouter::input(event, false);
}

// Each row calls context(), which rebuilds the whole context, so state applied for one row never
// leaks into the next.
class KeyRouterTable : public ::testing::Test
{
protected:
    // A fresh context on the test's settings file for each state.
    AppContext &context()
    {
        // The old context goes first, so it never outlives the Defaults it was built from.
        m_context.reset();
        // Every rebuild reads the same settings file in the same temporary directory.
        m_defaults = std::make_unique<Defaults>(m_settings.file("settings.json"));
        m_context = std::make_unique<TestContext>(*m_defaults);
        return m_context->context;
    }

    // The router's answer as text: the command's name, "consume" or "pass".
    QString routed(State state, const Press &press, const Situation &s)
    {
        // Rebuilds, applies the state, snapshots it with the situation, then routes and renders
        // the answer.
        AppContext &c = context();
        fixture.apply(c, state);
        return KeyRouter::toString(KeyRouter::route(input(press), stateOf(c.browser(), s)));
    }

    Fixture fixture;
    // The members are destroyed in reverse order: the context before the Defaults, and both before
    // the settings directory and the photo folders they point at.
    TempDir m_settings;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<TestContext> m_context;
};

// Short names keep the rows on one line; the arrow rows add the keypad modifier alongside their
// key.
constexpr auto none = Qt::NoModifier;
constexpr auto shift = Qt::ShiftModifier;
constexpr auto ctrl = Qt::ControlModifier;
constexpr auto keypad = Qt::KeypadModifier;

} // namespace

// Rows run without modifiers. Only 0 to 5 rate, whether from the digit row or the keypad. Keys
// that need a current photo (Return, L, J, I) pass on the empty grid. Several keys pass in full
// screen.
TEST_F(KeyRouterTable, PlainKeysInThePhotoContext)
{
    const struct {
        const char *rule;
        State state;
        Press press;
        bool fullScreen;
        const char *expected;
    } rows[] = {
        {"digit 1 rates", State::grid, {Qt::Key_1, none, "1"}, false, "rate1"},
        {"digit 5 rates", State::loupe, {Qt::Key_5, none, "5"}, false, "rate5"},
        {"digit 0 removes the rating", State::grid, {Qt::Key_0, none, "0"}, false, "rate0"},
        {"keypad 3 rates", State::grid, {Qt::Key_3, keypad, "3"}, false, "rate3"},
        {"keypad 0 removes the rating", State::loupe, {Qt::Key_0, keypad, "0"}, false, "rate0"},
        {"digit 6 passes", State::grid, {Qt::Key_6, none, "6"}, false, "pass"},
        {"digit 9 passes", State::grid, {Qt::Key_9, none, "9"}, false, "pass"},
        {"keypad 7 passes", State::grid, {Qt::Key_7, keypad, "7"}, false, "pass"},
        {"P picks", State::grid, {Qt::Key_P, none, "p"}, false, "pick"},
        {"caps lock P picks too", State::grid, {Qt::Key_P, none, "P"}, false, "pick"},
        {"X rejects", State::loupe, {Qt::Key_X, none, "x"}, false, "reject"},
        {"U unflags", State::grid, {Qt::Key_U, none, "u"}, false, "unflag"},
        {"R rotates right", State::grid, {Qt::Key_R, none, "r"}, false, "rotateRight"},
        {"plain D is not mapped", State::grid, {Qt::Key_D, none, "d"}, false, "pass"},
        {"Return opens the current photo in the loupe",
            State::grid,
            {Qt::Key_Return, none, "\r"},
            false,
            "openSelection"},
        {"keypad Enter too", State::grid, {Qt::Key_Enter, keypad, "\r"}, false, "openSelection"},
        {"Return without a current photo passes", State::gridEmpty, {Qt::Key_Return, none, "\r"}, false, "pass"},
        {"Return in the loupe passes", State::loupe, {Qt::Key_Return, none, "\r"}, false, "pass"},
        {"Tab hides or brings back the panels", State::grid, {Qt::Key_Tab, none, "\t"}, false, "toggleAllPanels"},
        {"Tab in full screen passes", State::loupe, {Qt::Key_Tab, none, "\t"}, true, "pass"},
        {"Space opens the loupe from the grid", State::grid, {Qt::Key_Space, none, " "}, false, "spaceBar"},
        {"Space goes back to the grid", State::loupe, {Qt::Key_Space, none, " "}, false, "spaceBar"},
        {"Space leaves compare for the grid", State::compare, {Qt::Key_Space, none, " "}, false, "spaceBar"},
        {"Space in full screen shows the next photo", State::loupe, {Qt::Key_Space, none, " "}, true, "spaceBar"},
        {"left arrow", State::grid, {Qt::Key_Left, keypad, ""}, false, "moveLeft"},
        {"down arrow", State::loupe, {Qt::Key_Down, keypad, ""}, false, "moveDown"},
        {"up arrow may enter the folder tiles", State::grid, {Qt::Key_Up, keypad, ""}, false, "moveUp"},
        {"up arrow in full screen only moves", State::loupe, {Qt::Key_Up, keypad, ""}, true, "moveUp"},
        {"F opens full screen", State::grid, {Qt::Key_F, none, "f"}, false, "fullScreen"},
        {"F leaves full screen", State::loupe, {Qt::Key_F, none, "f"}, true, "fullScreen"},
        {"G shows the grid", State::loupe, {Qt::Key_G, none, "g"}, false, "grid"},
        {"G in full screen", State::loupe, {Qt::Key_G, none, "g"}, true, "grid"},
        {"L opens the loupe", State::grid, {Qt::Key_L, none, "l"}, false, "loupe"},
        {"L without a current photo passes", State::gridEmpty, {Qt::Key_L, none, "l"}, false, "pass"},
        {"Z toggles actual size", State::loupe, {Qt::Key_Z, none, "z"}, false, "actualSize"},
        {"Z acts in compare too", State::compareRight, {Qt::Key_Z, none, "z"}, false, "actualSize"},
        {"Z in the grid passes", State::grid, {Qt::Key_Z, none, "z"}, false, "pass"},
        {"C toggles compare", State::grid, {Qt::Key_C, none, "c"}, false, "compare"},
        {"C in full screen passes", State::loupe, {Qt::Key_C, none, "c"}, true, "pass"},
        {"J in the grid shows clipping in the loupe", State::grid, {Qt::Key_J, none, "j"}, false, "toggleClipping"},
        {"J in the loupe toggles clipping", State::loupe, {Qt::Key_J, none, "j"}, false, "toggleClipping"},
        {"J without a photo passes", State::gridEmpty, {Qt::Key_J, none, "j"}, false, "pass"},
        {"S toggles the sidebar", State::loupe, {Qt::Key_S, none, "s"}, false, "toggleSidebar"},
        {"S in full screen passes", State::loupe, {Qt::Key_S, none, "s"}, true, "pass"},
        {"I in the grid shows the info panel in the loupe", State::grid, {Qt::Key_I, none, "i"}, false, "toggleInfo"},
        {"I in the loupe toggles the info panel", State::loupe, {Qt::Key_I, none, "i"}, false, "toggleInfo"},
        {"I without a photo passes", State::gridEmpty, {Qt::Key_I, none, "i"}, false, "pass"},
        {"a key without a character passes", State::grid, {Qt::Key_F5, none, ""}, false, "pass"},
    };

    // SCOPED_TRACE puts the row's rule into any failure message, so a failing row names itself.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(routed(row.state, row.press, situation(row.fullScreen)), QString::fromUtf8(row.expected));
    }
}

// Shift either selects a variant (extend, filmstrip, rotate left) or is ignored when the typed
// text is a digit. The rule is decided by the text: Shift typing "3" rates, Shift typing "#"
// passes. Alt and Meta rows always pass.
TEST_F(KeyRouterTable, ShiftCtrlAndOtherModifiers)
{
    const struct {
        const char *rule;
        State state;
        Press press;
        bool fullScreen;
        const char *expected;
    } rows[] = {
        {"Shift+arrow extends the selection", State::grid, {Qt::Key_Right, shift | keypad, ""}, false, "extendRight"},
        {"Shift+F toggles the filmstrip", State::loupe, {Qt::Key_F, shift, "F"}, false, "toggleFilmstrip"},
        {"Shift+F in full screen passes", State::loupe, {Qt::Key_F, shift, "F"}, true, "pass"},
        {"Shift+R rotates left", State::grid, {Qt::Key_R, shift, "R"}, false, "rotateLeft"},
        {"Shift typing a digit rates (AZERTY row)", State::grid, {Qt::Key_3, shift, "3"}, false, "rate3"},
        {"Shift typing 6 passes", State::grid, {Qt::Key_6, shift, "6"}, false, "pass"},
        {"Shift+3 typing # passes", State::grid, {Qt::Key_NumberSign, shift, "#"}, false, "pass"},
        {"Ctrl+A selects all photos", State::grid, {Qt::Key_A, ctrl, "\x01"}, false, "selectAll"},
        {"Ctrl+Shift+A deselects", State::grid, {Qt::Key_A, ctrl | shift, "\x01"}, false, "deselectAll"},
        {"Ctrl+A in the loupe passes", State::loupe, {Qt::Key_A, ctrl, "\x01"}, false, "pass"},
        {"Ctrl+A in full screen passes", State::grid, {Qt::Key_A, ctrl, "\x01"}, true, "pass"},
        {"Ctrl+A without photos passes", State::gridEmpty, {Qt::Key_A, ctrl, "\x01"}, false, "pass"},
        {"Ctrl+D deselects several", State::gridMulti, {Qt::Key_D, ctrl, "\x04"}, false, "deselect"},
        {"Ctrl+D with one photo passes", State::grid, {Qt::Key_D, ctrl, "\x04"}, false, "pass"},
        {"Ctrl+Shift+D passes", State::gridMulti, {Qt::Key_D, ctrl | shift, "\x04"}, false, "pass"},
        {"Ctrl+C copies the photo", State::loupe, {Qt::Key_C, ctrl, "\x03"}, false, "copyPhoto"},
        {"Ctrl+C without a photo passes", State::gridEmpty, {Qt::Key_C, ctrl, "\x03"}, false, "pass"},
        {"Ctrl+W passes to the menus", State::grid, {Qt::Key_W, ctrl, "\x17"}, false, "pass"},
        {"Ctrl+Q passes to the menus", State::grid, {Qt::Key_Q, ctrl, "\x11"}, false, "pass"},
        {"Alt+P passes", State::grid, {Qt::Key_P, Qt::AltModifier, "p"}, false, "pass"},
        {"Alt+3 passes", State::grid, {Qt::Key_3, Qt::AltModifier, "3"}, false, "pass"},
        {"Meta+3 passes", State::grid, {Qt::Key_3, Qt::MetaModifier, "3"}, false, "pass"},
        {"Ctrl+Alt+A passes", State::grid, {Qt::Key_A, ctrl | Qt::AltModifier, ""}, false, "pass"},
    };

    // Same loop as the plain-key table: one fresh context per row, traced by its rule.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(routed(row.state, row.press, situation(row.fullScreen)), QString::fromUtf8(row.expected));
    }
}

// With folder tiles selected and not in full screen, letters and digits are consumed rather than
// passed. G, S and Tab still reach their commands, arrows move the tile focus, and Delete, F6,
// Shift+R and Ctrl+C pass. The two full-screen rows go back to the photo commands.
TEST_F(KeyRouterTable, FolderTileContext)
{
    const struct {
        const char *rule;
        State state;
        Press press;
        bool fullScreen;
        const char *expected;
    } rows[] = {
        {"P is swallowed", State::folderTiles, {Qt::Key_P, none, "p"}, false, "consume"},
        {"X is swallowed", State::folderTiles, {Qt::Key_X, none, "x"}, false, "consume"},
        {"U is swallowed", State::folderTiles, {Qt::Key_U, none, "u"}, false, "consume"},
        {"R is swallowed", State::folderTiles, {Qt::Key_R, none, "r"}, false, "consume"},
        {"digits are swallowed", State::folderTiles, {Qt::Key_3, none, "3"}, false, "consume"},
        {"keypad digits are swallowed", State::folderTiles, {Qt::Key_0, keypad, "0"}, false, "consume"},
        {"any other letter is swallowed", State::folderTiles, {Qt::Key_K, none, "k"}, false, "consume"},
        {"Ctrl+C passes", State::folderTiles, {Qt::Key_C, ctrl, "\x03"}, false, "pass"},
        {"G goes on to the map", State::folderTiles, {Qt::Key_G, none, "g"}, false, "grid"},
        {"S goes on to the map", State::folderTiles, {Qt::Key_S, none, "s"}, false, "toggleSidebar"},
        {"Tab goes on to the map", State::folderTiles, {Qt::Key_Tab, none, "\t"}, false, "toggleAllPanels"},
        {"arrows move the tile focus", State::folderTiles, {Qt::Key_Left, keypad, ""}, false, "folderFocusLeft"},
        {"Shift+arrows extend the tiles",
            State::folderTiles,
            {Qt::Key_Down, shift | keypad, ""},
            false,
            "folderExtendDown"},
        {"Shift+R passes", State::folderTiles, {Qt::Key_R, shift, "R"}, false, "pass"},
        {"Delete passes on to the menu's Move Folders to Trash",
            State::folderTiles,
            {Qt::Key_Delete, none, "\x7f"},
            false,
            "pass"},
        {"F6 passes on to the menu's filmstrip item", State::folderTiles, {Qt::Key_F6, none, ""}, false, "pass"},
        {"Return opens the focused folder", State::folderTiles, {Qt::Key_Return, none, "\r"}, false, "openSelection"},
        {"without focus the first selected",
            State::folderTilesNoFocus,
            {Qt::Key_Return, none, "\r"},
            false,
            "openSelection"},
        {"Ctrl+A selects every tile", State::folderTiles, {Qt::Key_A, ctrl, "\x01"}, false, "selectAllFolders"},
        {"Ctrl+Shift+A clears the tiles",
            State::folderTiles,
            {Qt::Key_A, ctrl | shift, "\x01"},
            false,
            "clearFolderSelection"},
        {"in full screen P picks", State::folderTiles, {Qt::Key_P, none, "p"}, true, "pick"},
        {"in full screen Ctrl+C copies the photo", State::folderTiles, {Qt::Key_C, ctrl, "\x03"}, true, "copyPhoto"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(routed(row.state, row.press, situation(row.fullScreen)), QString::fromUtf8(row.expected));
    }
}

// Esc is one command whose stage, and so its title, follows the state.
TEST_F(KeyRouterTable, EscapeCascadeStagesInOrder)
{
    const struct {
        const char *rule;
        State state;
        bool fullScreen;
        bool escQuits;
        bool tray;
        const char *expected;
    } rows[] = {
        {"1: zoomed in, the zoom goes back to fit", State::zoomed, false, true, false, "Zoom to Fit"},
        {"1: zoomed in full screen, still the zoom first", State::zoomed, true, true, false, "Zoom to Fit"},
        {"2: full screen is left", State::loupe, true, true, false, "Leave Full Screen"},
        {"3: compare goes back to the loupe", State::compare, false, true, false, "Close Compare"},
        {"4: folder tiles are deselected", State::folderTiles, false, true, false, "Clear Folder Selection"},
        {"5: the loupe goes back to the grid", State::loupe, false, true, false, "Grid"},
        {"6: several photos are deselected", State::gridMulti, false, true, false, "Deselect"},
        {"7: setting off, Esc passes", State::grid, false, false, false, "pass"},
        {"8: with the tray icon the main window closes", State::grid, false, true, true, "Close Window"},
        {"9: otherwise Quorl quits", State::grid, false, true, false, "Quit Quorl"},
        {"an empty loupe reaches the end too", State::loupeEmpty, false, true, false, "Quit Quorl"},
        {"an empty grid reaches the end too", State::gridEmpty, false, true, true, "Close Window"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        AppContext &c = context();
        fixture.apply(c, row.state);
        const CommandState state = stateOf(c.browser(), situation(row.fullScreen, row.escQuits, row.tray));
        const auto routed = KeyRouter::route(input({Qt::Key_Escape, none, "\x1b"}), state);
        // A passed key has no routed value and a consumed one has no command; toString renders
        // both cases. Only a real command is shown by its title, which is how the stages are told
        // apart.
        const QString seen =
            routed && routed->command ? CommandSet::title(*routed->command, state) : KeyRouter::toString(routed);
        EXPECT_EQ(seen, QString::fromUtf8(row.expected));
    }
}

// Return in the folder-tile context opens the focused tile, else the first selected one.
TEST_F(KeyRouterTable, ReturnOpensTheFocusedFolderTile)
{
    const struct {
        const char *rule;
        State state;
        const char *folder;
    } rows[] = {
        {"the focused tile", State::folderTiles, "Sub2"},
        {"without focus the first selected in name order", State::folderTilesNoFocus, "Sub1"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        AppContext &c = context();
        fixture.apply(c, row.state);
        const CommandState state = stateOf(c.browser(), situation(false));
        CommandSet::perform(CommandId::openSelection, c, state, CommandSet::Trigger::key);
        // Opening the folder loads it; the check polls until the loader is done, and only then
        // compares the browser's folder.
        QTRY_VERIFY(!c.loader().isLoading());
        EXPECT_EQ(c.browser().folder(), fixture.photos.file(QString::fromLatin1(row.folder)));
    }
}

// On X11 and Wayland the digit row and A, C, D are read by position, as keyboard layouts move characters.
TEST_F(KeyRouterTable, KeysByPositionUnderOtherLayouts)
{
    const struct {
        const char *rule;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
        quint32 scanCode; // evdev code + 8
        const char *expected;
    } rows[] = {
        {"AZERTY row key 1 types & and rates 1", Qt::Key_Ampersand, none, "&", 2 + 8, "rate1"},
        {"AZERTY row key 2 types é and rates 2", 0xC9, none, "é", 3 + 8, "rate2"},
        {"AZERTY row key 7 types è and passes", 0xC8, none, "è", 8 + 8, "pass"},
        {"keypad 4 by position", Qt::Key_Left, keypad, "", 75 + 8, "rate4"},
        {"Ctrl on the A key of a Cyrillic layout selects all", 0x424, ctrl, "\x01", 30 + 8, "selectAll"},
        {"Ctrl+Q on AZERTY (where QWERTY has A) passes", Qt::Key_Q, ctrl, "\x11", 30 + 8, "pass"},
        {"Ctrl+A on AZERTY (where QWERTY has Q) selects all", Qt::Key_A, ctrl, "\x01", 16 + 8, "selectAll"},
        {"P on AZERTY is still P", Qt::Key_P, none, "p", 25 + 8, "pick"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        AppContext &c = context();
        // Each row rebuilds the context and routes in the plain grid state.
        fixture.apply(c, State::grid);
        // This constructor takes the scan code, then zero native key and modifiers, then the text;
        // the true flag below asks the router to use the scan code.
        const QKeyEvent event(
            QEvent::KeyPress, row.key, row.modifiers, row.scanCode, 0, 0, QString::fromUtf8(row.text));
        EXPECT_EQ(KeyRouter::toString(
                      KeyRouter::route(KeyRouter::input(event, true), stateOf(c.browser(), situation(false)))),
            QString::fromUtf8(row.expected));
    }
}

// The keys the table names are ones a key press gives the router; one it never delivers is named, so that
// the application can refuse a table with a hint the keyboard would not keep.
TEST(KeyRouterKeys, EveryKeyOfTheTableIsOneTheRouterDelivers)
{
    // The application's own table must produce no complaint at all.
    EXPECT_EQ(KeyRouter::undeliverableKeys(CommandSet::routerKeys()), QStringList());
    // F5, Alt+3 and Ctrl+5 are named in the same order as the list. Shift+Left is delivered, so it
    // is absent from the result. rate's argument is joined to its name ("rate3"), while refresh's
    // 0 adds nothing.
    const QList<CommandSet::KeyBinding> stray = {{QKeySequence(Qt::Key_F5), CommandId::refresh, 0},
        {QKeySequence(Qt::ALT | Qt::Key_3), CommandId::rate, 3},
        {QKeySequence(Qt::CTRL | Qt::Key_5), CommandId::rate, 5},
        {QKeySequence(Qt::SHIFT | Qt::Key_Left), CommandId::extend, 0}};
    EXPECT_EQ(KeyRouter::undeliverableKeys(stray),
        (QStringList{QStringLiteral("refresh: F5 never reaches the commands"),
            QStringLiteral("rate3: Alt+3 never reaches the commands"),
            QStringLiteral("rate5: Ctrl+5 never reaches the commands")}));
}

// ---- Through the application's real event path: the application as main() builds it, launched ----

namespace
{

// Runs through the launched application: keys go to the focused window as real events, and the
// grid state and a shown sidebar are set up before every test.
class KeyRouterEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the setting on, an Esc at the end of the cascade reaches the quit or close stages.
        Prefs::kEscQuitsFromGrid.write(app.defaults(), true);
        // Ending the event loop only counts, so a quit is observable without the test process
        // stopping.
        app.answers.eventLoopEnd = [this] {
            ++quits;
        };
        Application &application = app.application();
        application.finishLaunching();
        main = app.mainWindow();
        ASSERT_TRUE(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        // Applied after launching, so the photos load into the launched application's context.
        fixture.apply(context(), State::grid);
        // The sidebar starts shown, so the first S press has a visible effect to check.
        browser().panels().setShowSidebar(true);
    }

    AppContext &context() { return app.context(); }

    Browser &browser() { return context().browser(); }

    // A desktop with or without a system tray: the tray icon shows while its setting is on and there is one.
    void setDesktopTray(bool tray) { app.answers.tray = tray; }

    // Sends the key to whatever window has the focus, as a user's key press would, so routing
    // through the window path is under test.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressInFocusWindow(key, modifiers); }

    Fixture fixture;
    // Declared after the fixture, so the application is destroyed while the photo folders still
    // exist.
    OwnApplication app;
    MainWindow *main = nullptr;
    int quits = 0;
};

} // namespace

TEST_F(KeyRouterEvents, EachKeyPressActsOnce)
{
    // A press acted on twice would toggle the sidebar back; checking after each single press
    // catches that.
    Browser &b = browser();
    press(Qt::Key_S);
    EXPECT_FALSE(b.panels().showSidebar()) << "a toggle acted on twice would look untouched";
    press(Qt::Key_S);
    EXPECT_TRUE(b.panels().showSidebar());
    // Space then G: the loupe opens from the grid and G brings the grid back.
    press(Qt::Key_Space);
    EXPECT_EQ(b.mode(), ViewMode::loupe);
    press(Qt::Key_G);
    EXPECT_EQ(b.mode(), ViewMode::grid);
}

TEST_F(KeyRouterEvents, ConsumedKeysGoBeforeMenuShortcutsAndOthersReachThem)
{
    // Parented to the main window, which owns and deletes it.
    auto *selectAll = new QAction(main);
    selectAll->setShortcut(QKeySequence::SelectAll);
    main->addAction(selectAll);
    int triggered = 0;
    QObject::connect(selectAll, &QAction::triggered, main, [&triggered] {
        ++triggered;
    });
    Browser &b = browser();

    // In the grid the router consumes Ctrl+A: all three photos are picked and the shortcut must
    // not fire.
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(b.picked().size(), 3) << "the router selects all photos in the grid";
    EXPECT_EQ(triggered, 0) << "and the menu shortcut does not fire as well";

    // The table shows Ctrl+A passes in the loupe, so here the menu shortcut receives it exactly
    // once.
    b.setMode(ViewMode::loupe);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1) << "a key the router leaves reaches the shortcut";
}

// Edit ▸ Copy Photo names two keys: the router's in its title, its own on the right. Each copies the photo.
TEST_F(KeyRouterEvents, EachKeyTheCopyPhotoItemNamesCopiesThePhoto)
{
    // The state is taken from the running application, so the title and shortcut are those its
    // menu shows.
    const CommandState state = app.application().commands().currentState();
    ASSERT_TRUE(CommandSet::isEnabled(CommandId::copyPhoto, state));
    EXPECT_TRUE(CommandSet::title(CommandId::copyPhoto, state).endsWith(QStringLiteral("  (Ctrl+C)")));
    const QKeySequence own = CommandSet::shortcut(CommandId::copyPhoto, state);
    EXPECT_EQ(own, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_C), own}) {
        SCOPED_TRACE(keyText(key).toStdString());
        // The toast is cleared before each press, so the second key cannot pass on the first key's
        // "Copied".
        browser().toasts().setFlagToast(QString());
        // Only the first chord of the sequence is pressed; both keys here are single chords.
        press(key[0].key(), key[0].keyboardModifiers());
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Copied"));
    }
}

TEST_F(KeyRouterEvents, TypingInATextFieldChangesOnlyTheField)
{
    // Owned here: a field left behind in the main window would keep the focus for the tests that follow.
    const std::unique_ptr<QLineEdit> owned(new QLineEdit(main));
    // Moved clear of the left edge and given the focus; the test waits until it really has it,
    // since focus arrives asynchronously.
    QLineEdit *field = owned.get();
    field->move(300, 10);
    field->show();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([field] {
        return field->hasFocus();
    }));
    Browser &b = browser();
    const QString current = b.current();

    // Every key is one the router would act on in the grid. The field text shows each reached the
    // field, and the checks after it show none reached the browser.
    press(Qt::Key_P);
    press(Qt::Key_X);
    press(Qt::Key_3);
    press(Qt::Key_S);
    press(Qt::Key_Space);
    EXPECT_EQ(field->text(), QStringLiteral("px3s "));
    EXPECT_TRUE(b.panels().showSidebar());
    EXPECT_EQ(b.mode(), ViewMode::grid);
    EXPECT_EQ(b.current(), current);
    EXPECT_TRUE(b.flags().isEmpty());
    EXPECT_TRUE(b.ratings().isEmpty());
}

TEST_F(KeyRouterEvents, EscapeClosingAContextMenuNeverRunsTheCascade)
{
    // Parented to the main window and opened as a popup; the wait ensures it is the active popup
    // before Esc is sent.
    QMenu menu(main);
    menu.addAction(QStringLiteral("Pick  (P)"));
    menu.popup(main->mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(QTest::qWaitFor([] {
        return QApplication::activePopupWidget() != nullptr;
    }));
    // Where X11 delivers it: to the window under the menu, which hands it to the menu.
    QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] {
        return QApplication::activePopupWidget() == nullptr;
    }));
    // No quit and the main window still shown prove the Esc only closed the menu.
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(main->isVisible());

    // With nothing open, the same Esc at the end of the cascade quits.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return QGuiApplication::focusWindow() == main->windowHandle();
    }));
    // The grid state has no stage before the end, the setting is on, and the stage taken here is
    // the quit one.
    press(Qt::Key_Escape);
    EXPECT_EQ(quits, 1);
}

TEST_F(KeyRouterEvents, EscapeAtTheEndOfTheCascadeFollowsTheSettings)
{
    const struct {
        const char *rule;
        bool escQuits;
        bool tray;
        int quits;
        bool mainOpen;
    } rows[] = {
        {"setting off: nothing happens", false, false, 0, true},
        {"setting on, tray icon shown: the main window closes, Quorl stays", true, true, 0, false},
        {"setting on, no tray: Quorl quits", true, false, 1, true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // The counter is reset and the main window reopened each row, because the previous row may
        // have closed it.
        quits = 0;
        Prefs::kEscQuitsFromGrid.write(app.defaults(), row.escQuits);
        setDesktopTray(row.tray);
        app.application().scenes().open(Scene::main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        press(Qt::Key_Escape);
        test::processPendingEvents(); // the close watcher's turn
        EXPECT_EQ(quits, row.quits);
        EXPECT_EQ(main->isVisible(), row.mainOpen);
        // The browser stays in the grid in every row, so only the final stage of the cascade ran.
        EXPECT_EQ(browser().mode(), ViewMode::grid);
    }
}

TEST_F(KeyRouterEvents, KeysOfAnotherWindowAreNotRouted)
{
    // The import window is opened and waited on until active, so the keys below go to it.
    QWidget *import = app.application().scenes().open(Scene::import);
    ASSERT_TRUE(QTest::qWaitForWindowActive(import));
    // Letters only: Space would press the import window's focused button, which opens a folder panel.
    press(Qt::Key_L);
    press(Qt::Key_S);
    // L and S would open the loupe and hide the sidebar if the router took keys from this window.
    EXPECT_EQ(browser().mode(), ViewMode::grid);
    EXPECT_TRUE(browser().panels().showSidebar());
}

TEST_F(KeyRouterEvents, MiddleClickNeedsThePhotoWindowAndAPhoto)
{
    QWindow *window = main->windowHandle();
    // Builds a press at (50, 50) and returns the router's answer: true only for the clicks that
    // act.
    const auto click = [this](QWindow *target, Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), button, button, Qt::NoModifier);
        return KeyRouter::handleMiddleClick(*Application::commandsFor(context()), context().windows(), target, &event);
    };
    FullScreenController &fullScreen = app.application().scenes().fullScreen();
    // The first click opens full screen; the second, sent to the full-screen window, closes it
    // again.
    EXPECT_TRUE(click(window, Qt::MiddleButton));
    ASSERT_NE(fullScreen.window(), nullptr) << "the middle button opens full screen";
    EXPECT_TRUE(click(fullScreen.window()->windowHandle(), Qt::MiddleButton));
    EXPECT_EQ(fullScreen.window(), nullptr) << "and leaves it";
    // Other buttons are not handled.
    EXPECT_FALSE(click(window, Qt::RightButton));
    EXPECT_FALSE(click(window, Qt::BackButton));
    QWidget *import = app.application().scenes().open(Scene::import);
    // A middle click in another window is not handled.
    EXPECT_FALSE(click(import->windowHandle(), Qt::MiddleButton));
    // Applied last because it reloads the empty folder, which would leave the earlier clicks no
    // photo.
    fixture.apply(context(), State::gridEmpty);
    EXPECT_FALSE(click(window, Qt::MiddleButton)) << "no current photo opens nothing";
}

// The application-wide commands' keys work from Quorl's other windows with the main window closed, whether the
// tray keeps Quorl running or the open window does: they hung on the main window's menu bar before. A copy
// runs, so that Ctrl+Q asks first and the run goes on for the next window.
TEST_F(KeyRouterEvents, TheApplicationsKeysWorkInEveryWindowWithTheMainWindowClosed)
{
    Scenes &scenes = app.application().scenes();
    // The copy the progress window shows, and that makes Ctrl+Q ask first.
    JobProgress copy(JobProgress::Kind::copy,
        QStringLiteral("photos"),
        nullptr,
        std::make_shared<JobLane>(QStringLiteral("Backup"), QString(), QStringLiteral("externaldrive"), 1000),
        {},
        1,
        std::make_shared<JobWatch>());
    // Begun here and ended at the test's close, before the local job is destroyed.
    context().activity().begin(&copy, true);
    app.application().delegate().setJobs({[] {
                                              return true;
                                          },
        [] {}});
    int quitQuestions = 0;
    // Counts the quit question and answers false. The final check that no quit happened shows the
    // run goes on after that answer.
    app.answers.stopJobs = [&quitQuestions] {
        ++quitQuestions;
        return false;
    };
    int folderQuestions = 0;
    // Counts each question and answers with an empty path, so nothing is opened.
    app.answers.folderOrPhoto = [&folderQuestions](const QString &) {
        ++folderQuestions;
        return QString();
    };
    // Matches the scene's window against every top-level widget's handle; it gives null when there
    // is no scene or no widget owns that window.
    const auto widgetOf = [](std::optional<Scene> scene) -> QWidget * {
        QWindow *window = scene ? AppWindows::sceneWindow(sceneName(*scene)) : nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (window && widget->windowHandle() == window)
                return widget;
        }
        return nullptr;
    };
    const auto shown = [&widgetOf](std::optional<Scene> scene) {
        QWidget *widget = widgetOf(scene);
        return widget && widget->isVisible();
    };
    const auto mainShown = [this] {
        return app.mainWindow() && app.mainWindow()->isVisible();
    };
    // The copy's progress window opens 0.8 s after the copy began and takes the focus: on a busy machine that
    // would land between a window's activation and its key, so it comes first.
    ASSERT_TRUE(QTest::qWaitFor([&shown] {
        return shown(Scene::progress);
    }));
    // Every check runs twice, without and with a tray, for each of the three scene windows in
    // front.
    for (const bool tray : {false, true}) {
        setDesktopTray(tray);
        for (const Scene scene : {Scene::settings, Scene::import, Scene::progress}) {
            SCOPED_TRACE(sceneName(scene).toStdString() + (tray ? " with the tray" : " without a tray"));
            // This window in front, the other ones closed unless kept.
            const auto front = [&](std::optional<Scene> kept = std::nullopt) -> QWidget * {
                // A window opened by a key a moment ago is fronted once more 0.2 s later; on a busy machine
                // that would take the focus from this one between its activation and the key.
                if (!QTest::qWaitFor([this] {
                        return !context().windows().isRepeating();
                    }))
                    return nullptr;
                QWidget *window = scenes.open(scene);
                for (const Scene other : {Scene::settings, Scene::import, Scene::progress}) {
                    if (other != scene && other != kept && shown(other))
                        widgetOf(other)->close();
                }
                window->activateWindow();
                return QTest::qWaitForWindowActive(window) ? window : nullptr;
            };
            ASSERT_TRUE(front());
            // The main window is closed only after another window is in front.
            if (mainShown())
                app.mainWindow()->close();
            // The pending events run before the check, so the close has taken effect.
            processPendingEvents();
            ASSERT_FALSE(mainShown());
            // The tray item follows the desktop answer set at the top of the loop.
            ASSERT_EQ(context().windows().trayItemShown(), tray);

            const int asked = folderQuestions;
            press(Qt::Key_O, Qt::ControlModifier);
            // Once the open folder, where the panel starts, answered a look off the UI thread.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return folderQuestions == asked + 1;
            })) << "Ctrl+O asks for a folder or photo";

            // Skipped from the import window itself, where the window would already be shown and
            // the check would prove nothing.
            if (scene != Scene::import) {
                ASSERT_TRUE(front());
                press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
                EXPECT_TRUE(shown(Scene::import)) << "Ctrl+Shift+I opens the import window";
            }
            // Skipped from Settings for the same reason.
            if (scene != Scene::settings) {
                ASSERT_TRUE(front());
                press(Qt::Key_Comma, Qt::ControlModifier);
                EXPECT_TRUE(shown(Scene::settings)) << "Ctrl+, opens Settings";
            }

            ASSERT_TRUE(front());
            // The count is taken before the press, so exactly one question per Ctrl+Q is expected.
            const int questions = quitQuestions;
            press(Qt::Key_Q, Qt::ControlModifier);
            EXPECT_EQ(quitQuestions, questions + 1) << "Ctrl+Q asks to stop the copy and quit";

            // Another window stays open, so that the run goes on without the tray as well.
            const Scene kept = scene == Scene::settings ? Scene::import : Scene::settings;
            scenes.open(kept);
            // A QPointer reads null if the window is deleted when closed; the check below accepts
            // either deleted or hidden.
            QPointer<QWidget> window = front(kept);
            ASSERT_TRUE(window);
            press(Qt::Key_W, Qt::ControlModifier);
            EXPECT_TRUE(!window || !window->isVisible()) << "Ctrl+W closes it";
            EXPECT_TRUE(shown(kept));
            EXPECT_FALSE(mainShown()) << "no key reached the main window";
        }
    }
    // None of the Ctrl+Q presses ended the run, since every quit question was answered false.
    EXPECT_EQ(quits, 0);
    context().activity().end(&copy);
}

// A field being typed in elsewhere keeps the keys it edits with (its own Ctrl+Z) and lets the application's
// other keys through: Ctrl+Q still ends Quorl from it.
TEST_F(KeyRouterEvents, AFieldOfAnotherWindowKeepsItsEditingKeysOnly)
{
    QWidget *settings = app.application().scenes().open(Scene::settings);
    ASSERT_TRUE(settings);
    // Parented to the Settings window, which owns it; the focus wait allows up to 10000 ms.
    auto *field = new QLineEdit(settings);
    field->show();
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(
        [field] {
            return field->hasFocus();
        },
        10000));
    // The main window is closed, so the keys below can only go to Settings.
    main->close();
    processPendingEvents();
    press(Qt::Key_P); // typed into the field, not a pick
    ASSERT_EQ(field->text(), QStringLiteral("p"));
    EXPECT_EQ(browser().count(Flag::pick), 0);
    // Ctrl+Z stays with the field and undoes the typed p.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString()) << "the field's own undo";
    // Ctrl+Q is not an editing key, so it reaches the application even though the field has the
    // focus.
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
}

// With the main window closed and Settings in front, Ctrl+Q ends the run as main() runs it.
TEST(AppKeys, CtrlQInSettingsEndsTheRunWithTheMainWindowClosed)
{
    OwnApplication app;
    app.answering = false;
    // This job callback returns false, unlike the earlier test's true; the run is expected to end
    // with Ctrl+Q.
    app.application().delegate().setJobs({[] {
                                              return false;
                                          },
        [] {}});
    app.application().finishLaunching();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.mainWindow()));
    QWidget *settings = app.application().scenes().open(Scene::settings);
    ASSERT_TRUE(settings);
    app.mainWindow()->close();
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    processPendingEvents();
    // The main window is gone or hidden and only Settings remains, as the test's title describes.
    ASSERT_FALSE(app.mainWindow() && app.mainWindow()->isVisible());
    ASSERT_TRUE(settings->isVisible()) << "Settings keeps Quorl running";
    // Posted with a zero delay, so the key is sent only once exec() below is running.
    QTimer::singleShot(0, settings, [settings] {
        QTest::keyClick(settings->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    });
    // If the key does not end the run within 10000 ms, the guard exits with 7, so a hang fails the
    // check instead of blocking.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        QCoreApplication::exit(7);
    });
    guard.start(10000);
    // exec() returns 0 only when the run was ended by the Ctrl+Q, not by the guard.
    EXPECT_EQ(QApplication::exec(), 0);
}

// The full-screen viewer stands in front of the main window: every command's key equivalent, whatever its
// menu, reaches its command there as in the main window, and a disabled command's key is not consumed.
TEST_F(KeyRouterEvents, EveryMenuKeyReachesItsCommandInTheFullScreenViewer)
{
    const AppCommands &commands = app.application().commands();
    AppWindows &windows = context().windows();
    // The editor's desktop file does not exist, so running it shows an alert instead of launching
    // anything.
    context().editors().setEditors(
        {ExternalEditor{QUuid::createUuid(), QStringLiteral("Darkroom"), fixture.photos.file("gone.desktop")}});
    QStringList alerts;
    app.answers.alerts = [&alerts](const QString &message, const QString &) {
        alerts << message;
    };
    int destinationQuestions = 0;
    app.answers.folder = [&destinationQuestions](const FolderRequest &) {
        ++destinationQuestions;
        return QString();
    };
    // Sent to the main window before full screen opens; the pick enables the commands that act on
    // picks.
    press(Qt::Key_P); // a pick, for the rows of the picks
    ASSERT_EQ(browser().count(Flag::pick), 1);

    FullScreenController &fullScreen = app.application().scenes().fullScreen();
    fullScreen.show();
    QWidget *viewer = fullScreen.window();
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    QWindow *window = viewer->windowHandle();

    // What the key does there: the router's own keys first, then the menus' key equivalents.
    const auto reached = [&](const QKeySequence &key) -> std::optional<CommandSet::MenuKey> {
        const QKeyEvent event(QEvent::KeyPress, key[0].key(), key[0].keyboardModifiers());
        if (KeyRouter::isListening(windows, window)) {
            if (const auto routed = KeyRouter::route(KeyRouter::input(event), commands.currentState()))
                return routed->command ? std::optional(CommandSet::MenuKey{*routed->command, 0}) : std::nullopt;
        }
        if (const auto run = KeyRouter::menuKey(commands, windows, window, event))
            return run->row;
        return std::nullopt;
    };

    // Taken from the running application, then given the editor names, so commands with one key
    // per editor have keys to walk.
    CommandState state = commands.currentState();
    ASSERT_TRUE(state.fullScreen);
    state.editorNames = CommandSet::editorNames(context().editors());
    QStringList walked;
    for (const Command &command : CommandSet::all()) {
        // A command with an argument shortcut yields one key per editor, with arg 0 to n-1; any
        // other command yields one key, with arg 0.
        const int args = command.argShortcut ? int(state.editorNames.size()) : 1;
        for (int arg = 0; arg < args; ++arg) {
            const QKeySequence key = CommandSet::shortcut(command.id, state, arg);
            // Only keys a user could use are checked: commands with no key, hidden or disabled are
            // skipped.
            if (key.isEmpty() || !CommandSet::isShown(command.id, state) || !CommandSet::isEnabled(command.id, state))
                continue;
            SCOPED_TRACE(toString(command.id).toStdString() + " " + keyText(key).toStdString());
            const auto row = reached(key);
            ASSERT_TRUE(row.has_value());
            // The key must reach the same command and the same argument; a routed command always
            // reports arg 0.
            EXPECT_EQ(toString(row->id), toString(command.id));
            EXPECT_EQ(row->arg, arg);
            walked << toString(command.id);
        }
    }
    // Guards the walk itself: these commands must have been enabled in the viewer and checked
    // above.
    for (const char *id : {"openWithEditor", "showInFileManager", "copyPicksTo", "nextPhoto", "quit", "settings"})
        EXPECT_TRUE(walked.contains(QString::fromLatin1(id))) << id << " was enabled and walked";

    // The keys that did nothing there, pressed for real.
    const QString photo = browser().current();
    // The walk only resolved rows; these presses show three of those keys act in the viewer for
    // real.
    press(Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Darkroom can\u2019t be found")}) << "Ctrl+Alt+1 tried the editor";
    auto desktop = std::static_pointer_cast<FakeDesktop>(app.options.desktop);
    press(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(desktop->shownItems(), QList<QStringList>{{photo}}) << "Ctrl+Alt+R showed the photo";
    press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(destinationQuestions, 1) << "Ctrl+Shift+E asked where to copy the picks";

    // Cut has no text field to act on: its key goes on to the viewer, unconsumed.
    QKeyEvent cut(QEvent::ShortcutOverride, Qt::Key_X, Qt::ControlModifier);
    cut.setAccepted(false);
    QCoreApplication::sendEvent(window, &cut);
    EXPECT_FALSE(cut.isAccepted());
    EXPECT_TRUE(fullScreen.window()) << "still open";
    // Hidden at the end, so the viewer does not stay in front when the application is torn down.
    fullScreen.hide();
}
