/*
 * Exercises the photo grid widget end to end: its layout and the column count it shares with
 * keyboard navigation, mouse selection, drags, folder tiles and their menu, and scrolling to the
 * current photo. It also covers thumbnail requests held to cells on or near the screen, dimming of
 * rejects, the context menu and the accessibility list. The fixture builds the application context
 * lazily on first use and the grid on top of it, so photos must be written before either exists.
 * With the gated decoder, a test holds and releases each decode to see which cells asked and in
 * what order. Teardown drops the view, opens the gate and waits for every loader and the disk
 * cache to finish.
 */
#include "library/ui/GridView.h"

#include "TestContext.h"
#include "TestSupport.h"
#include "ViewParts.h"
#include "browserstate/Browser.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/GridGeometry.h"
#include "browsing/Culling.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "context/AppContext.h"
#include "files/FolderActions.h"
#include "files/QuorlDrag.h"
#include "library/GridModel.h"
#include "platform/CloudFiles.h"
#include "platform/Defaults.h"
#include "platform/FileTags.h"
#include "viewer/GatedDecoder.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/ThumbnailImage.h"
#include "widgets/Tip.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using test::GatedDecoder;
using test::TempDir;

namespace
{

// A grid on an application context of its own, with loaders of its own: real decodes, unless a test asks
// for the gated decoder.
class GridViewTest : public ::testing::Test
{
protected:
    // The view goes first so that no cell asks for more; the gate then opens so that held decodes
    // can end before the waits for idle below.
    ~GridViewTest() override
    {
        m_view.reset();
        decoder.releaseAll();
        if (m_context) {
            m_context->context.thumbnails().waitForIdle();
            m_context->context.imageLoader().waitForIdle();
            m_context->context.diskCache().waitForWrites();
        }
    }

    // What the user answers.
    test::RecordingShell &shell()
    {
        // Calling context() makes the context, and with it the shell, on first use.
        context();
        return m_context->shell;
    }

    // Requests waiting for a decoder in the grid's image loader.
    int waitingDecodes() const { return m_context ? m_context->context.imageLoader().waitingCount() : 0; }

    // Made on first use, with the decoder the photos ask for.
    AppContext &context()
    {
        if (!m_context) {
            AppContext::Options options;
            // The decoder is fixed when the context is made, which is why addPhotos refuses to run
            // once it exists.
            options.decoder = m_gated ? decoder.function() : ImageLoader::Decoder(&ImageLoader::decode);
            m_context = std::make_unique<test::TestContext>(defaults, std::move(options));
        }
        return m_context->context;
    }

    Browser &browser() { return context().browser(); }

    // Photos IMG_0001.jpg … as small real JPEGs (or, with gated, files only the gated decoder answers).
    // Before the context is made: its image loader decodes with the one they need.
    void addPhotos(int count, bool gated = false)
    {
        ASSERT_FALSE(m_context) << "photos come before the grid and its loaders";
        m_gated = gated;
        for (int i = 1; i <= count; ++i) {
            const QString path = dir.file(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            // Gated photos hold bytes that are not an image, so only the gated decoder gives them
            // a picture.
            ASSERT_TRUE(gated ? test::writeBytes(path, "not a picture") : test::writeImage(path, 48, 32, Qt::darkCyan));
        }
    }

    QString addFolder(const QString &name)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(name));
        return dir.file(name);
    }

    GridView &grid(QSize size = {900, 700})
    {
        if (!m_view) {
            // Loads the temporary folder unless a test already did; a size passed after the first
            // call is ignored.
            if (browser().folder() != dir.path())
                context().loader().load(dir.path());
            m_view = std::make_unique<GridView>(
                context().browser(), context().folderTree(), context().thumbnails(), test::gridActions(context()));
            m_view->resize(size);
            m_view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
            // Runs pending events once so the first layout and thumbnail requests happen before
            // the test looks.
            QCoreApplication::processEvents();
        }
        return *m_view;
    }

    // The names of a list's items, in the reader's order; each item a selectable list item that knows its
    // place and is the same object every time it is asked for.
    static QStringList listedNames(QAccessibleInterface *list)
    {
        QStringList names;
        for (int i = 0; i < list->childCount(); ++i) {
            // Each child is checked for role, parent, index and identity as it is read; a missing
            // child is recorded as a failure and the loop goes on.
            QAccessibleInterface *item = list->child(i);
            if (!item) {
                ADD_FAILURE() << "no item " << i;
                continue;
            }
            EXPECT_EQ(item->role(), QAccessible::ListItem);
            EXPECT_EQ(item->parent(), list);
            EXPECT_EQ(list->indexOfChild(item), i);
            EXPECT_EQ(list->child(i), item) << "one object per item, as AT-SPI identifies it";
            EXPECT_TRUE(item->state().selectable);
            names.append(item->text(QAccessible::Name));
        }
        return names;
    }

    QWidget *viewport() { return grid().viewport(); }

    QPoint cell(int photo) { return grid().cellRect(photo).center(); }

    QPoint tile(int index) { return grid().tileRect(index).center(); }

    void click(QPoint pos, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, pos);
    }

    void doubleClick(QPoint pos, Qt::KeyboardModifiers modifiers = {})
    {
        // What the window system sends: press, release, double-click press, release.
        click(pos, modifiers);
        QMouseEvent press(
            QEvent::MouseButtonDblClick, pos, viewport()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport(), &press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, pos, viewport()->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport(), &release);
    }

    // Presses on a photo's cell and moves far enough to start a drag.
    void dragFrom(int photo)
    {
        const QPoint start = cell(photo);
        const QPoint end = start + QPoint(40, 30);
        QMouseEvent press(
            QEvent::MouseButtonPress, start, viewport()->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &press);
        QMouseEvent move(QEvent::MouseMove, end, viewport()->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, viewport()->mapToGlobal(end), Qt::LeftButton, {}, {});
        QApplication::sendEvent(viewport(), &release);
    }

    QStringList pickedNames()
    {
        QStringList names;
        for (const QString &photo : browser().photos()) {
            if (browser().picked().contains(photo))
                names.append(QFileInfo(photo).fileName());
        }
        return names;
    }

    // Turns a zero-based index into a file name: name(0) is IMG_0001.jpg, matching addPhotos.
    static QString name(int photo) { return QStringLiteral("IMG_%1.jpg").arg(photo + 1, 4, 10, QLatin1Char('0')); }

    bool scrollSettled()
    {
        // Waits up to ten seconds for any scroll animation to end, and returns false if it never
        // does.
        return QTest::qWaitFor(
            [this] {
                return !grid().isScrolling();
            },
            10000);
    }

    TempDir dir;
    TempDir settings;
    Defaults defaults{settings.file(QStringLiteral("settings.json"))};
    GatedDecoder decoder;

private:
    bool m_gated = false;
    std::unique_ptr<test::TestContext> m_context;
    std::unique_ptr<GridView> m_view;
};

} // namespace

TEST_F(GridViewTest, ReportsItsWidthAndLaysOutTheColumnsTheArrowKeysMoveBy)
{
    addPhotos(12);
    GridView &view = grid({700, 500});
    // The grid's width is the viewport's width less 36, and navigation uses the same column count
    // as the layout, so Down moves by one visual row.
    EXPECT_DOUBLE_EQ(browser().gridGeometry().gridWidth(), view.viewport()->width() - 36);
    EXPECT_EQ(context().navigation().gridColumns(), view.gridLayout().photoColumns());
    const int columns = context().navigation().gridColumns();
    // The last cell of the first row shares the first cell's top; the next cell starts the second
    // row.
    EXPECT_EQ(view.cellRect(columns - 1).top(), view.cellRect(0).top()) << "the last cell of the first row";
    EXPECT_GT(view.cellRect(columns).top(), view.cellRect(0).top());

    // Wider by one cell and its spacing: one more column, for the layout and for the arrow keys alike.
    view.resize(view.width() + 172 + 14, view.height());
    EXPECT_DOUBLE_EQ(browser().gridGeometry().gridWidth(), view.viewport()->width() - 36);
    EXPECT_EQ(context().navigation().gridColumns(), columns + 1);
    EXPECT_EQ(view.gridLayout().photoColumns(), columns + 1);
    EXPECT_EQ(view.cellRect(columns).top(), view.cellRect(0).top());
    // From cell 0, Down must now land on the first cell of the second row, at index columns + 1.
    context().navigation().selectOnly(0);
    context().navigation().move(Navigation::Direction::down);
    EXPECT_EQ(browser().selection(), columns + 1);

    // Large thumbnails keep both column counts in step and make each cell at least 236 wide.
    browser().setThumbSize(ThumbSize::large);
    EXPECT_EQ(view.gridLayout().photoColumns(), context().navigation().gridColumns());
    EXPECT_GE(view.cellRect(0).width(), 236);

    // At widths whose columns fall on fractional pixels, every cell of a row is as wide and as tall as
    // the first, so squares and captions line up.
    browser().setThumbSize(ThumbSize::medium);
    // The width steps by 7 from 700 to 756, so several widths fall on fractional column widths.
    for (int width = 700; width < 760; width += 7) {
        SCOPED_TRACE(width);
        view.resize(width, view.height());
        for (int photo = 1; photo < view.gridLayout().photoColumns(); ++photo) {
            EXPECT_EQ(view.cellRect(photo).size(), view.cellRect(0).size());
            EXPECT_EQ(view.cellRect(photo).top(), view.cellRect(0).top());
        }
    }
}

TEST_F(GridViewTest, ClickCtrlClickAndShiftClickSelectPhotos)
{
    addPhotos(8);
    grid();
    click(cell(0));
    EXPECT_EQ(browser().selection(), 0);
    // Ctrl-click toggles a photo into the picked set and moves the selection to the last photo
    // clicked.
    click(cell(2), Qt::ControlModifier);
    click(cell(4), Qt::ControlModifier);
    EXPECT_EQ(pickedNames(), (QStringList{name(0), name(2), name(4)}));
    EXPECT_EQ(browser().selection(), 4);

    // Shift extends from the anchor (the last Ctrl-clicked photo).
    click(cell(6), Qt::ShiftModifier);
    // Shift replaces the picked set with the range from the anchor 4 to 6, dropping 0 and 2.
    EXPECT_EQ(pickedNames(), (QStringList{name(4), name(5), name(6)}));
    EXPECT_EQ(browser().selection(), 6);

    // Ctrl wins when Shift is held too.
    click(cell(1), Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl with Shift adds photo 1 to the range instead of extending it.
    EXPECT_EQ(pickedNames(), (QStringList{name(1), name(4), name(5), name(6)}));

    // A plain click clears the picked set and selects one photo.
    click(cell(3));
    EXPECT_TRUE(browser().picked().isEmpty());
    EXPECT_EQ(browser().selection(), 3);
    EXPECT_EQ(browser().mode(), ViewMode::grid) << "a single click never opens the loupe";
}

TEST_F(GridViewTest, AnyClickOnAPhotoClearsTheFolderSelectionAndTheCompareMark)
{
    addPhotos(3);
    const QString sub = addFolder(QStringLiteral("Sub"));
    grid();

    const struct {
        const char *rule;
        Qt::KeyboardModifiers modifiers;
    } rows[] = {{"click", {}}, {"Ctrl-click", Qt::ControlModifier}, {"Shift-click", Qt::ShiftModifier}};

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row sets both a selected folder tile and a compare mark before clicking, so every
        // modifier starts from the same state.
        context().navigation().selectFolderOnly(sub);
        browser().compare().setSecondaryURL(browser().photos().at(2));
        click(cell(1), row.modifiers);
        EXPECT_TRUE(browser().folderTiles().selectedFolderTiles().isEmpty());
        EXPECT_TRUE(browser().compare().secondaryURL().isEmpty());
    }
}

TEST_F(GridViewTest, DoubleClickOpensTheLoupeOnThePhotoAloneButNotWithModifiers)
{
    addPhotos(6);
    grid();

    const struct {
        const char *rule;
        Qt::KeyboardModifiers modifiers;
        ViewMode mode;
    } rows[] = {
        {"Ctrl-double-click toggles twice and stays", Qt::ControlModifier, ViewMode::grid},
        {"Shift-double-click stays", Qt::ShiftModifier, ViewMode::grid},
        {"double-click opens the loupe", {}, ViewMode::loupe},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        browser().setMode(ViewMode::grid);
        // Each row starts from a two-photo selection, 0 and 5, so the plain double-click must also
        // clear it.
        click(cell(0));
        click(cell(5), Qt::ControlModifier);
        doubleClick(cell(3), row.modifiers);
        EXPECT_EQ(browser().mode(), row.mode);
    }
    // Only the last row, the plain double-click, leaves its photo selected on its own.
    EXPECT_EQ(browser().selection(), 3);
    EXPECT_TRUE(browser().picked().isEmpty()) << "the double-clicked photo alone";
}

TEST_F(GridViewTest, ADragCarriesEveryPhotoItActsOnAndForgetsThemWhenItEnds)
{
    addPhotos(6);
    GridView &view = grid();
    click(cell(0));
    click(cell(2), Qt::ControlModifier);
    click(cell(4), Qt::ControlModifier);
    ASSERT_EQ(browser().picked().size(), 3);

    QList<QUrl> carried;
    QStringList recorded;
    qint64 recordedAge = -1;
    // The drag runner stands in for the system drag: while the drag is under way it records the
    // mime URLs and QuorlDrag's record, then ignores the drop.
    view.setDragRunner([&](QDrag *drag) {
        carried = drag->mimeData()->urls();
        recorded = QuorlDrag::urls();
        // The record's start time is read during the drag; its age must lie between 0 and 5
        // seconds.
        recordedAge = QuorlDrag::started().msecsTo(QDateTime::currentDateTimeUtc());
        return Qt::IgnoreAction;
    });

    const struct {
        const char *rule;
        int photo;
        QList<int> expected;
    } rows[] = {
        {"a picked photo among three drags all three, in display order", 2, {0, 2, 4}},
        {"a photo outside the picked ones drags alone", 1, {1}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        carried.clear();
        recorded.clear();
        dragFrom(row.photo);
        QList<QUrl> urls;
        QStringList paths;
        // The expected URLs and paths are built in display order from the row's photo indices.
        for (int i : row.expected) {
            urls.append(QUrl::fromLocalFile(browser().photos().at(i)));
            paths.append(browser().photos().at(i));
        }
        EXPECT_EQ(carried, urls);
        EXPECT_EQ(recorded, paths);
        EXPECT_GE(recordedAge, 0);
        EXPECT_LT(recordedAge, 5000);
        EXPECT_TRUE(QuorlDrag::urls().isEmpty()) << "a later unrelated drop is never widened";
        // After the drag, the start time is reset to a date whose year is below 1000.
        EXPECT_LT(QuorlDrag::started().date().year(), 1000);
    }
    EXPECT_EQ(browser().picked().size(), 3) << "dragging changes no selection";
}

TEST_F(GridViewTest, APhotoWhoseNameIsNoTextShowsItsPictureAndDragsOutByItsBytes)
{
    const QString plain = dir.file(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(test::writeImage(plain, 64, 64, QColor(200, 30, 30)));
    const QString bad = test::writeUndecodedFile(dir.path(),
        "BAD\xff\xfe"
        "1.jpg",
        test::readBytes(plain));
    ASSERT_FALSE(bad.isEmpty());
    // The picture is written under a plain name, its bytes are copied into a file whose name is
    // not valid text, and the plain file is removed, so the folder holds only that file.
    ASSERT_TRUE(QFile::remove(plain));
    GridView &view = grid();
    ASSERT_EQ(browser().photos(), QStringList{bad});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view.thumbnail(bad) && !view.thumbnail(bad)->image().isNull();
        },
        10000))
        << "the cell shows the photo";
    const QImage shot = view.viewport()->grab().toImage();
    // A pixel 10 points above the cell's centre, scaled to device pixels, must be close to the red
    // that was written.
    const QColor centre = shot.pixelColor((view.cellRect(0).center() - QPoint(0, 10)) * shot.devicePixelRatio());
    EXPECT_NEAR(centre.red(), 200, 12);
    EXPECT_NEAR(centre.green(), 30, 12);

    QList<QUrl> carried;
    QByteArray uriList;
    view.setDragRunner([&](QDrag *drag) {
        carried = drag->mimeData()->urls();
        uriList = drag->mimeData()->data(QStringLiteral("text/uri-list"));
        return Qt::IgnoreAction;
    });
    dragFrom(0);
    ASSERT_EQ(carried.size(), 1);
    // The expected URL keeps the name's raw bytes percent-encoded after the folder's encoded path.
    const QByteArray uri = QUrl::fromLocalFile(dir.path()).toEncoded() + "/BAD%FF%FE1.jpg";
    EXPECT_EQ(carried.first().toEncoded(), uri) << "the file's own name, not the stand-in characters";
    EXPECT_EQ(uriList.trimmed(), uri) << "as the window system hands it on";
}

TEST_F(GridViewTest, FolderTilesSelectOpenAndOfferTheirMenu)
{
    addPhotos(4);
    const QString a = addFolder(QStringLiteral("A"));
    const QString b = addFolder(QStringLiteral("B"));
    const QString c = addFolder(QStringLiteral("C"));
    addFolder(QStringLiteral("D"));
    GridView &view = grid();
    // With four folders, the fourth tile's bottom must lie above the first photo cell's top.
    ASSERT_LT(view.tileRect(3).bottom(), view.cellRect(0).top()) << "tiles above the cells";

    click(cell(0));
    click(cell(1), Qt::ControlModifier);
    ASSERT_EQ(browser().picked().size(), 2);
    click(tile(0));
    EXPECT_TRUE(browser().picked().isEmpty()) << "a tile click ends the photo multi-selection";
    EXPECT_EQ(browser().folderTiles().selectedFolderTiles(), QSet<QString>{a});
    click(tile(1), Qt::ControlModifier);
    click(tile(2), Qt::ControlModifier);
    EXPECT_EQ(browser().folderTiles().selectedFolderTiles(), (QSet<QString>{a, b, c}));
    click(tile(1), Qt::ControlModifier);
    EXPECT_EQ(browser().folderTiles().selectedFolderTiles(), (QSet<QString>{a, c}));
    EXPECT_EQ(browser().folder(), dir.path()) << "Ctrl-click never opens";
    // A second Ctrl-click on B removed it and this third one adds it back, so A, B and C are
    // selected when the menus are built.
    click(tile(1), Qt::ControlModifier);

    // Builds a tile's menu and lists its entries, with a separator shown as a dash.
    auto titles = [&](const QString &folder) {
        std::unique_ptr<QMenu> menu(view.tileMenu(folder, nullptr));
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    // B is one of three selected folders, so its trash entry counts all three; D is not selected
    // and gets the single-folder title.
    EXPECT_EQ(titles(b),
        (QStringList{QStringLiteral("Open"),
            QStringLiteral("Add to Favorites"),
            QStringLiteral("-"),
            QStringLiteral("New Folder Inside\u2026"),
            QStringLiteral("Rename\u2026"),
            QStringLiteral("Show in File Manager"),
            QStringLiteral("-"),
            QStringLiteral("Move 3 Folders to Trash\u2026")}));
    EXPECT_EQ(titles(dir.file(QStringLiteral("D"))).last(), QStringLiteral("Move to Trash\u2026"));
    context().favorites().addFavorite(b);
    // Once B is a favorite, the second entry offers to remove it.
    EXPECT_EQ(titles(b).at(1), QStringLiteral("Remove from Favorites"));

    doubleClick(tile(2));
    QTRY_COMPARE(browser().folder(), c); // a double-click opens the folder
}

TEST_F(GridViewTest, TheMenusOpenEntryOpensTheFolder)
{
    addFolder(QStringLiteral("A"));
    const QString b = addFolder(QStringLiteral("B"));
    GridView &view = grid();
    std::unique_ptr<QMenu> menu(view.tileMenu(b, nullptr));
    // The first entry is Open; the comparison below retries until the browser shows B.
    menu->actions().first()->trigger();
    QTRY_COMPARE(browser().folder(), b);
}

TEST_F(GridViewTest, KeepsTheCurrentPhotoInViewByTheLeastScroll)
{
    addPhotos(300);
    context().loader().load(dir.path());
    // Selecting photo 150 before the grid exists makes the grid centre that photo when it is first
    // shown.
    context().navigation().selectOnly(150);
    GridView &view = grid({700, 500});
    QScrollBar *bar = view.verticalScrollBar();
    // Shown: the current photo in the middle.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return bar->value() > 0;
        },
        10000));
    ASSERT_TRUE(scrollSettled());
    EXPECT_NEAR(view.cellRect(150).center().y(), view.viewport()->height() / 2, 1);

    // The photo below comes up just far enough, animated.
    const int before = bar->value();
    // Jumps three rows further down; the bar has not moved yet because the scroll animates.
    context().navigation().selectOnly(150 + 3 * view.gridLayout().photoColumns());
    EXPECT_EQ(bar->value(), before) << "the scroll animates rather than jumps";
    ASSERT_TRUE(scrollSettled());
    const QRect below = view.cellRect(browser().selection());
    // The least scroll brings the cell's bottom to the viewport's bottom, within a pixel.
    EXPECT_LE(std::abs(below.bottom() + 1 - view.viewport()->height()), 1);

    context().navigation().selectOnly(2);
    ASSERT_TRUE(scrollSettled());
    // Going back up, the least scroll puts the cell's top at the viewport's top.
    EXPECT_LE(std::abs(view.cellRect(2).top()), 1);

    // A photo already in view scrolls nothing.
    const int settled = bar->value();
    // Photo 3 is already fully in view, so no scroll starts.
    context().navigation().selectOnly(3);
    EXPECT_FALSE(view.isScrolling());
    EXPECT_EQ(bar->value(), settled);

    // Another folder starts at the top.
    const QString sub = dir.file(QStringLiteral("Sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    ASSERT_TRUE(test::writeImage(sub + QStringLiteral("/x.jpg")));
    // A selection far down the grid makes the reset to zero in the new folder a real change of
    // position.
    context().navigation().selectOnly(250);
    context().opener().goTo(sub);
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(GridViewTest, AnotherCellSizeKeepsTheCurrentPhotoWhereItWasOnScreen)
{
    addPhotos(300);
    context().loader().load(dir.path());
    browser().setThumbSize(ThumbSize::large);
    context().navigation().selectOnly(120);
    GridView &view = grid({700, 500});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view.verticalScrollBar()->value() > 0;
        },
        10000));
    const int height = view.viewport()->height();

    struct Step {
        ThumbSize size;
        int photo; // the current photo before the change
    };

    // The steps change the size in both directions and pick photos near the start, the middle and
    // the end, where the grid's ends can keep a photo from holding its place.
    for (const Step step : {Step{ThumbSize::small, 120},
             Step{ThumbSize::medium, 120},
             Step{ThumbSize::large, 37},
             Step{ThumbSize::small, 290}}) {
        SCOPED_TRACE(int(step.size));
        context().navigation().selectOnly(step.photo);
        ASSERT_TRUE(scrollSettled());
        const int top = view.cellRect(step.photo).top();
        browser().setThumbSize(step.size);
        const QRect cell = view.cellRect(step.photo);
        EXPECT_GE(cell.top(), 0) << "the current photo is in view";
        EXPECT_LE(cell.bottom(), height);
        // Where it was, unless the end of the grid or a taller cell keeps it from there.
        const QScrollBar *bar = view.verticalScrollBar();
        // The old position is compared only when the bar sits strictly inside its range and the
        // new cell fits below its old top; otherwise clamping moves it.
        if (bar->value() > bar->minimum() && bar->value() < bar->maximum() && cell.height() <= height - top) {
            EXPECT_LE(std::abs(cell.top() - top), 1);
        }
    }
}

TEST_F(GridViewTest, AFolderTilesTooltipGoesWhenTheTileUnderItChanges)
{
    addPhotos(3);
    addFolder(QStringLiteral("Alps"));
    // Every rename request is answered with Dolomites, so renameFolder completes without a dialog.
    shell().name = [](const NameRequest &) -> std::optional<QString> {
        return QStringLiteral("Dolomites");
    };
    grid();
    ASSERT_EQ(browser().subfolders().size(), 1);
    TipCenter &tips = TipCenter::shared();
    // TipCenter is shared, so any tip left over from an earlier test is hidden first.
    tips.hide();
    // The pointer rests on the tile: its tooltip, with the folder's name, is on its way.
    const QPoint pos = tile(0);
    QMouseEvent move(QEvent::MouseMove, pos, viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport(), &move);
    ASSERT_TRUE(tips.isPending() || tips.isShown());
    ASSERT_TRUE(tips.text().contains(QStringLiteral("Alps"))) << tips.text().toStdString();

    // The folder takes another name under the still pointer: the old name's tooltip goes.
    context().folderActions().renameFolder(dir.file(QStringLiteral("Alps")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits until the subfolder list carries the new name.
            return browser().subfolders().value(0).endsWith(QStringLiteral("Dolomites"));
        },
        5000));
    // Pending events run so the grid can react to the changed tile before the tip is checked.
    test::processPendingEvents();
    EXPECT_FALSE((tips.isPending() || tips.isShown()) && tips.text().contains(QStringLiteral("Alps")))
        << tips.text().toStdString();
}

TEST_F(GridViewTest, OnlyCellsOnScreenAndNearItAskForThumbnailsAndThoseOnScreenFirst)
{
    addPhotos(400, true);
    // Every decode is held, so a thumbnail appears only for a photo the test releases.
    for (int i = 1; i <= 400; ++i)
        decoder.hold(dir.file(name(i - 1)));
    GridView &view = grid({700, 500});
    const GridLayout &layout = view.gridLayout();
    auto between = [&](double from, double to) {
        // Takes the photos whose cells meet the band from..to in layout coordinates, sorted so
        // lists compare regardless of order.
        const auto [first, end] = layout.photosIn(from, to);
        QStringList photos = browser().photos().mid(first, end - first);
        photos.sort();
        return photos;
    };
    auto onScreen = [&] {
        const double top = view.verticalScrollBar()->value();
        return between(top, top + view.viewport()->height());
    };
    auto nearIt = [&] {
        const double top = view.verticalScrollBar()->value();
        const double height = view.viewport()->height();
        // Near means from one viewport height above the visible area to one height below it: top -
        // height to top + 2 * height.
        return between(top - height, top + 2 * height);
    };
    auto holding = [&] {
        QStringList photos = view.photosWithThumbnails();
        photos.sort();
        return photos;
    };
    auto screenShown = [&] {
        for (const QString &photo : onScreen()) {
            if (!view.thumbnail(photo) || view.thumbnail(photo)->image().isNull())
                return false;
        }
        return true;
    };
    // While the cells on screen wait for their thumbnails, no cell off screen asks for one.
    EXPECT_EQ(holding(), onScreen());
    // Releasing only the on-screen decodes lets those cells fill first; the nearby cells ask only
    // after that.
    for (const QString &photo : onScreen())
        decoder.release(photo);
    ASSERT_TRUE(QTest::qWaitFor(screenShown, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return holding() == nearIt();
        },
        5000));
    // The near band covers far fewer than the 400 photos.
    EXPECT_LT(holding().size(), 100);
    const QString first = browser().photos().first();
    EXPECT_TRUE(view.thumbnail(first));

    // Far away, the cells there ask; those near the top let go.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    // Jumping to the end at once drops the thumbnails of the photos at the top.
    EXPECT_EQ(view.thumbnail(first), nullptr);
    decoder.releaseAll();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return holding() == nearIt();
        },
        5000));
    EXPECT_TRUE(holding().contains(browser().photos().last()));

    view.hide();
    EXPECT_TRUE(view.photosWithThumbnails().isEmpty()) << "a hidden grid asks for nothing";
}

TEST_F(GridViewTest, CellsScrolledAwayCancelTheirRequests)
{
    addPhotos(400, true);
    for (int i = 1; i <= 400; ++i)
        decoder.hold(dir.file(name(i - 1)));
    GridView &view = grid({700, 500});
    // These are the photos asking right after the grid appears, before any decode is released.
    const QStringList early = view.photosWithThumbnails();
    ASSERT_FALSE(early.isEmpty());
    // The image loader's three decoders take the first requests and wait at the gate.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            int started = 0;
            for (const QString &photo : early)
                started += decoder.calls(photo);
            // Three early requests must be running at the gate before the test goes on.
            return started == 3;
        },
        5000));
    // The other requests reach the queue behind them, where scrolling away must stop them.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // All early requests except the three running ones must be queued before the scroll,
            // so they are cancelled rather than never made.
            return waitingDecodes() >= int(early.size()) - 3;
        },
        5000));

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const QStringList late = view.photosWithThumbnails();
    // With the gate open, any queued early request that had not been cancelled would be decoded
    // and counted.
    decoder.releaseAll();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString &photo : late) {
                if (!view.thumbnail(photo) || view.thumbnail(photo)->image().isNull())
                    return false;
            }
            return true;
        },
        10000));
    int decodedEarly = 0;
    for (const QString &photo : early)
        decodedEarly += decoder.calls(photo);
    EXPECT_EQ(decodedEarly, 3) << "only the decodes already running finished";
    // Each late photo is decoded exactly once, so a cell that asked again made no second request.
    for (const QString &photo : late)
        EXPECT_EQ(decoder.calls(photo), 1) << photo.toStdString();
}

TEST_F(GridViewTest, ARejectedPhotosThumbnailIsDimmedButNotItsRing)
{
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(test::writeImage(dir.file(QStringLiteral("IMG_%1.jpg").arg(i)), 64, 64, QColor(200, 30, 30)));
    // The Reject tag written to the file makes the second photo load as rejected.
    ASSERT_TRUE(FileTags::write(dir.file(QStringLiteral("IMG_2.jpg")), {QStringLiteral("Reject")}));
    GridView &view = grid();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString &photo : browser().photos()) {
                if (!view.thumbnail(photo) || view.thumbnail(photo)->image().isNull())
                    return false;
            }
            return true;
        },
        10000));
    const QImage shot = view.viewport()->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    auto at = [&](QPoint p) {
        return shot.pixelColor(p * dpr);
    };
    const QColor plain = at(view.cellRect(0).center() - QPoint(0, 10));
    const QColor dimmed = at(view.cellRect(1).center() - QPoint(0, 10));
    EXPECT_NEAR(plain.red(), 200, 12);
    EXPECT_NEAR(plain.green(), 30, 12);
    // 40 % of the photo over the cell's ground: far lighter in green and blue, less red.
    EXPECT_LT(dimmed.red(), plain.red() + 40);
    // With the fade, green moves well up from about 30 while red does not grow by more than 40.
    EXPECT_GT(dimmed.green(), plain.green() + 60);

    // The ring of the current (rejected) photo is drawn at full strength: as that of a photo that is not.
    // Its pixel on the top edge, and the grid's just above it.
    const auto ringOf = [&](int index) {
        // Clicking makes the cell current so its ring is drawn; the first sample lies 1 point
        // inside the square's top edge, the second 3 points above it.
        click(cell(index));
        const QRect square = view.cellRect(index);
        const QImage shot = view.viewport()->grab().toImage();
        return std::pair{shot.pixelColor(QPoint(square.center().x(), square.top() + 1) * dpr),
            shot.pixelColor(QPoint(square.center().x(), square.top() - 3) * dpr)};
    };
    const auto [full, grid] = ringOf(0);
    EXPECT_NE(full, grid) << "a ring is drawn";
    // The rejected photo's ring pixel must equal the unflagged photo's exactly.
    EXPECT_EQ(ringOf(1).first, full);
}

TEST_F(GridViewTest, AContextClickOnAPhotoChangesNoSelection)
{
    addPhotos(4);
    grid();
    click(cell(0));
    click(cell(2), Qt::ControlModifier);
    const QSet<QString> picked = browser().picked();
    // Photo 3 lies outside the picked set of 0 and 2.
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell(3), viewport()->mapToGlobal(cell(3)));
    QApplication::sendEvent(viewport(), &event);
    EXPECT_EQ(browser().picked(), picked);
    EXPECT_EQ(browser().selection(), 2);

    // The photo outside the multi-selection gets the one-photo menu: no count row, plain titles.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    // The first four entries, separators left out, are those of the single-photo menu.
    EXPECT_EQ(texts.mid(0, 4),
        (QStringList{QStringLiteral("Open in Loupe"),
            QStringLiteral("Compare with Selected Photo"),
            QStringLiteral("Full Screen"),
            QStringLiteral("Pick")}));
    menu->close();

    // Inside it, the menu acts on both picked photos.
    QContextMenuEvent inside(QContextMenuEvent::Mouse, cell(0), viewport()->mapToGlobal(cell(0)));
    QApplication::sendEvent(viewport(), &inside);
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    // Inside the picked set, the menu opens with a count row and uses plural titles.
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("2 photos selected"));
    for (QAction *action : menu->actions()) {
        if (action->text() == QLatin1String("Reject 2 Photos"))
            action->trigger();
    }
    menu->close();
    // Triggering the plural reject flags both picked photos and leaves photo 3 alone.
    EXPECT_EQ(browser().flag(browser().photos().at(0)), Flag::reject);
    EXPECT_EQ(browser().flag(browser().photos().at(2)), Flag::reject);
    EXPECT_EQ(browser().flag(browser().photos().at(3)), Flag::none);
}

TEST_F(GridViewTest, ScreenReadersListTheCellsWithNameFlagAndRatingAndCanSelectThem)
{
    addPhotos(3);
    context().loader().load(dir.path());
    browser().setAutoAdvance(false);
    context().culling().setFlag(Flag::pick, browser().photos().at(1));
    context().culling().setRating(3, browser().photos().at(1));
    context().culling().setFlag(Flag::reject, browser().photos().at(2));
    context().culling().setRating(1, browser().photos().at(2));
    GridView &view = grid();

    // The grid itself is the accessible list, and each cell is a child in display order.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(listedNames(list),
        (QStringList{QStringLiteral("IMG_0001.jpg"),
            QStringLiteral("IMG_0002.jpg, Pick, 3 stars"),
            QStringLiteral("IMG_0003.jpg, Rejected, 1 star")}));

    QAccessibleInterface *third = list->child(2);
    // A child's rectangle is in global coordinates, so its centre matches the mapped cell centre,
    // and hit testing at that point returns the same child.
    EXPECT_EQ(third->rect().center(), viewport()->mapToGlobal(cell(2)));
    EXPECT_EQ(list->childAt(third->rect().center().x(), third->rect().center().y()), third);
    EXPECT_FALSE(third->state().selected);
    ASSERT_TRUE(third->actionInterface());
    // The press action selects the cell just as a click would.
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(browser().selection(), 2);
    EXPECT_TRUE(third->state().selected);
}

TEST_F(GridViewTest, ScreenReadersListTheFolderTilesBeforeTheCellsAndPressSelectsThem)
{
    addPhotos(2);
    const QString alpha = addFolder(QStringLiteral("Alpha"));
    const QString beta = addFolder(QStringLiteral("Beta"));
    GridView &view = grid();
    view.setFocus();

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(list);
    // Two tiles and two photos give four children, with the tiles first.
    ASSERT_EQ(list->childCount(), 4);
    EXPECT_EQ(listedNames(list),
        (QStringList{QStringLiteral("Alpha"),
            QStringLiteral("Beta"),
            QStringLiteral("IMG_0001.jpg"),
            QStringLiteral("IMG_0002.jpg")}))
        << "the tiles first, as on screen";

    QAccessibleInterface *tile = list->child(1);
    EXPECT_EQ(tile->rect().center(), viewport()->mapToGlobal(this->tile(1)));
    EXPECT_EQ(list->childAt(tile->rect().center().x(), tile->rect().center().y()), tile);
    QAccessibleInterface *photo = list->child(2);
    EXPECT_EQ(list->childAt(photo->rect().center().x(), photo->rect().center().y()), photo);

    // Press does what a click does: the tile alone is selected and the photo selection steps back.
    QTRY_VERIFY(view.hasFocus());
    auto *grid = dynamic_cast<GridAccessible *>(list);
    ASSERT_TRUE(grid);
    // Child 2 is the first photo, after the two tiles, and it is current when focus arrives.
    EXPECT_EQ(grid->focusedChild(), 2) << "the focus event names the current photo";
    EXPECT_TRUE(photo->state().selected);
    ASSERT_TRUE(tile->actionInterface());
    EXPECT_EQ(tile->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // Pressing Beta's tile selects that folder alone and moves the focused child to it without
    // opening it.
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(browser().folderTiles().selectedFolderTiles(), QSet<QString>{beta});
    EXPECT_EQ(browser().folder(), dir.path()) << "a press selects, never opens";
    EXPECT_TRUE(tile->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_FALSE(photo->state().selected);
    EXPECT_TRUE(tile->state().focused);
    EXPECT_FALSE(photo->state().focused);
    EXPECT_EQ(grid->focusedChild(), 1);

    // And back to the photos: the tile selection ends as on a click.
    photo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(browser().folderTiles().selectedFolderTiles().isEmpty());
    EXPECT_FALSE(tile->state().selected);
    EXPECT_TRUE(photo->state().selected);
    EXPECT_TRUE(photo->state().focused);
    EXPECT_EQ(grid->focusedChild(), 2);

    // A folder that goes away leaves the list, and the cells follow the tiles that are left.
    ASSERT_TRUE(QDir(alpha).removeRecursively());
    // Reloading after Alpha is removed drops its tile, so each photo's child index moves down by
    // one.
    context().loader().load(dir.path());
    ASSERT_EQ(browser().subfolders(), QStringList{beta});
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), QStringLiteral("Beta"));
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("IMG_0001.jpg"));
    EXPECT_EQ(list->indexOfChild(list->child(2)), 2);
}

TEST(GridAccessible, ATileIsNamedWithItsFolderAndTheMeaningOfItsCloudBadge)
{
    const struct {
        std::optional<FolderCloudState> cloud;
        const char *name;
    } rows[] = {
        {std::nullopt, "Trips"},
        {FolderCloudState::local, "Trips"},
        {FolderCloudState::partial, "Trips, Partly downloaded"},
        {FolderCloudState::cloudOnly, "Trips, Only in the cloud"},
    };

    // Only the partial and cloud-only states add a phrase; no state and the local state give the
    // folder's last path component alone.
    for (const auto &row : rows)
        EXPECT_EQ(GridAccessible::tileName(QStringLiteral("/photos/Trips"), row.cloud), QLatin1String(row.name));
}
