// What a screen reader finds in the running app: the real windows on a folder of real photos, walked in each
// of their main states. Every control it can reach must say what it is, every view of photos or folders
// must list its items, and no button may be pressable while nothing answers it.

#include "ExifEdit.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/AboutPanel.h"
#include "app/Application.h"
#include "app/DetailColumn.h"
#include "app/MainToolbar.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "app/SettingsWindow.h"
#include "app/TrayMenu.h"
#include "appwidgets/AppCommands.h"
#include "appwidgets/PhotoMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "chrome/ui/ProgressPanel.h"
#include "context/AppContext.h"
#include "import/ImportWindowFixture.h"
#include "import/ui/ImportBackupEditor.h"
#include "import/ui/ImportSummaryView.h"
#include "import/ui/ImportView.h"
#include "import/ui/SourceRow.h"
#include "library/ui/GridView.h"
#include "library/ui/InfoPanel.h"
#include "library/ui/SidebarTree.h"
#include "library/ui/SidebarView.h"
#include "send/ui/SendButton.h"
#include "send/ui/SendPanel.h"
#include "viewer/ui/Filmstrip.h"
#include "viewer/ui/FullScreenController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

QString nameOf(QObject *object)
{
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(object);
    return element ? element->text(QAccessible::Name) : QString();
}

// Where a widget sits, for the failure message: its class and the object names up to its window.
std::string pathOf(QWidget *widget)
{
    QStringList parts;
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        parts.prepend(QString::fromLatin1(w->metaObject()->className())
            + (w->objectName().isEmpty() ? QString() : QLatin1Char('#') + w->objectName()));
    return parts.join(QLatin1String(" > ")).toStdString();
}

// A control a user can reach: the standard kinds, the photo views that answer clicks without taking the
// focus (the keys reach them through the window), and any other widget that takes the focus. Scroll bars
// are read by their role and position; the parts a view is made of (its viewport, its header) belong to it.
bool isControl(QWidget *widget)
{
    if (qobject_cast<QScrollBar *>(widget))
        return false;
    if (widget->inherits("quorl::ZoomableImage") || widget->inherits("quorl::Filmstrip"))
        return true;
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
        || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSlider *>(widget)
        || qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QAbstractItemView *>(widget))
        return true;
    QWidget *parent = widget->parentWidget();
    if (parent
        && (qobject_cast<QAbstractScrollArea *>(parent) || qobject_cast<QComboBox *>(parent)
            || qobject_cast<QAbstractSpinBox *>(parent)))
        return false; // a viewport or a box's own editor
    return widget->focusPolicy() != Qt::NoFocus;
}

// The protected receiver count, through a member pointer: whether anything answers a signal.
struct Receivers : QObject {
    static int of(const QObject *object, const char *signal) { return (object->*(&Receivers::receivers))(signal); }
};

// A button that does something: something listens to it, or it opens a menu, or a group, a box or a bar
// of Qt's own handles it.
bool buttonActs(QAbstractButton *button)
{
    if (Receivers::of(button, SIGNAL(clicked())) + Receivers::of(button, SIGNAL(clicked(bool)))
            + Receivers::of(button, SIGNAL(pressed())) + Receivers::of(button, SIGNAL(released()))
            + Receivers::of(button, SIGNAL(toggled(bool)))
        > 0)
        return true;
    if (button->group())
        return true;
    if (auto *tool = qobject_cast<QToolButton *>(button); tool && (tool->menu() || tool->defaultAction()))
        return true;
    if (auto *push = qobject_cast<QPushButton *>(button); push && push->menu())
        return true;
    for (QWidget *w = button->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QDialogButtonBox *>(w) || qobject_cast<QTabBar *>(w))
            return true;
    }
    return false;
}

int triggerReceivers(const QAction *action)
{
    return Receivers::of(action, SIGNAL(triggered())) + Receivers::of(action, SIGNAL(triggered(bool)))
        + Receivers::of(action, SIGNAL(toggled(bool)));
}

// What a widget showing an action listens to of it for itself (a menu closes when an entry is chosen),
// measured on a fresh action in a fresh widget of the same kind.
int ownReceivers(QObject *shower)
{
    QAction probe;
    if (qobject_cast<QMenu *>(shower)) {
        QMenu menu;
        menu.addAction(&probe);
        return triggerReceivers(&probe);
    }
    if (qobject_cast<QMenuBar *>(shower)) {
        QMenuBar bar;
        bar.addAction(&probe);
        return triggerReceivers(&probe);
    }
    if (qobject_cast<QToolButton *>(shower)) {
        QToolButton button;
        button.setDefaultAction(&probe);
        return triggerReceivers(&probe);
    }
    return 0;
}

// A menu entry that does something: something besides the widgets showing it listens to it, or to its group.
bool actionActs(QAction *action)
{
    int own = 0;
    for (QObject *shower : action->associatedObjects())
        own += ownReceivers(shower);
    if (triggerReceivers(action) > own)
        return true;
    QActionGroup *group = action->actionGroup();
    return group && Receivers::of(group, SIGNAL(triggered(QAction *))) > 0;
}

// The menus a window offers: its menu bar and the buttons' drop-down menus, submenus included.
void collectMenus(QMenu *menu, QList<QMenu *> &menus)
{
    if (!menu || menus.contains(menu))
        return;
    menus << menu;
    for (QAction *action : menu->actions())
        collectMenus(action->menu(), menus);
}

class AccessibleNames : public ::testing::Test
{
protected:
    // The application as main() builds it, on settings of its own, its main window on a folder of four
    // photos and a subfolder in the grid.
    void openFolder()
    {
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(writeImage(
                folder.file(QStringLiteral("IMG_%1.jpg").arg(i)), 64, 48, QColor::fromHsv(i * 60, 180, 200)));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Edits")));
        main = app.mainWindow();
        ASSERT_TRUE(main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        Browser &b = browser();
        context().loader().load(folder.path());
        b.setMode(ViewMode::grid);
        QTRY_COMPARE(b.photos().size(), 4);
    }

    AppContext &context() { return app.context(); }

    Browser &browser() { return context().browser(); }

    Scenes &scenes() { return app.application().scenes(); }

    // Every visible control of every shown window: a name each, and no button enabled that nothing answers.
    // Settled first, unless the walk must catch a face that the next events replace.
    void checkWindows(bool settle = true)
    {
        if (settle)
            processPendingEvents();
        int controls = 0;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || qobject_cast<QMenu *>(window))
                continue;
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            for (QWidget *widget : widgets) {
                if (!widget->isVisible() || !isControl(widget))
                    continue;
                ++controls;
                EXPECT_FALSE(nameOf(widget).isEmpty()) << "no name: " << pathOf(widget);
                if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->isEnabled()) {
                    EXPECT_TRUE(buttonActs(button)) << "enabled but does nothing: " << pathOf(widget);
                }
                if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
                    for (int i = 0; i < tabs->count(); ++i) {
                        EXPECT_FALSE(tabs->tabText(i).isEmpty() && tabs->accessibleTabName(i).isEmpty())
                            << "a tab with no name in " << pathOf(widget);
                    }
                }
            }
        }
        EXPECT_GT(controls, 0) << "the walk found the windows' controls";
    }

    // Every entry of the menus read out by its name.
    static void checkMenus(const QList<QMenu *> &menus)
    {
        for (QMenu *menu : menus) {
            Q_EMIT menu->aboutToShow(); // menus that fill themselves as they open
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(menu);
            ASSERT_TRUE(element);
            int entries = 0;
            for (int i = 0; i < element->childCount(); ++i) {
                QAccessibleInterface *entry = element->child(i);
                if (!entry || entry->role() == QAccessible::Separator)
                    continue;
                ++entries;
                EXPECT_FALSE(entry->text(QAccessible::Name).isEmpty())
                    << "an entry with no name in menu \"" << menu->title().toStdString() << "\"";
            }
            if (!menu->actions().isEmpty()) {
                EXPECT_GT(entries, 0) << "a reader finds no entry in \"" << menu->title().toStdString() << "\"";
            }
            for (QAction *action : menu->actions()) {
                if (action->isSeparator() || action->menu() || !action->isEnabled() || !action->isVisible())
                    continue;
                EXPECT_TRUE(actionActs(action)) << "enabled but does nothing: \"" << action->text().toStdString()
                                                << "\" in menu \"" << menu->title().toStdString() << "\"";
            }
        }
    }

    // A view's items, as a reader lists them: how many, and that each is read out by a name.
    static int itemsOf(QWidget *view)
    {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(view);
        if (!element)
            return -1;
        for (int i = 0; i < element->childCount(); ++i) {
            QAccessibleInterface *item = element->child(i);
            EXPECT_TRUE(item && !item->text(QAccessible::Name).isEmpty())
                << "item " << i << " of " << pathOf(view) << " has no name";
        }
        return element->childCount();
    }

    TempDir folder;
    OwnApplication app;
    MainWindow *main = nullptr;
};

} // namespace

TEST_F(AccessibleNames, EveryControlOfEveryMainStateIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(openFolder());
    Browser &b = browser();
    FullScreenController &fullScreen = scenes().fullScreen();
    // Not a scene: it stays until it is closed.
    QPointer<QWidget> about;
    const auto closeAbout = qScopeGuard([&about] {
        if (about)
            about->close();
    });

    const struct {
        const char *name;
        std::function<void()> open;
    } states[] = {
        {"grid", [] {}},
        {"loupe with filmstrip",
            [this, &b] {
                b.panels().setShowFilmstrip(true);
                b.setMode(ViewMode::loupe);
                EXPECT_EQ(main->detail()->view(), DetailView::loupe);
            }},
        {"compare",
            [this, &b] {
                context().navigation().extendSelection(Navigation::Direction::right);
                b.setMode(ViewMode::compare);
                EXPECT_EQ(main->detail()->view(), DetailView::compare);
            }},
        {"full-screen viewer",
            [&fullScreen] {
                fullScreen.show();
                ASSERT_TRUE(fullScreen.window());
                EXPECT_TRUE(QTest::qWaitForWindowExposed(fullScreen.window()));
            }},
        {"import window",
            [this, &fullScreen] {
                fullScreen.hide();
                ASSERT_TRUE(scenes().open(Scene::import));
            }},
        {"send panel",
            [this, &b] {
                b.setMode(ViewMode::grid);
                SendButton *send = main->mainToolbar()->sendButton();
                send->toggle();
                ASSERT_TRUE(send->panel());
                EXPECT_TRUE(QTest::qWaitForWindowExposed(send->panel()->window()));
            }},
        {"about panel",
            [this, &about] {
                main->mainToolbar()->sendButton()->toggle();
                about = AboutPanel::show();
                ASSERT_TRUE(about);
            }},
        {"progress window",
            [this] {
                ASSERT_TRUE(scenes().open(Scene::progress));
            }},
        {"no photo passes the filter",
            [&b] {
                b.setMinRating(5);
                ASSERT_TRUE(b.photos().isEmpty());
            }},
    };

    // The menu bar's entries change with the state too.
    QList<QMenu *> menus;
    for (QAction *action : main->menuBar()->actions())
        collectMenus(action->menu(), menus);
    for (const auto &state : states) {
        SCOPED_TRACE(state.name);
        state.open();
        checkWindows();
        checkMenus(menus);
    }
}

TEST_F(AccessibleNames, TheInfoPanelReadsEachValueUnderItsName)
{
    const QString photo = folder.file(QStringLiteral("IMG_0001.jpg"));
    ASSERT_TRUE(writeImage(photo, 64, 48, Qt::darkGreen));
    editExif(photo, [](Exiv2::ExifData &exif) {
        exif["Exif.Image.Make"] = std::string("ACME");
        exif["Exif.Image.Model"] = std::string("X100");
        setExifValue(exif, "Exif.Photo.ExposureTime", Exiv2::unsignedRational, "1/250");
    });
    main = app.mainWindow();
    ASSERT_TRUE(main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    context().opener().open(photo);
    auto *panel = main->findChild<InfoPanel *>();
    ASSERT_TRUE(panel);

    // What a reader hears of each element of the panel: its name, then its value or description.
    auto heard = [panel] {
        QMap<QString, QString> texts;
        std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *element) {
            if (!element || element->state().invisible)
                return;
            const QString name = element->text(QAccessible::Name);
            QStringList said{element->text(QAccessible::Value), element->text(QAccessible::Description)};
            said.removeAll(QString());
            // A section and its row may share a name ("Camera", "File"): the one with a value counts.
            if (!name.isEmpty() && (!said.isEmpty() || !texts.contains(name)))
                texts.insert(name, said.join(QLatin1Char(' ')));
            for (int i = 0; i < element->childCount(); ++i)
                walk(element->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(panel));
        return texts;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QMap<QString, QString> texts = heard();
            return texts.value(QStringLiteral("Shutter")).contains(QStringLiteral("1/250"))
                && !texts.value(QStringLiteral("File")).isEmpty();
        },
        10000))
        << "Shutter: \"" << heard().value(QStringLiteral("Shutter")).toStdString() << "\"";
    const QMap<QString, QString> texts = heard();
    EXPECT_EQ(texts.value(QStringLiteral("Camera")), QStringLiteral("ACME X100"));
    EXPECT_EQ(texts.value(QStringLiteral("File")), QStringLiteral("IMG_0001.jpg"));
    EXPECT_EQ(texts.value(QStringLiteral("Name")), QStringLiteral("IMG_0001"));
    EXPECT_EQ(texts.value(QStringLiteral("Rating")), QStringLiteral("No rating"));
    EXPECT_TRUE(texts.value(QStringLiteral("File summary")).startsWith(QStringLiteral("JPG · ")))
        << texts.value(QStringLiteral("File summary")).toStdString();
}

TEST_F(AccessibleNames, EveryPageOfTheSettingsWindowIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(openFolder());
    auto *settings = qobject_cast<SettingsWindow *>(scenes().open(Scene::settings));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    main->close();
    for (int page = 0; page < settings->tabs()->count(); ++page) {
        settings->tabs()->setCurrentIndex(page);
        SCOPED_TRACE(settings->tabs()->tabText(page).toStdString());
        checkWindows();
    }
}

TEST_F(AccessibleNames, EveryMenuEntryIsNamed)
{
    ASSERT_NO_FATAL_FAILURE(openFolder());
    QList<QMenu *> menus;
    for (QAction *action : main->menuBar()->actions())
        collectMenus(action->menu(), menus);
    for (QAbstractButton *button : main->findChildren<QAbstractButton *>()) {
        if (auto *tool = qobject_cast<QToolButton *>(button))
            collectMenus(tool->menu(), menus);
        else if (auto *push = qobject_cast<QPushButton *>(button))
            collectMenus(push->menu(), menus);
    }
    std::unique_ptr<QMenu> photoMenu(
        PhotoMenu::make(*Application::commandsFor(context()), browser().current(), true, main));
    collectMenus(photoMenu.get(), menus);
    std::unique_ptr<QMenu> tileMenu(main->grid()->tileMenu(folder.file(QStringLiteral("Edits")), main));
    collectMenus(tileMenu.get(), menus);
    SidebarTree *tree = main->sidebar()->tree();
    std::unique_ptr<QMenu> rowMenu(tree->contextMenu(tree->model()->index(0, 0), main));
    collectMenus(rowMenu.get(), menus);
    EXPECT_GE(menus.size(), 8);
    checkMenus(menus);
}

TEST_F(AccessibleNames, ViewsListTheirItems)
{
    ASSERT_NO_FATAL_FAILURE(openFolder());
    Browser &b = browser();
    GridView *grid = main->grid();
    ASSERT_TRUE(grid);
    QTRY_COMPARE(itemsOf(grid), 5);

    // The folder tile comes first, as on screen, and a press selects it as a click does.
    QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(grid)->child(0);
    EXPECT_EQ(tile->role(), QAccessible::ListItem);
    EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("Edits"));
    EXPECT_FALSE(tile->state().selected);
    ASSERT_TRUE(tile->actionInterface());
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(b.folderTiles().selectedFolders(), QStringList{folder.file(QStringLiteral("Edits"))});
    EXPECT_TRUE(tile->state().selected);
    b.folderTiles().clearFolderSelection();

    EXPECT_GT(itemsOf(main->sidebar()->tree()), 0);

    b.panels().setShowFilmstrip(true);
    b.setMode(ViewMode::loupe);
    processPendingEvents();
    auto *strip = main->findChild<Filmstrip *>();
    ASSERT_TRUE(strip);
    ASSERT_TRUE(strip->isVisible());
    QTRY_COMPARE(itemsOf(strip), 4);
}

// The import window face by face, in an application whose card watch follows a card in the test's folder,
// and the tray menu as it stands in each of those moments.
TEST_F(AccessibleNames, EveryFaceOfTheImportWindowAndTheTrayMenuAreNamed)
{
    test::ImportWindowFixture f;
    f.application.scenes().mainWindow()->close();
    f.settings.setOpenOnCard(false); // the window itself takes up the card
    f.settings.setSeparateVideos(true); // the Videos row and its button show
    f.settings.setBackups({SendLocation::forFolder(test::makeFolder(f.dir.path(), QStringLiteral("Shuttle")))});
    f.settings.setBackupEnabled(true);
    // The library copies wait for the test, so that the progress panel can be walked.
    QSemaphore go;
    f.holdCopies(go);
    // The tray menu as it is filled at that moment, and the window's own drop-down menus.
    QMenu tray(QStringLiteral("tray"));
    const auto checkMenusNow = [&] {
        TrayMenu::fill(tray, f.context.importState(), f.context.activity(), *Application::commandsFor(f.context));
        QList<QMenu *> menus{&tray};
        for (QToolButton *button : f.window().findChildren<QToolButton *>()) {
            if (button->isVisible())
                collectMenus(button->menu(), menus);
        }
        checkMenus(menus);
    };
    ImportView &view = f.view();
    const QString card = f.card(QStringLiteral("EOS_DIGITAL"));

    const struct {
        const char *name;
        std::function<void()> open;
        bool settle = true;
    } faces[] = {
        {"no card",
            [&] {
                f.window().show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window()));
                EXPECT_TRUE(view.sourceRows().isEmpty());
            }},
        {"a card's row and its plan",
            [&] {
                f.volumes.set({card});
                ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
                ASSERT_EQ(view.sourceRows().size(), 1);
                EXPECT_TRUE(view.importButton()->isEnabled());
                ASSERT_FALSE(view.backupEditor()->rows().isEmpty());
            }},
        {"scanning",
            [&] {
                f.planner.select(f.state.cards().first());
                ASSERT_EQ(f.state.phase(), ImportState::Phase::scanning);
            },
            false},
        {"importing",
            [&] {
                ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
                view.importButton()->click();
                ASSERT_EQ(f.state.phase(), ImportState::Phase::importing);
                ASSERT_TRUE(view.progressPanel());
                EXPECT_TRUE(view.progressPanel()->isVisible());
            }},
        {"summary",
            [&] {
                go.release(4);
                ASSERT_TRUE(f.waitFor(ImportState::Phase::done));
                EXPECT_TRUE(view.summaryView()->isVisible());
                EXPECT_TRUE(view.summaryView()->ejectButton()->isVisible());
            }},
        {"a chosen folder",
            [&] {
                f.planner.importMore();
                ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
                f.panelAnswers = {test::makeFolder(f.dir.path(), QStringLiteral("shoot"))};
                view.folderButton()->click();
                ASSERT_TRUE(f.waitFor(ImportState::Phase::ready));
                ASSERT_EQ(view.sourceRows().size(), 2);
                SourceRow *chosen = view.sourceRows().at(1);
                EXPECT_EQ(chosen->title(), QStringLiteral("shoot"));
                // Nothing happens on a click of it, so it offers none, yet it still reads as the one chosen.
                EXPECT_FALSE(chosen->isEnabled());
                EXPECT_TRUE(QAccessible::queryAccessibleInterface(chosen)->state().checked);
            }},
    };

    for (const auto &face : faces) {
        SCOPED_TRACE(face.name);
        face.open();
        checkWindows(face.settle);
        checkMenusNow();
    }

    // A copy running beside it: the tray offers the progress window too.
    SCOPED_TRACE("a copy running");
    JobProgress copy(JobProgress::Kind::copy,
        QStringLiteral("photos"),
        nullptr,
        std::make_shared<JobLane>(QStringLiteral("Backup"), QString(), QStringLiteral("externaldrive"), 1000),
        {},
        1,
        std::make_shared<JobWatch>());
    f.context.activity().begin(&copy, true);
    checkMenusNow();
    QStringList entries;
    for (const QAction *action : tray.actions())
        entries.append(action->text());
    EXPECT_TRUE(entries.contains(QStringLiteral("Show Progress"))) << entries.join(QLatin1Char('|')).toStdString();
    f.context.activity().end(&copy);
}
