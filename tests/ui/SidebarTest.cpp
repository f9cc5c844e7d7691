/*
 * Tests the sidebar view: its favourites and locations sections, opening a folder on click,
 * reordering favourites by drag, how unreachable or silent favourites look and behave, row context
 * menus, and glyphs that follow palette changes. The sidebar is built lazily over a test context
 * that is itself built lazily from the fixture's Defaults. Helpers find rows by section and path,
 * and act as a user would by sending synthetic mouse, hover and drag events to the tree's
 * viewport. Other helpers grab the drawn viewport and judge its pixels, either for a colour or for
 * how strongly a row's name stands out from its ground.
 */
#include "HeldLooks.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "ViewParts.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "commands/CommandSet.h"
#include "context/AppContext.h"
#include "library/FolderTree.h"
#include "library/SidebarModel.h"
#include "library/ui/FolderRowDelegate.h"
#include "library/ui/SidebarTree.h"
#include "library/ui/SidebarView.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

class Sidebar : public ::testing::Test
{
protected:
    // Defaults reads and writes settings.json inside a temporary folder, kept apart from dir,
    // where the tests make their folders.
    Sidebar()
        : defaults(settings.file(QStringLiteral("settings.json")))
    {
    }

    // Made on first use, so that a test can store settings first.
    AppContext &context()
    {
        if (!m_context)
            m_context = std::make_unique<test::TestContext>(defaults);
        return m_context->context;
    }

    Browser &browser() { return context().browser(); }

    SidebarView &sidebar()
    {
        // Built once over the lazy context and shown at 240 by 600; the wait for exposure lets the
        // later visualRect, grab and click calls act on a laid-out, mapped view.
        if (!m_sidebar) {
            m_sidebar = std::make_unique<SidebarView>(context().browser(),
                context().folderTree(),
                context().volumes(),
                context().defaults(),
                test::sidebarActions(context()));
            m_sidebar->resize(240, 600);
            m_sidebar->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_sidebar.get()));
        }
        return *m_sidebar;
    }

    SidebarTree &tree() { return *sidebar().tree(); }

    SidebarModel &model() { return *sidebar().model(); }

    // Only top-level rows are read, which hold the section headers and the favourite and location
    // rows, not expanded subfolders.
    QStringList topTexts()
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row)
            texts.append(model().index(row, 0).data().toString());
        return texts;
    }

    // Rows count only after the LOCATIONS header has passed, so a favourite with the same path
    // above it is never returned. An invalid index comes back when the folder is not listed.
    QModelIndex locationRow(const QString &folder)
    {
        bool inLocations = false;
        for (int row = 0; row < model().rowCount(); ++row) {
            const QModelIndex index = model().index(row, 0);
            if (index.data().toString() == QLatin1String("LOCATIONS"))
                inLocations = true;
            else if (inLocations && model().path(index) == folder)
                return index;
        }
        return {};
    }

    void click(const QModelIndex &index)
    {
        ASSERT_TRUE(index.isValid());
        // visualRect is in viewport coordinates, so the click goes to the viewport at the row's
        // centre.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualRect(index).center());
    }

    // What the tooltip of a row says, as the user reads it.
    QString tooltipOf(const QModelIndex &index)
    {
        const QPoint pos = tree().visualRect(index).center();
        // A plain mouse move with no buttons held, sent straight to the viewport; the tip text is
        // read right after sendEvent returns, so the hover must set it within that call.
        QMouseEvent move(QEvent::MouseMove,
            QPointF(pos),
            tree().viewport()->mapToGlobal(QPointF(pos)),
            Qt::NoButton,
            Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(tree().viewport(), &move);
        return TipCenter::shared().text();
    }

    // A separator reads as an em dash and a disabled entry gets " (off)" appended, so a disabled
    // "Rename…" reads "Rename… (off)" and a whole menu compares as one list.
    static QStringList menuTexts(QMenu *menu)
    {
        QStringList texts;
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions)
            texts.append(
                action->isSeparator() ? QStringLiteral("—") : action->text() + (action->isEnabled() ? "" : " (off)"));
        return texts;
    }

    // The first action whose text matches exactly, or null when none does; callers dereference the
    // result directly.
    static QAction *menuItem(QMenu *menu, const QString &text)
    {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Drags the favourite at offset and drops it at pos in the list; returns whether the list took it.
    bool dropFavorite(int offset, QPoint pos)
    {
        // The mime data stays owned here for the whole enter, move and drop sequence, which is
        // sent in that order as a real drag would deliver it.
        std::unique_ptr<QMimeData> data(tree().favoriteMimeData(offset));
        QWidget *viewport = tree().viewport();
        QDragEnterEvent enter(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // Whether the drop event was accepted is what tells a taken drop from a refused one.
        return drop.isAccepted();
    }

    // Whether a drawn pixel of the area is far more red than green (with red false: far more green than red).
    static bool showsRed(const QImage &drawn, const QRect &area, bool red)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                // Fully transparent pixels are skipped; a margin above 80 separates a tinted pixel
                // from grey, so (200, 40, 40) counts as red with 160, while (128, 128, 128) counts
                // as neither.
                if (pixel.alpha() > 0 && (red ? pixel.red() - pixel.green() : pixel.green() - pixel.red()) > 80)
                    return true;
            }
        }
        return false;
    }

    // Favourites share and other (both made), other open, and share's row once its first look answered.
    void openBesideFavorite(const QString &share, const QString &other, QModelIndex &row)
    {
        // Both folders are made on disk, since the tests later remove or hold one of them to see
        // how the row reacts.
        ASSERT_TRUE(QDir().mkpath(share));
        ASSERT_TRUE(QDir().mkpath(other));
        browser().setFavorites({share, other});
        context().opener().goTo(other);
        QTRY_COMPARE(browser().folder(), other);
        row = model().favoriteIndex(0);
        // Waiting until the row's first look is done means later look states come from the test's
        // own click.
        QTRY_VERIFY(!model().node(row)->isLooking());
    }

    // How the name of a row reads: its strongest ink against the ground most of its area shows, as drawn.
    double nameContrast(const QModelIndex &index)
    {
        test::processPendingEvents();
        // The grab is in device pixels, so the name rectangle, given in logical pixels, is scaled
        // by the device pixel ratio before sampling.
        const QImage drawn = tree().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = drawn.devicePixelRatio();
        const QRect row = tree().visualRect(index);
        // Right of the glyph, where the name starts.
        const QRect name(
            QPoint(row.left() + 30, row.top() + 3) * dpr, QPoint(row.left() + 110, row.bottom() - 3) * dpr);
        // Each colour in the name area is counted; the most frequent one is taken as the ground
        // the name is drawn on.
        QHash<QRgb, int> counts;
        for (int y = name.top(); y <= name.bottom(); ++y) {
            for (int x = name.left(); x <= name.right(); ++x)
                ++counts[drawn.pixel(x, y)];
        }
        QRgb ground = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(ground))
                ground = it.key();
        }
        // Starting at 1 means an area of one colour, such as a name that was not drawn, reports
        // the lowest contrast rather than none.
        double strongest = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            strongest = std::max(strongest, TextTones::contrast(QColor(it.key()), QColor(ground)));
        return strongest;
    }

    TempDir settings;
    TempDir dir;
    Defaults defaults;

private:
    // Declared before m_sidebar, so it is destroyed after the sidebar that was built from it.
    std::unique_ptr<test::TestContext> m_context;
    std::unique_ptr<SidebarView> m_sidebar;
};

} // namespace

// A folder row's glyph is made once for the sidebar's colours rather than on every paint, and a new palette is drawn
// in its own colours at once.
TEST_F(Sidebar, FolderGlyphsAreMadeOnceAndFollowAPaletteChangeAtOnce)
{
    const QModelIndex home = locationRow(QDir::homePath());
    ASSERT_TRUE(home.isValid());
    // The glyph's pixels, left of the name.
    const auto glyphShows = [this, &home](bool red) {
        const QRect row = tree().visualRect(home);
        // The left 28 pixels of the row hold the glyph, so the name's own ink is not sampled.
        return showsRed(tree().viewport()->grab().toImage(), QRect(row.topLeft(), QSize(28, row.height())), red);
    };

    QPalette palette = tree().palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    tree().setPalette(palette);
    EXPECT_TRUE(glyphShows(true));
    // tintedCount counts the glyphs the delegate has made so far; two further full repaints must
    // leave it unchanged.
    const int made = FolderRowDelegate::tintedCount();
    tree().viewport()->grab();
    tree().viewport()->grab();
    EXPECT_EQ(FolderRowDelegate::tintedCount(), made) << "the paints after the first made no glyph";

    palette.setColor(QPalette::WindowText, Qt::green);
    // Setting a green palette must replace the red glyphs on the very next paint.
    tree().setPalette(palette);
    EXPECT_TRUE(glyphShows(false)) << "the new palette's colour";
    EXPECT_FALSE(glyphShows(true)) << "no glyph of the old palette";
}

// The plus drawn where the desktop has no icon for "Add Favorite…" takes a new palette's colour at once.
TEST_F(Sidebar, TheAddFavoritePlusFollowsAPaletteChange)
{
    // Where the desktop theme supplies the icon, no plus is drawn, so there is nothing to test.
    if (QIcon::hasThemeIcon(QStringLiteral("list-add")))
        GTEST_SKIP() << "the desktop's own icon is shown";
    const auto plusShows = [this](bool red) {
        // The button's icon is rendered at 24 by 24 and the whole image is scanned for the tint.
        const QImage drawn = sidebar().addFavoriteButton()->icon().pixmap(QSize(24, 24)).toImage();
        return showsRed(drawn, drawn.rect(), red);
    };
    QPalette palette = sidebar().palette();
    palette.setColor(QPalette::ButtonText, Qt::red);
    sidebar().setPalette(palette);
    EXPECT_TRUE(plusShows(true));
    palette.setColor(QPalette::ButtonText, Qt::green);
    sidebar().setPalette(palette);
    EXPECT_TRUE(plusShows(false)) << "the new palette's colour";
    EXPECT_FALSE(plusShows(true)) << "no plus of the old palette";
}

TEST_F(Sidebar, ShowsPicturesAndTheLocationsAndOpensAFolderOnClick)
{
    const QString home = QDir::homePath();
    const QString pictures = home + QStringLiteral("/Pictures");
    ASSERT_TRUE(test::writeImage(pictures + QStringLiteral("/2024/01/a.jpg")));
    // Standard folders are listed only where they exist.
    for (const char *folder : {"Desktop", "Documents", "Downloads"})
        ASSERT_TRUE(QDir(home).mkpath(QString::fromLatin1(folder)));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Other")));
    // Locations lists only the standard folders the user has.
    for (const char *standard : {"Desktop", "Documents", "Downloads"})
        ASSERT_TRUE(QDir(home).mkpath(QString::fromLatin1(standard)));
    // Stored before the Application is built, so it opens this folder at start; the window title
    // then reads "Other".
    defaults.setString(QStringLiteral("lastFolder"), home + QStringLiteral("/Other"));

    // As main() starts: the favourites seeded with the desktop's Pictures folder, the last folder open.
    TempDir cache;
    Application app(defaults, {false, cache.path(), {}});
    MainWindow &window = *app.scenes().mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.windowTitle(), QStringLiteral("Other"));

    SidebarTree &list = *window.sidebar()->tree();
    SidebarModel &rows = *list.sidebarModel();
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
        texts.append(rows.index(row, 0).data().toString());
    // The first eight top-level rows: the favourites header with the seeded Pictures, then the
    // locations header with home, the three standard folders made above, and Pictures again as a
    // location.
    EXPECT_EQ(texts.mid(0, 8),
        (QStringList{QStringLiteral("FAVORITES"),
            QStringLiteral("Pictures"),
            QStringLiteral("LOCATIONS"),
            QDir(home).dirName(),
            QStringLiteral("Desktop"),
            QStringLiteral("Documents"),
            QStringLiteral("Downloads"),
            QStringLiteral("Pictures")}));

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(rows.favoriteIndex(0)).center());
    // The load runs asynchronously, so the test waits until the loader is idle before reading the
    // title and the open folder.
    QTRY_VERIFY(!app.context().loader().isLoading());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pictures"));
    EXPECT_EQ(app.context().browser().folder(), pictures);
    // The clicked favourite is marked selected once its folder is open.
    EXPECT_TRUE(rows.favoriteIndex(0).data(SidebarModel::SelectedRole).toBool());
}

TEST_F(Sidebar, DraggingAFavoriteReordersAndStoresAtOnce)
{
    QStringList folders;
    for (const char *name : {"first", "second", "third"}) {
        folders.append(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(QDir().mkpath(folders.last()));
    }
    const QString first = folders[0], second = folders[1], third = folders[2];
    browser().setFavorites(folders);
    // Saved once so that the stored list exists before any drag.
    browser().saveFavorites();

    // Three pixels inside the top or bottom edge of a row, so the drop falls on that half of the
    // row, which decides whether the dragged favourite lands above or below it.
    auto upperPart = [this](int offset) {
        const QRect rect = tree().visualRect(model().favoriteIndex(offset));
        return QPoint(rect.center().x(), rect.top() + 3);
    };
    auto lowerPart = [this](int offset) {
        const QRect rect = tree().visualRect(model().favoriteIndex(offset));
        return QPoint(rect.center().x(), rect.bottom() - 3);
    };

    const struct {
        const char *rule;
        int dragged;
        std::function<QPoint()> where;
        bool taken;
        QStringList order;
    } rows[] = {
        {"the third above the first",
            2,
            [&] {
                return upperPart(0);
            },
            true,
            {third, first, second}},
        {"the first below the last",
            0,
            [&] {
                return lowerPart(2);
            },
            true,
            {second, third, first}},
        {"onto its own place: nothing moves",
            1,
            [&] {
                return upperPart(1);
            },
            true,
            {first, second, third}},
        {"into the Locations section: refused",
            0,
            [&] {
                return tree().visualRect(locationRow(QDir::homePath())).center();
            },
            false,
            {first, second, third}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each case starts again from first, second, third in both the browser and the stored
        // settings.
        browser().setFavorites(folders);
        browser().saveFavorites();
        EXPECT_EQ(dropFavorite(row.dragged, row.where()), row.taken);
        EXPECT_EQ(defaults.stringList(QStringLiteral("sidebarFolders")), row.order);
        // Rows one to three skip the FAVORITES header and must show the folder names in the stored
        // order.
        EXPECT_EQ(topTexts().mid(1, 3),
            (QStringList{QDir(row.order[0]).dirName(), QDir(row.order[1]).dirName(), QDir(row.order[2]).dirName()}));
    }
}

TEST_F(Sidebar, AMissingFavoriteLooksMissingAndBeepsWhenClicked)
{
    const QString gone = dir.file(QStringLiteral("Card"));
    const QString other = dir.file(QStringLiteral("Other"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir().mkpath(other));
    browser().setFavorites({gone, other});
    context().opener().goTo(other);
    QTRY_VERIFY(!context().loader().isLoading());
    const QModelIndex row = model().favoriteIndex(0);
    EXPECT_EQ(tooltipOf(row), gone);
    // Waiting here keeps the row's first look from being taken as the look the later click starts.
    QTRY_VERIFY(!model().node(row)->isLooking()); // the row's look as it came into view

    ASSERT_TRUE(QDir(gone).removeRecursively()); // the card is pulled
    const int beeps = context().sound().beepCount();
    click(row);
    // Looked at off the UI thread.
    QTRY_COMPARE(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().folder(), other) << "the open folder stays";
    QTRY_VERIFY(!row.data(SidebarModel::ExistsRole).toBool());
    EXPECT_EQ(tooltipOf(row), gone + QStringLiteral(" \u2014 not found (disconnected drive?)"));
    std::unique_ptr<QMenu> menu(tree().contextMenu(row, nullptr));
    // A folder that is not there cannot take a new folder, so the menu disables that entry.
    EXPECT_FALSE(menuItem(menu.get(), QStringLiteral("New Folder Inside\u2026"))->isEnabled());
    EXPECT_EQ(browser().favorites(), (QStringList{gone, other})) << "it is not dropped from the favourites";

    ASSERT_TRUE(QDir().mkpath(gone)); // the card is back
    // With the folder made again, the same row now opens it.
    click(row);
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(browser().folder(), gone);
}

// A favourite on a share that fell asleep: the click looks at it off the UI thread, the window answers all the
// while, and once the disk looks' limit passed the row says it did not answer, Quorl beeps and says why; the
// open folder stays. Once the share answers again, a click opens it.
TEST_F(Sidebar, AFavoriteWhoseDiskDoesNotAnswerHoldsNothingAndSaysSo)
{
    const QString share = dir.file(QStringLiteral("Share"));
    const QString other = dir.file(QStringLiteral("Other"));
    QModelIndex row;
    ASSERT_NO_FATAL_FAILURE(openBesideFavorite(share, other, row));
    // setLimit returns the earlier limit, which is put back once the held disk is released.
    const std::chrono::milliseconds limit = context().lanes().looks().setLimit(std::chrono::milliseconds(500));
    {
        // The disk wakes by itself after a while: a click that waits on it fails here rather than hanging.
        test::HeldLooks asleep(context().lanes().looks(), share, 15000);
        test::TurnsWhileHeld turns(asleep);
        const int beeps = context().sound().beepCount();
        click(row);
        // The beep must come after the 500 ms limit, well within ten seconds, while the look for
        // the share is still held.
        QTRY_COMPARE_WITH_TIMEOUT(context().sound().beepCount(), beeps + 1, 10000);
        EXPECT_TRUE(asleep.holding()) << "the look still waits for the disk, and nothing of the window with it";
        EXPECT_GT(turns.count(), 0) << "the window answered while the disk slept";
        EXPECT_EQ(browser().folder(), other) << "the open folder stays";
        EXPECT_FALSE(context().loader().isLoading());
        QTRY_COMPARE(
            tooltipOf(row), share + QStringLiteral(" \u2014 didn\u2019t answer in time (a drive or share asleep?)"));
        EXPECT_FALSE(row.data(SidebarModel::ExistsRole).toBool());
        EXPECT_EQ(browser().toasts().flagToast(),
            QStringLiteral("\u201cShare\u201d didn\u2019t answer in time \u2014 it isn\u2019t available"));
        // Out of reach, its name is set back yet still reads as text.
        EXPECT_GE(nameContrast(row), 4.5);
    }
    context().lanes().looks().setLimit(limit);
    click(row);
    // The share answers now, so the same click opens it and the tooltip drops its warning.
    QTRY_COMPARE(browser().folder(), share);
    QTRY_COMPARE(tooltipOf(row), share);
}

// A second click on a favourite already marked asleep is answered within a moment, as the first was once its look
// gave up, rather than after a whole look's time; the folder still opens once its disk answers that look.
TEST_F(Sidebar, ASecondClickOnAFavoriteMarkedAsleepSaysSoAtOnce)
{
    const QString share = dir.file(QStringLiteral("Share"));
    const QString other = dir.file(QStringLiteral("Other"));
    QModelIndex row;
    ASSERT_NO_FATAL_FAILURE(openBesideFavorite(share, other, row));
    const QString said = QStringLiteral("\u201cShare\u201d didn\u2019t answer in time \u2014 it isn\u2019t available");
    DiskLooks &looks = context().lanes().looks();
    // A short limit, so the first click gives up quickly and marks the row as not answering.
    looks.setLimit(std::chrono::milliseconds(300));
    test::HeldLooks asleep(looks, share, 60000);
    const int beeps = context().sound().beepCount();
    click(row);
    QTRY_COMPARE_WITH_TIMEOUT(context().sound().beepCount(), beeps + 1, 10000);
    // The row records noAnswer, which the second click relies on.
    QTRY_COMPARE(model().node(row)->look(), PathLook::noAnswer);
    // The toast is cleared so that the next one is known to come from the second click.
    browser().toasts().setFlagToast(QString());

    // The next look would wait far longer than the test does for its answer.
    looks.setLimit(std::chrono::milliseconds(120000));
    click(row);
    QTRY_COMPARE(browser().toasts().flagToast(), said);
    // Exactly one more beep, with the open folder unchanged.
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);
    EXPECT_EQ(browser().folder(), other) << "the open folder stays";

    asleep.release();
    // Once the held look is released, the folder opens from the second click's look with no
    // further beep.
    QTRY_COMPARE(browser().folder(), share);
    EXPECT_EQ(context().sound().beepCount(), beeps + 2) << "a disk that answers is no failure";
}

// A favourite that is gone reads as text in the light and the dark appearance, its warning mark saying why.
TEST_F(Sidebar, AFavoriteOutOfReachReadsInBothAppearances)
{
    const QString gone = dir.file(QStringLiteral("Card"));
    // The folder is never made, so the row's first look finds it missing.
    browser().setFavorites({gone});
    const QModelIndex row = model().favoriteIndex(0);
    QTRY_VERIFY(!model().node(row)->isLooking());
    ASSERT_FALSE(row.data(SidebarModel::ExistsRole).toBool());
    EXPECT_EQ(tooltipOf(row), gone + QStringLiteral(" \u2014 not found (disconnected drive?)"));

    const struct {
        const char *appearance;
        QColor window;
        QColor text;
    } looks[] = {
        {"light", QColor(0xf6, 0xf6, 0xf6), QColor(0x1d, 0x1d, 0x1f)},
        {"dark", QColor(0x1e, 0x1e, 0x1e), QColor(0xf2, 0xf2, 0xf2)},
    };

    for (const auto &look : looks) {
        SCOPED_TRACE(look.appearance);
        QPalette palette = tree().palette();
        // Window and Base take the ground colour, WindowText and Text the ink, covering both roles
        // a view may paint with.
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
            palette.setColor(role, look.window);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            palette.setColor(role, look.text);
        tree().setPalette(palette);
        // Filling the viewport's background paints the window colour as the ground that
        // nameContrast measures against.
        tree().viewport()->setAutoFillBackground(true);
        EXPECT_GE(nameContrast(row), 4.5);
    }
}

TEST_F(Sidebar, NamesAreShownAsPlainText)
{
    // A folder name full of markup characters.
    const QString odd = dir.file(QStringLiteral("<b>Trip & <i>friends"));
    ASSERT_TRUE(QDir().mkpath(odd));
    browser().setFavorites({odd});
    // The display text is the name exactly, not interpreted as rich text, and the tooltip is the
    // full path as typed.
    EXPECT_EQ(model().favoriteIndex(0).data().toString(), QStringLiteral("<b>Trip & <i>friends"));
    EXPECT_EQ(tooltipOf(model().favoriteIndex(0)), odd);
}

TEST_F(Sidebar, RowMenusOfferWhatTheRowAllows)
{
    const QString home = QDir::homePath();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Projects")));
    // With no favourites the home row appears only under LOCATIONS, so its menu offers adding.
    browser().setFavorites({});
    const QModelIndex homeRow = locationRow(home);
    std::unique_ptr<QMenu> menu(tree().contextMenu(homeRow, nullptr));
    EXPECT_EQ(menuTexts(menu.get()),
        (QStringList{QStringLiteral("Add to Favorites"),
            QStringLiteral("—"),
            CommandSet::isBuilt(CommandId::newFolder) ? QStringLiteral("New Folder Inside\u2026")
                                                      : QStringLiteral("New Folder Inside\u2026 (off)"),
            QStringLiteral("Rename\u2026 (off)"),
            QStringLiteral("Show in File Manager"),
            QStringLiteral("Refresh Subfolders"),
            QStringLiteral("—"),
            QStringLiteral("Move to Trash\u2026 (off)")}))
        << "a location can be neither renamed nor trashed";

    // A subfolder below the location can.
    tree().expand(homeRow);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The home row is looked up again on every poll, since a QModelIndex need not stay
            // valid once the model inserts rows.
            return model().rowCount(locationRow(home)) > 0;
        },
        5000));
    QModelIndex projects;
    for (int row = 0; row < model().rowCount(locationRow(home)); ++row) {
        const QModelIndex child = model().index(row, 0, locationRow(home));
        if (child.data().toString() == QLatin1String("Projects"))
            projects = child;
    }
    ASSERT_TRUE(projects.isValid());
    menu.reset(tree().contextMenu(projects, nullptr));
    // Once the folder operations exist; until then nothing is offered that would not happen.
    EXPECT_EQ(menuItem(menu.get(), QStringLiteral("Rename\u2026"))->isEnabled(),
        CommandSet::isBuilt(CommandId::renameSelectedFolder));
    EXPECT_EQ(menuItem(menu.get(), QStringLiteral("Move to Trash\u2026"))->isEnabled(),
        CommandSet::isBuilt(CommandId::trashSelectedFolders));

    // Adding a location to the favourites shows it there, and its menu then offers the removal.
    menu.reset(tree().contextMenu(locationRow(home), nullptr));
    menuItem(menu.get(), QStringLiteral("Add to Favorites"))->trigger();
    EXPECT_EQ(browser().favorites(), QStringList{home});
    EXPECT_EQ(defaults.stringList(QStringLiteral("sidebarFolders")), QStringList{home});
    // The favourites section now shows the home folder right under its header.
    EXPECT_EQ(topTexts().mid(0, 2), (QStringList{QStringLiteral("FAVORITES"), QDir(home).dirName()}));
    menu.reset(tree().contextMenu(locationRow(home), nullptr));
    EXPECT_NE(menuItem(menu.get(), QStringLiteral("Remove from Favorites")), nullptr);
}

TEST_F(Sidebar, RefreshSubfoldersShowsAFolderMadeElsewhere)
{
    const QString trip = dir.file(QStringLiteral("Trip"));
    ASSERT_TRUE(QDir().mkpath(trip));
    browser().setFavorites({trip});
    const QModelIndex row = model().favoriteIndex(0);
    // Before the folder has been read, the row shows an expander as if it had children.
    EXPECT_TRUE(model().hasChildren(row)) << "a triangle until the subfolders are known";
    tree().expand(row);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !model().hasChildren(model().favoriteIndex(0));
        },
        5000))
        << "no subfolders: the triangle goes";

    // A subfolder made outside the sidebar stays unseen until the refresh.
    ASSERT_TRUE(QDir().mkpath(trip + QStringLiteral("/Day 1")));
    std::unique_ptr<QMenu> menu(tree().contextMenu(model().favoriteIndex(0), nullptr));
    menuItem(menu.get(), QStringLiteral("Refresh Subfolders"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // favoriteIndex(0) is fetched again on each poll for the same reason as above; exactly
            // one child must appear.
            return model().rowCount(model().favoriteIndex(0)) == 1;
        },
        5000));
    // The row stays expanded after the refresh and lists "Day 1".
    EXPECT_TRUE(tree().isExpanded(model().favoriteIndex(0)));
    EXPECT_EQ(model().index(0, 0, model().favoriteIndex(0)).data().toString(), QStringLiteral("Day 1"));
}
