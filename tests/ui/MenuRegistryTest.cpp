// Every menu of every kind as the user gets it (the menu bar, a photo's context menu, a folder tile's and a
// sidebar row's menu, the tray's menu) walked entry by entry in the states of the command table: each entry
// is a command of the registry and shows the registry's title, key hint, key equivalent, enabled, checked
// and shown states, or it is a line of text. And every key hint of a title or a tooltip names the first key
// of its command as the Linux key table writes it.

#include "../import/ImportWindowFixture.h"
#include "CommandScenes.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/FilterSortButton.h"
#include "app/FolderPathMenu.h"
#include "app/FolderTitle.h"
#include "app/MainToolbar.h"
#include "app/QuorlCommands.h"
#include "app/ToolbarButtons.h"
#include "app/TrayMenu.h"
#include "app/ViewModePicker.h"
#include "appwidgets/AppCommands.h"
#include "appwidgets/PhotoMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "chrome/Activity.h"
#include "commands/CommandSet.h"
#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "files/ui/CloudStatusMenu.h"
#include "library/SidebarModel.h"
#include "library/ui/FolderTile.h"
#include "library/ui/InfoPanel.h"
#include "library/ui/InfoPanelParts.h"
#include "library/ui/SidebarBottomBar.h"
#include "library/ui/SidebarTree.h"
#include "library/ui/SidebarView.h"
#include "platform/Defaults.h"
#include "send/EditorStore.h"
#include "send/ui/SendButton.h"
#include "send/ui/SendPanel.h"
#include "send/ui/SendRows.h"
#include "viewer/Comparison.h"
#include "viewer/ui/ZoomBadge.h"
#include "widgets/Badges.h"
#include "widgets/Tip.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

constexpr TableScene kScenes[] = {TableScene::noFolder,
    TableScene::photoSelected,
    TableScene::threePicked,
    TableScene::twoTiles,
    TableScene::loupe,
    TableScene::compare,
    TableScene::transferring,
    TableScene::tilesInLoupe,
    TableScene::twoPicked,
    TableScene::loupeZoomed,
    TableScene::panelsHidden};

std::optional<CommandId> commandNamed(const QString &name)
{
    for (CommandId id : allCommandIds()) {
        if (toString(id) == name)
            return id;
    }
    return std::nullopt;
}

// The key hint a title shows after two spaces, without its parentheses: "P", "Ctrl+D or Ctrl+Shift+A".
std::optional<QString> titleHint(const QString &title)
{
    static const QRegularExpression hint(QStringLiteral("  \\(([^()]*)\\)$"));
    const QRegularExpressionMatch match = hint.match(title);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

// The keys a tooltip names in parentheses, in order, leaving out parenthesised words that are no keys.
QStringList tooltipKeys(const QString &tooltip)
{
    static const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)"));
    static const QRegularExpression key(QStringLiteral("^((Ctrl|Alt|Shift|Meta)\\+)*[A-Z0-9][A-Za-z0-9]*$"));
    QStringList keys;
    for (const QRegularExpressionMatch &match : group.globalMatch(tooltip)) {
        if (key.match(match.captured(1)).hasMatch())
            keys.append(match.captured(1));
    }
    return keys;
}

// The first key of a command (its first router key, else its menu key equivalent) as the Linux key table
// writes it; Deselect's hint names Deselect All's key besides.
QString firstKeyText(CommandId id, int arg = 0)
{
    // A command reached by one key per argument names the key of the row's argument.
    const Command &command = CommandSet::command(id);
    QKeySequence key = command.keys.isEmpty() ? command.shortcut : command.keys.first();
    for (const CommandSet::KeyBinding &binding : command.argKeys) {
        if (binding.arg == arg)
            key = binding.key;
    }
    const QString first = keyText(key);
    if (command.hintAlso)
        return first + QStringLiteral(" or ") + firstKeyText(*command.hintAlso);
    return first;
}

// A title names its command's first key where the menu bar shows it, and no key anywhere else.
void checkTitleHint(const QString &text, CommandId id, int arg, const CommandState &state)
{
    const QString title = QString(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (state.filterSortMenu) {
        // Its rows end in a count two spaces apart, never in a key.
        const std::optional<QString> count = titleHint(title);
        bool number = true;
        if (count)
            count->toInt(&number);
        EXPECT_TRUE(number) << qPrintable(title);
        return;
    }
    const bool named = CommandSet::command(id).hinted && state.target.kind == MenuTarget::Kind::none;
    EXPECT_EQ(titleHint(title), named ? std::optional<QString>(firstKeyText(id, arg)) : std::nullopt)
        << qPrintable(title);
}

struct Walk {
    QSet<CommandId> commands;
    int texts = 0;
};

// Every entry of the menu and its submenus against the registry for the state the menu was built from.
void checkMenu(const QMenu *menu, const CommandState &state, Walk &walk)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (const QMenu *submenu = action->menu()) {
            checkMenu(submenu, state, walk);
            continue;
        }
        SCOPED_TRACE(action->text().toStdString());
        const std::optional<CommandId> id = commandNamed(action->objectName());
        if (!id) {
            EXPECT_FALSE(action->isEnabled()) << "an entry that runs no command is a line of text";
            ++walk.texts;
            continue;
        }
        walk.commands.insert(*id);
        const int arg = action->data().toInt();
        EXPECT_EQ(action->text(), menuText(CommandSet::title(*id, state, arg)));
        EXPECT_EQ(action->isEnabled(), CommandSet::isEnabled(*id, state));
        EXPECT_EQ(action->shortcut(), CommandSet::shortcut(*id, state, arg));
        EXPECT_EQ(action->isChecked(), CommandSet::isChecked(*id, state, arg));
        EXPECT_EQ(action->isVisible(), CommandSet::isShown(*id, state));
        checkTitleHint(action->text(), *id, arg, state);
    }
}

// For each scene the application as main() builds it, on settings of its own with two editors.
class MenuRegistry : public ::testing::Test
{
protected:
    MenuRegistry() { writeBytes(editorEntry, "[Desktop Entry]\nType=Application\nName=Editor\nExec=true %F\n"); }

    // A fresh application in the scene; the one of the scene before has ended.
    AppContext &contextIn(TableScene scene)
    {
        m_app.reset();
        m_app = std::make_unique<OwnApplication>();
        AppContext &context = m_app->context();
        context.editors().setEditors({ExternalEditor::make(QStringLiteral("Darkroom"), editorEntry),
            ExternalEditor::make(QStringLiteral("Pen & Ink"), editorEntry)});
        folder.enter(context, scene);
        return context;
    }

    // The main window of the application of the state.
    MainWindow &window() { return *m_app->mainWindow(); }

    SceneFolder folder;
    TempDir apps;
    const QString editorEntry = apps.file(QStringLiteral("editor.desktop"));
    std::unique_ptr<OwnApplication> m_app;
};

} // namespace

TEST_F(MenuRegistry, EveryMenuBarEntryIsARegistryCommand)
{
    QSet<CommandId> seen;
    for (const TableScene s : kScenes) {
        SCOPED_TRACE(tableSceneName(s));
        AppContext &context = contextIn(s);
        processPendingEvents();
        const CommandState state = CommandSet::menuState(
            Application::commandsFor(context)->currentState(), context.browser(), context.editors());
        Walk walk;
        QStringList menus;
        for (QAction *action : window().menuBar()->actions()) {
            menus << action->text();
            checkMenu(action->menu(), state, walk);
        }
        EXPECT_EQ(menus.join(QLatin1Char(' ')), QStringLiteral("Quorl File Edit View Go Photo Image"));
        EXPECT_EQ(walk.texts, 1) << "the Image menu's heading over its editors";
        seen += walk.commands;
    }
    for (CommandId id : {CommandId::quit,
             CommandId::renamePhoto,
             CommandId::windowFullScreen,
             CommandId::refresh,
             CommandId::rate,
             CommandId::sortBy,
             CommandId::openWithEditor,
             CommandId::showInFileManager})
        EXPECT_TRUE(seen.contains(id)) << qPrintable(toString(id)) << ": the walk reached every menu";
}

// The toolbar's Filter & Sort menu lists the Photo menu's picker commands, with their counts two spaces apart;
// the folder path menu ends in the registry's Show in File Manager for the open folder.
TEST_F(MenuRegistry, EveryFilterSortMenuEntryIsARegistryCommand)
{
    for (const TableScene s : kScenes) {
        SCOPED_TRACE(tableSceneName(s));
        AppContext &context = contextIn(s);
        processPendingEvents();
        FilterSortButton &button = *window().mainToolbar()->filterSort();
        button.rebuildMenu();
        CommandState state =
            CommandSet::countsState(Application::commandsFor(context)->currentState(), context.browser());
        state.filterSortMenu = true;
        Walk walk;
        checkMenu(button.filterMenu(), state, walk);
        EXPECT_EQ(walk.texts, 0);
        EXPECT_EQ(walk.commands,
            (QSet<CommandId>{
                CommandId::sortBy, CommandId::reverseSortOrder, CommandId::minimumRating, CommandId::showFilter}));

        FolderPathMenu &path = *window().mainToolbar()->folderTitle()->pathMenu();
        path.rebuild();
        if (context.browser().folder().isEmpty()) {
            EXPECT_TRUE(path.actions().isEmpty());
            continue;
        }
        ASSERT_FALSE(path.actions().isEmpty());
        QAction *reveal = path.actions().last();
        CommandState target = Application::commandsFor(context)->currentState();
        target.target.kind = MenuTarget::Kind::folderPath;
        target.target.item = context.browser().folder();
        EXPECT_EQ(reveal->objectName(), toString(CommandId::showInFileManager));
        EXPECT_EQ(reveal->text(), menuText(CommandSet::title(CommandId::showInFileManager, target)));
        EXPECT_TRUE(reveal->shortcut().isEmpty()) << "the menu bar serves the key";
        EXPECT_EQ(reveal->isEnabled(), CommandSet::isEnabled(CommandId::showInFileManager, target));
    }
}

TEST_F(MenuRegistry, EveryContextMenuEntryIsARegistryCommand)
{
    for (const TableScene s : kScenes) {
        SCOPED_TRACE(tableSceneName(s));
        AppContext &context = contextIn(s);
        Browser &b = context.browser();
        if (!b.current().isEmpty()) {
            for (const bool offersOpen : {true, false}) {
                std::unique_ptr<QMenu> menu(
                    PhotoMenu::make(*Application::commandsFor(context), b.current(), offersOpen, nullptr));
                Walk walk;
                checkMenu(menu.get(),
                    PhotoMenu::menuState(*Application::commandsFor(context), b.current(), offersOpen),
                    walk);
                EXPECT_TRUE(walk.commands.contains(CommandId::moveToTrash));
                const bool oneTarget = b.targets(b.current()).size() == 1;
                EXPECT_EQ(walk.commands.contains(CommandId::openInLoupe), offersOpen && oneTarget);
            }
        }
        if (!b.folder().isEmpty()) {
            const QString tile = folder.photos.file("Sub1");
            std::unique_ptr<QMenu> menu(
                FolderTile::menu(*Application::commandsFor(context), b, context.navigation(), tile, nullptr));
            Walk walk;
            checkMenu(menu.get(),
                FolderTile::menuState(*Application::commandsFor(context), b, context.navigation(), tile),
                walk);
            EXPECT_TRUE(walk.commands.contains(CommandId::openFolderItem));
            EXPECT_FALSE(walk.commands.contains(CommandId::refreshSubfolders)) << "a sidebar row's only";
        }
    }
}

TEST_F(MenuRegistry, EverySidebarRowMenuEntryIsARegistryCommand)
{
    AppContext &context = contextIn(TableScene::photoSelected);
    context.browser().setFavorites({folder.photos.path()});
    SidebarView *sidebar = window().sidebar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    ASSERT_TRUE(sidebar->isVisible());
    SidebarTree *tree = sidebar->tree();
    SidebarModel *model = sidebar->model();
    int rows = 0;
    bool fixed = false;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        std::unique_ptr<QMenu> menu(tree->contextMenu(index, nullptr));
        if (!menu)
            continue; // a section's header
        SCOPED_TRACE(index.data().toString().toStdString());
        ++rows;
        const CommandState state = tree->contextMenuState(index);
        fixed = fixed || state.target.fixedTitle;
        Walk walk;
        checkMenu(menu.get(), state, walk);
        EXPECT_TRUE(walk.commands.contains(CommandId::refreshSubfolders));
        EXPECT_FALSE(walk.commands.contains(CommandId::openFolderItem)) << "a tile's only";
    }
    EXPECT_GE(rows, 2) << "the favourite and the locations";
    EXPECT_TRUE(fixed) << "a location, which can be neither renamed nor trashed";
}

// The toolbar's cloud status menu, on a folder in cloud storage with online-only photos: its summary is its
// one line of text, every other row a command, with one picked photo and with several.
TEST_F(MenuRegistry, EveryCloudStatusMenuEntryIsARegistryCommand)
{
    TempDir cloud;
    const QString trip = cloud.file(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs/Trip"));
    ASSERT_TRUE(QDir().mkpath(trip));
    for (int i = 0; i < 6; ++i) {
        const QString photo = trip + QStringLiteral("/IMG_%1.jpg").arg(i);
        ASSERT_TRUE(writeBytes(photo, i < 2 ? QByteArray() : QByteArray(4096, 'x')));
        if (i < 2) {
            ASSERT_EQ(::truncate(QFile::encodeName(photo).constData(), 2 << 20), 0);
        }
    }
    m_app = std::make_unique<OwnApplication>();
    AppContext &context = m_app->context();
    Browser &b = context.browser();
    context.loader().load(trip);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return b.cloud().cloudOnlyCount() == 2;
        },
        5000));
    ASSERT_TRUE(window().mainToolbar());
    CloudStatusMenu &menu = *window().mainToolbar()->cloudStatus();
    for (const int picked : {1, 3}) {
        SCOPED_TRACE(picked);
        const QStringList photos = b.photos().mid(0, picked);
        b.setPicked(QSet<QString>(photos.cbegin(), photos.cend()));
        menu.fillMenu();
        const CommandState state = menu.menuState();
        Walk walk;
        checkMenu(menu.menu(), state, walk);
        EXPECT_EQ(walk.texts, 1) << "the summary";
        QSet<CommandId> expected{CommandId::downloadAll, CommandId::freeUpSpaceForAll};
        if (picked > 1)
            expected.insert(CommandId::downloadSelected);
        EXPECT_EQ(walk.commands, expected);
    }
}

// The send panel's Copy, Move and Export are commands: each button shows its command's title with the count
// of the panel's photos, and is enabled by the command's rule for the panel's state. Its "Edit destinations…"
// row is the Settings command, titled by the registry as well.
TEST_F(MenuRegistry, TheSendPanelsButtonsAreRegistryCommands)
{
    for (const TableScene s :
        {TableScene::noFolder, TableScene::photoSelected, TableScene::threePicked, TableScene::transferring}) {
        SCOPED_TRACE(tableSceneName(s));
        contextIn(s);
        processPendingEvents();
        SendButton &send = *window().mainToolbar()->sendButton();
        send.toggle();
        ASSERT_TRUE(send.panel());
        SendPanel &panel = *send.panel();
        const CommandState state = panel.commandState();
        QSet<CommandId> seen;
        for (BigActionButton *button : {panel.copyButton(), panel.moveButton(), panel.exportButton()}) {
            SCOPED_TRACE(button->text().toStdString());
            const std::optional<CommandId> id = commandNamed(button->objectName());
            ASSERT_TRUE(id) << "a button that runs no command";
            seen.insert(*id);
            EXPECT_EQ(button->title(), CommandSet::title(*id, state));
            EXPECT_EQ(button->text(),
                CommandSet::title(*id, state) + QLatin1Char(' ') + QString::number(state.target.count()));
            // The whole panel is inactive while a transfer runs; the button's own state is the command's.
            EXPECT_EQ(button->isEnabledTo(&panel), CommandSet::isEnabled(*id, state));
        }
        EXPECT_EQ(seen, (QSet<CommandId>{CommandId::sendCopy, CommandId::sendMove, CommandId::sendExport}));
        // The foot's way to the destinations is the Settings command, with the title it has in the panel.
        const PanelRow &edit = *panel.editDestinationsRow();
        EXPECT_EQ(commandNamed(edit.objectName()), CommandId::settings) << "a row that runs no command";
        EXPECT_EQ(edit.title(), CommandSet::title(CommandId::settings, state));
        EXPECT_EQ(edit.isEnabledTo(&panel), CommandSet::isEnabled(CommandId::settings, state));
        panel.close();
    }
}

TEST_F(MenuRegistry, EveryTrayMenuEntryIsARegistryCommand)
{
    ImportAppFixture f;
    QMenu menu;
    const auto check = [&](const char *moment, CommandId expected) {
        SCOPED_TRACE(moment);
        TrayMenu::fill(menu, f.context.importState(), f.context.activity(), *Application::commandsFor(f.context));
        CommandState state;
        state.tray = TrayMenu::state(f.state, f.context.activity());
        Walk walk;
        checkMenu(&menu, state, walk);
        EXPECT_TRUE(walk.commands.contains(expected));
        EXPECT_TRUE(walk.commands.contains(CommandId::quit));
    };
    check("no card", CommandId::importFromFolder);

    f.settings.setOpenOnCard(false);
    f.planner.startWatching();
    f.volumes.set({cameraCard(f.dir.path(), QStringLiteral("A")), cameraCard(f.dir.path(), QStringLiteral("B"))});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.cards().size() == 2;
        },
        5000));
    check("two cards", CommandId::importFromCard);

    QSemaphore go;
    f.holdCopies(go);
    f.settings.setPhotoFolder(f.dir.file(QStringLiteral("library")));
    f.settings.setBackups({});
    f.planner.select(f.state.cards().at(1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::ready;
        },
        5000));
    f.runner.startImport();
    check("an import running", CommandId::showImportProgress);
    go.release(100);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return f.state.phase() == ImportState::Phase::done;
        },
        10000));
}

TEST(KeyHints, KeysAsTheLinuxKeyTableWritesThem)
{
    const struct {
        QKeySequence key;
        const char *text;
    } rows[] = {
        {QKeySequence(Qt::Key_P), "P"},
        {QKeySequence(Qt::Key_0), "0"},
        {QKeySequence(Qt::SHIFT | Qt::Key_R), "Shift+R"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), "Ctrl+Shift+I"},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), "Ctrl+Alt+P"},
        {QKeySequence(Qt::CTRL | Qt::META | Qt::Key_T), "Ctrl+Meta+T"},
        {QKeySequence(Qt::ALT | Qt::Key_Up), "Alt+Up"},
        {QKeySequence(Qt::Key_Delete), "Delete"},
        {QKeySequence(Qt::Key_Tab), "Tab"},
        {QKeySequence(Qt::Key_F11), "F11"},
    };

    for (const auto &row : rows)
        EXPECT_EQ(keyText(row.key), QString::fromLatin1(row.text));
    EXPECT_EQ(CommandSet::keyHint(CommandId::deselect), QStringLiteral("(Ctrl+D or Ctrl+Shift+A)"));
}

// The menus' titles are checked entry by entry above; here the tooltips of the toolbar and of the sidebar's
// bottom bar, whose buttons run those commands or switch what they switch.
TEST_F(MenuRegistry, TooltipsNameTheFirstKeysOfTheirCommands)
{
    for (const TableScene s : {TableScene::noFolder, TableScene::photoSelected, TableScene::loupe}) {
        SCOPED_TRACE(tableSceneName(s));
        contextIn(s);
        MainToolbar &toolbar = *window().mainToolbar();
        SidebarBottomBar &bar = *window().sidebar()->bottomBar();

        const struct {
            const char *name;
            QWidget *widget;
            QList<CommandId> commands;
        } rows[] = {
            {"sidebar", toolbar.sidebarToggle(), {CommandId::toggleSidebar}},
            {"import", toolbar.importButton(), {CommandId::importPhotos}},
            {"enclosing folder", toolbar.enclosingFolder(), {CommandId::enclosingFolder}},
            {"view modes", toolbar.viewModePicker(), {CommandId::grid, CommandId::loupe, CommandId::compare}},
            // The star offers its key while there is a folder to add.
            {"favourite",
                bar.findChild<QWidget *>(QStringLiteral("favoriteStar")),
                s == TableScene::noFolder ? QList<CommandId>() : QList<CommandId>{CommandId::toggleFavorite}},
            {"full screen",
                bar.findChild<QWidget *>(QStringLiteral("fullScreenButton")),
                {CommandId::windowFullScreen}},
            {"review progress",
                bar.findChild<QWidget *>(QStringLiteral("reviewProgressToggle")),
                {CommandId::toggleReviewProgress}},
        };

        for (const auto &row : rows) {
            SCOPED_TRACE(row.name);
            ASSERT_TRUE(row.widget);
            QStringList expected;
            for (CommandId id : row.commands)
                expected << firstKeyText(id);
            EXPECT_EQ(tooltipKeys(tipText(row.widget)), expected) << qPrintable(tipText(row.widget));
        }
        // The info switch names its key only where it works, in the loupe.
        QWidget *info = bar.findChild<QWidget *>(QStringLiteral("infoButton"));
        ASSERT_TRUE(info);
        EXPECT_EQ(tooltipKeys(tipText(info)),
            s == TableScene::loupe ? QStringList{firstKeyText(CommandId::toggleInfo)} : QStringList());

        // The sidebar button's title is its command's own, without the hint its tooltip gives.
        EXPECT_EQ(toolbar.sidebarToggle()->text(),
            CommandSet::command(CommandId::toggleSidebar)
                .title(Application::commandsFor(m_app->context())->currentState(), 0));
        if (s != TableScene::loupe)
            continue;
        // The loupe's own controls: the info panel's flag switches and clipping marks, the zoom badge's Fit.
        PickRejectRow &flags = *window().findChild<InfoPanel *>()->pickRejectRow();
        EXPECT_EQ(tooltipKeys(tipText(flags.pickToggle())), QStringList{firstKeyText(CommandId::pick)});
        EXPECT_EQ(tooltipKeys(tipText(flags.rejectToggle())), QStringList{firstKeyText(CommandId::reject)});
        const QList<ClipTriangle *> marks = window().findChildren<ClipTriangle *>();
        ASSERT_FALSE(marks.isEmpty());
        for (ClipTriangle *mark : marks)
            EXPECT_EQ(tooltipKeys(tipText(mark)), QStringList{firstKeyText(CommandId::toggleClipping)});
        ZoomBadge *zoom = window().findChild<ZoomBadge *>();
        ASSERT_TRUE(zoom);
        EXPECT_EQ(tooltipKeys(tipText(zoom->fitButton())), QStringList{firstKeyText(CommandId::zoomToFit)});
    }
}

// The flag badges of the grid and the filmstrip, and a flag switch once on, name their commands' keys.
TEST(KeyHints, FlagTipsNameTheFlagCommandsKeys)
{
    EXPECT_EQ(tooltipKeys(FlagBadge::toolTip(Flag::pick, CommandSet::flagKeyHint(Flag::pick))),
        QStringList{firstKeyText(CommandId::pick)});
    EXPECT_EQ(tooltipKeys(FlagBadge::toolTip(Flag::reject, CommandSet::flagKeyHint(Flag::reject))),
        QStringList{firstKeyText(CommandId::reject)});
    EXPECT_EQ(FlagBadge::toolTip(Flag::none, CommandSet::flagKeyHint(Flag::none)), QString());
    EXPECT_EQ(tooltipKeys(FlagToggle::tipText(QStringLiteral("Pick"), CommandId::pick, true)),
        QStringList{firstKeyText(CommandId::unflag)});
}
