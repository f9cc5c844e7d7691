/*
 * Tests the loupe view with its filmstrip, status chip and download capsule, the full-screen
 * viewer, and the photo shadow, all driven through the browser state they show. LoupeTest builds a
 * LoupeView on a BrowserFixture's context after loading a folder and switching to loupe mode.
 * FullScreenTest and the shadow test build a whole Application on their own settings and cache
 * folder. Most cases change browser, table or navigation state and then read the widgets back at
 * once; only a poll, a fade or a photo load is awaited with qWaitFor or QTRY.
 */
#include "ViewParts.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Scenes.h"
#include "browser/BrowserFixture.h"
#include "browserstate/CloudState.h"
#include "browserstate/CompareState.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "viewer/ui/ClippingLegend.h"
#include "viewer/ui/Filmstrip.h"
#include "viewer/ui/FullScreenController.h"
#include "viewer/ui/FullScreenView.h"
#include "viewer/ui/LoupeView.h"
#include "viewer/ui/NavButtons.h"
#include "viewer/ui/PhotoImage.h"
#include "viewer/ui/ZoomableImage.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// Builds a LoupeView over the fixture's context and keeps it in loupe, so a test can rebuild it
// after changing the mode.
class LoupeTest : public BrowserFixture
{
protected:
    // Photos a…e, shown in the loupe in a window of their own.
    void open(const QString &folder = QString())
    {
        // The given folder is loaded, or dir when none is given, and the mode is set before the
        // view exists, so the view starts in loupe state.
        context().loader().load(folder.isEmpty() ? dir.path() : folder);
        browser().setMode(ViewMode::loupe);
        loupe = std::make_unique<LoupeView>(test::photoViewParts(context()), context().shell(), context().cloud());
        loupe->resize(900, 700);
        loupe->show();
        // Waiting for exposure makes geometry such as cell rectangles valid for the clicks and
        // reads that follow.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loupe.get()));
    }

    void addPhotos()
    {
        // Five 40×30 photos; the names put them at indexes 0 to 4, which later tests use.
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
            ASSERT_TRUE(writeImage(dir.file(QString::fromLatin1(name)), 40, 30));
    }

    QString photo(const char *name) { return dir.file(QString::fromLatin1(name)); }

    std::unique_ptr<LoupeView> loupe;
};

} // namespace

TEST_F(LoupeTest, TheStatusChipShowsFlagStarsAndPairing)
{
    addPhotos();
    open();
    const QString a = browser().current();

    const struct {
        const char *rule;
        Flag flag;
        int rating;
        QStringList companions;
        QStringList texts; // empty: no chip
    } rows[] = {
        {"unflagged, unrated, single: no chip", Flag::none, 0, {}, {}},
        {"rejected with three stars", Flag::reject, 3, {}, {"Rejected", "\u2605\u2605\u2605"}},
        {"a pick", Flag::pick, 0, {}, {"Pick"}},
        {"a rating above 5 shows five stars", Flag::none, 7, {}, {"\u2605\u2605\u2605\u2605\u2605"}},
        {"a RAW+JPEG pair", Flag::none, 0, {"/x/a.cr2"}, {"RAW+JPG"}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // An empty hash clears whatever the previous row set, so each row sees only its own flag,
        // rating and companions.
        browser().tables().replace(
            row.flag == Flag::none ? QHash<QString, Flag>() : QHash<QString, Flag>{{a, row.flag}});
        browser().tables().replace(row.rating == 0 ? QHash<QString, int>() : QHash<QString, int>{{a, row.rating}});
        browser().setCompanions(row.companions.isEmpty() ? QHash<QString, QStringList>()
                                                         : QHash<QString, QStringList>{{a, row.companions}});
        // The chip shows exactly when the row expects texts.
        EXPECT_EQ(loupe->isChipShown(), !row.texts.isEmpty());
        if (!row.texts.isEmpty()) {
            EXPECT_EQ(loupe->chipTexts(), row.texts);
        }
    }
    // The label follows the companion's extension: .jpeg gives RAW+JPG, .heif gives RAW+HEIF.
    EXPECT_EQ(LoupeView::pairLabel(QStringLiteral("/x/IMG_1.jpeg")), QStringLiteral("RAW+JPG"));
    EXPECT_EQ(LoupeView::pairLabel(QStringLiteral("/x/IMG_1.heif")), QStringLiteral("RAW+HEIF"));
}

TEST_F(LoupeTest, WithoutAPhotoOnlyTheGroundButtonsAndFilmstripRemain)
{
    // Clipping is turned on first, so the legend would show if there were a photo.
    browser().panels().setShowClipping(true);
    open();
    EXPECT_TRUE(loupe->photo()->isHidden());
    EXPECT_TRUE(loupe->legend()->isHidden()) << "no legend without a photo";
    EXPECT_FALSE(loupe->previousButton()->isHidden());
    EXPECT_FALSE(loupe->nextButton()->isHidden());
    EXPECT_FALSE(loupe->filmstrip()->isHidden());
    // Next with no photos leaves the current photo empty.
    QTest::mouseClick(loupe->nextButton(), Qt::LeftButton);
    EXPECT_EQ(browser().current(), QString());
}

TEST_F(LoupeTest, ButtonsLegendAndFilmstripFollowTheBrowser)
{
    addPhotos();
    open();
    EXPECT_EQ(loupe->photo()->photo(), photo("a.jpg"));
    QTest::mouseClick(loupe->nextButton(), Qt::LeftButton);
    EXPECT_EQ(loupe->photo()->photo(), photo("b.jpg"));
    QTest::mouseClick(loupe->previousButton(), Qt::LeftButton);
    EXPECT_EQ(browser().current(), photo("a.jpg"));

    EXPECT_TRUE(loupe->legend()->isHidden());
    // The legend follows the panel setting at once, with no rebuild of the view.
    browser().panels().setShowClipping(true);
    EXPECT_FALSE(loupe->legend()->isHidden());
    browser().panels().setShowFilmstrip(false);
    EXPECT_TRUE(loupe->filmstrip()->isHidden());
    // A hidden strip gives the zoom state an empty frame, so no input is routed to it.
    EXPECT_TRUE(browser().zoomState().filmstripFrame().isEmpty()) << "the router sees no strip";
}

TEST_F(LoupeTest, AnOnlineOnlyPhotoShowsTheDownloadCapsuleUntilItArrives)
{
    // The capsule's expected text names OneDrive, the provider in this folder's name.
    const QString cloud = dir.file(QStringLiteral("Library/CloudStorage/OneDrive-Test"));
    ASSERT_TRUE(QDir().mkpath(cloud));
    const QString a = cloud + QStringLiteral("/a.jpg");
    // a is a placeholder and b a local photo, so moving between them switches the capsule and the
    // poll on and off.
    ASSERT_TRUE(makePlaceholder(a));
    ASSERT_TRUE(writeImage(cloud + QStringLiteral("/b.jpg")));
    open(cloud);
    ASSERT_EQ(browser().current(), a);
    ASSERT_TRUE(browser().cloud().cloudOnly().contains(a));
    EXPECT_EQ(loupe->downloadText(), QStringLiteral("Downloading from OneDrive\u2026"));
    EXPECT_TRUE(loupe->isPolling());

    // Leaving the placeholder stops the poll, and coming back to it starts it again.
    context().navigation().next();
    EXPECT_EQ(loupe->downloadText(), QString()) << "a local photo has no capsule";
    EXPECT_FALSE(loupe->isPolling());
    context().navigation().previous();
    EXPECT_TRUE(loupe->isPolling()) << "back on the placeholder, the poll starts again";

    // The sync client brings the file.
    ASSERT_TRUE(writeImage(a, 40, 30));
    // The poll has 5 s to notice that the file arrived and clear the capsule.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return loupe->downloadText().isEmpty();
        },
        5000));
    EXPECT_FALSE(browser().cloud().cloudOnly().contains(a));
    EXPECT_FALSE(loupe->isPolling());
}

TEST_F(LoupeTest, TheFilmstripRingsFadesAndClicks)
{
    addPhotos();
    open();
    Filmstrip *strip = loupe->filmstrip();
    const QString c = photo("c.jpg");
    // b is rejected and c is left as a candidate outside compare, so the cells show four different
    // opacities and rings.
    browser().tables().replace({{photo("b.jpg"), Flag::reject}});
    browser().compare().setCandidateURL(c);
    EXPECT_TRUE(strip->hasCurrentRing(0));
    EXPECT_DOUBLE_EQ(strip->opacityOf(0), 1.0);
    EXPECT_DOUBLE_EQ(strip->opacityOf(1), Filmstrip::kRejectedOpacity);
    EXPECT_DOUBLE_EQ(strip->opacityOf(2), 1.0) << "a candidate left over keeps full strength";
    EXPECT_FALSE(strip->hasCandidateRing(2)) << "but no dashed ring outside compare";
    // d, a photo that is neither current, rejected nor candidate, is drawn at the other photos'
    // opacity.
    EXPECT_DOUBLE_EQ(strip->opacityOf(3), Filmstrip::kOtherOpacity);

    // Clicks in the viewport at the centre of cell 3, which selects d and centres it.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, strip->cellRect(3).center());
    EXPECT_EQ(browser().selection(), 3);
    EXPECT_EQ(strip->centredIndex(), 3);

    // The mode is set before a new LoupeView replaces the old one, so the strip is built in
    // compare; the reset destroys the previous view.
    browser().setMode(ViewMode::compare);
    loupe = std::make_unique<LoupeView>(test::photoViewParts(context()), context().shell(), context().cloud());
    loupe->resize(900, 700);
    loupe->show();
    strip = loupe->filmstrip();
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, strip->cellRect(3).center());
    EXPECT_EQ(browser().selection(), 3) << "clicking the current photo in compare changes nothing";
    // In compare, a click on another cell makes it the candidate, here e at index 4, and leaves
    // the selection alone.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, strip->cellRect(4).center());
    EXPECT_EQ(browser().selection(), 3);
    EXPECT_EQ(browser().compare().candidate(), photo("e.jpg"));
    EXPECT_TRUE(strip->hasCandidateRing(4));

    // The wheel's anchor scrolls the strip without changing the current photo.
    browser().setFilmstripAnchor(0);
    EXPECT_EQ(strip->centredIndex(), 0);
    EXPECT_EQ(browser().selection(), 3);
    const QRectF frame = browser().zoomState().filmstripFrame();
    EXPECT_EQ(frame.height(), Filmstrip::kHeight);
    // The loupe was resized to 900×700, so the strip's bottom at 700 is the window's bottom edge.
    EXPECT_EQ(frame.bottom(), 700) << "below the loupe, in window coordinates";
}

TEST_F(LoupeTest, TheFilmstripListsItsPhotosToScreenReaders)
{
    addPhotos();
    open();
    browser().tables().replace({{photo("b.jpg"), Flag::pick}});
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(loupe->filmstrip());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    // One child for each of the five photos.
    ASSERT_EQ(list->childCount(), 5);
    QAccessibleInterface *cell = list->child(1);
    EXPECT_EQ(cell->role(), QAccessible::ListItem);
    // The name is the file name and then the flag label.
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("b.jpg, Pick"));
    // The press action acts as a click and selects index 1.
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(browser().selection(), 1) << "pressing it is a click";
}

namespace
{

// The full-screen viewer of an application built as main() builds it, on settings and a cache of its own
// and no Pictures folder, with photos IMG_1…IMG_9 open in the loupe and IMG_7 current.
class FullScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nine photos, so index 6 is IMG_7.
        for (int i = 1; i <= 9; ++i)
            ASSERT_TRUE(writeImage(dir.file(QStringLiteral("IMG_%1.jpg").arg(i)), 40, 30));
        Application::Options options;
        options.cacheFolder = home.file(QStringLiteral("cache"));
        // A folder function that returns an empty string means the app has no Pictures folder.
        options.picturesFolder = [] {
            return QString();
        };
        // Built after dir, home and defaults, so the app's settings file and cache folder already
        // have their paths; being the last member, it is destroyed first.
        app = std::make_unique<Application>(defaults, options);
        context().loader().load(dir.path());
        browser().setMode(ViewMode::loupe);
        // selectOnly takes a zero-based index: 6 makes IMG_7 current.
        context().navigation().selectOnly(6);
    }

    AppContext &context() { return app->context(); }

    Browser &browser() { return context().browser(); }

    FullScreenController &fullScreen() { return app->scenes().fullScreen(); }

    TempDir dir;
    TempDir home;
    Defaults defaults{home.file(QStringLiteral("settings.json"))};
    std::unique_ptr<Application> app;
};

} // namespace

TEST_F(FullScreenTest, ABorderlessWindowCoversTheScreenUntilItsExit)
{
    FullScreenController &fs = fullScreen();
    Browser &b = browser();
    // Zoomed in before opening, to show that opening resets the zoom to fit.
    b.zoomState().setZoom(3);
    fs.show();
    QWidget *window = fs.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(b.isFullScreenOpen());
    EXPECT_EQ(b.zoomState().zoom(), 1) << "it opens fitted";
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // The window takes the whole primary screen's geometry.
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(b.zoomState().activeSurface(), ZoomSurface::fullScreen);
    fs.show();
    EXPECT_EQ(fs.window(), window) << "a second show leaves the window alone";

    FullScreenView *view = fs.view();
    EXPECT_FALSE(view->isHudVisible()) << "the controls wait for the mouse";
    // The pointer moves over the photo: to a point it is not on already (an earlier case may have left it there,
    // and a move to where it is moves nothing).
    const QPoint over =
        view->photo()->mapFromGlobal(QCursor::pos()) == QPoint(100, 100) ? QPoint(120, 120) : QPoint(100, 100);
    QTest::mouseMove(view->photo(), over);
    EXPECT_TRUE(view->isHudVisible());
    // The first two HUD texts give the file name and the one-based position, 6 + 1 of 9.
    EXPECT_EQ(view->hudTexts().mid(0, 2), (QStringList{QStringLiteral("IMG_7.jpg"), QStringLiteral("7 / 9")}));
    context().navigation().next();
    EXPECT_FALSE(view->isHudVisible()) << "a new photo takes the HUD away";
    view->revealHud();
    // Revealed again, the HUD has to hide by itself within ten times its hide delay plus its fade.
    QTRY_VERIFY_WITH_TIMEOUT(!view->isHudVisible(), 10 * (FullScreenView::kHudHideMs + FullScreenView::kHudFadeMs));

    // Mode and zoom are changed while full screen is open, to show that exit resets the zoom to 1
    // but keeps the main window's mode.
    b.setMode(ViewMode::grid);
    b.zoomState().setZoom(2);
    QTest::mouseClick(view->exitButton(), Qt::LeftButton);
    EXPECT_EQ(fs.window(), nullptr);
    EXPECT_FALSE(b.isFullScreenOpen()) << "closed at once, while its window still waits to be deleted";
    EXPECT_EQ(b.zoomState().zoom(), 1);
    EXPECT_EQ(b.mode(), ViewMode::grid) << "the main window keeps its mode";
}

TEST_F(FullScreenTest, NothingOpensWithoutACurrentPhoto)
{
    // With no photos there is no current photo, so show opens no window.
    browser().setPhotos({});
    fullScreen().show();
    EXPECT_EQ(fullScreen().window(), nullptr);
    // positionText takes a zero-based index: 6 of 120 reads 7 / 120.
    EXPECT_EQ(FullScreenView::positionText(6, 120), QStringLiteral("7 / 120"));
}

TEST(LoupeShadow, EveryPhotoSizeCastsTheSoftShadowOfItsOwnSize)
{
    // The loupe of an application built as main() builds it, on settings and a cache of its own, showing a
    // landscape and a portrait photo, as a camera turned on its side makes them.
    TempDir dir;
    TempDir home;
    Defaults defaults(home.file(QStringLiteral("settings.json")));
    const auto photo = [&dir](const char *name) {
        return dir.file(QString::fromLatin1(name));
    };
    // A white landscape and a white portrait photo, so the dark shadow stands out against the
    // photo and the ground.
    ASSERT_TRUE(writeImage(photo("a.jpg"), 300, 200, Qt::white));
    ASSERT_TRUE(writeImage(photo("b.jpg"), 200, 300, Qt::white));
    Application::Options options;
    options.cacheFolder = home.file(QStringLiteral("cache"));
    options.picturesFolder = [] {
        return QString();
    };
    Application app(defaults, options);
    AppContext &context = app.context();
    Browser &browser = context.browser();
    // The filmstrip is hidden so it cannot cover the ground below the photo that the test samples.
    browser.panels().setShowFilmstrip(false);
    context.loader().load(dir.path());
    browser.setMode(ViewMode::loupe);
    QWidget *window = app.scenes().mainWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    LoupeView *loupe = window->findChild<LoupeView *>();
    ASSERT_NE(loupe, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([loupe] {
        return loupe->isVisible();
    }));
    // a, then b, then a again: the third pass checks that the landscape shadow is drawn anew after
    // the portrait one.
    for (const char *name : {"a.jpg", "b.jpg", "a.jpg"}) {
        context.navigation().selectOnly(int(browser.photos().indexOf(photo(name))));
        PhotoImage *view = loupe->photo()->photoImage();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // Waits until the view shows this photo and has finished loading, so the grab holds
            // its final picture.
            return view->shownPath() == photo(name) && !view->isLoading();
        }));
        const QImage shown = loupe->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A device pixel ratio of 1 makes grab pixels match widget coordinates.
        ASSERT_EQ(shown.devicePixelRatio(), 1.0);
        // imageRect is in the view's coordinates; moving it by the view's offset inside the loupe
        // puts it in the grab's coordinates.
        const QRectF image = view->imageRect().translated(QPointF(view->mapTo(loupe, QPoint(0, 0))));
        ASSERT_FALSE(image.isEmpty());

        // The shadow as first drawn: nested rounded rectangles as large as the photo, black at 25 % in
        // all, falling off over 18 pixels, 8 pixels down; on the ground the loupe shows beyond its reach.
        constexpr qreal radius = 18, offset = 8;
        // The photo's rectangle moved 8 px down and rounded to whole pixels: the base the shadow
        // layers grow from.
        const QRectF base(QPointF(image.topLeft() + QPointF(0, offset)).toPoint(), image.size().toSize());
        // Sampled radius + 12 px left of the photo near its bottom, beyond the shadow's reach, so
        // it gives the plain ground colour.
        const QColor ground = shown.pixelColor(QPointF(image.left() - radius - 12, image.bottom() - 4).toPoint());
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(ground);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // Nine layers grow from the base by 18·i/9, that is 18, 16 and so on down to 2 px,
            // each with alpha int(255·0.25/9·1.6) = 11, so they pile up darker near the photo.
            for (int i = 9; i >= 1; --i) {
                const qreal grow = radius * i / 9;
                painter.setBrush(QColor(0, 0, 0, int(255 * 0.25 / 9 * 1.6)));
                painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), grow, grow);
            }
        }
        // Its lower part with both corners; the buttons and the status chip lie over the rest.
        QRect ring = base.adjusted(-radius - 2, -radius - 2, radius + 2, radius + 2).toAlignedRect();
        ring.setTop(int(image.bottom()) - 40);
        ring &= shown.rect();
        // The photo itself and a 1 px margin are skipped, so only the shadow is compared.
        const QRect covered = image.toAlignedRect().adjusted(-1, -1, 1, 1);
        int worst = 0;
        QPoint worstAt;
        for (int y = ring.top(); y <= ring.bottom(); ++y) {
            for (int x = ring.left(); x <= ring.right(); ++x) {
                if (covered.contains(x, y))
                    continue;
                // Keeps the largest per-channel difference and where it occurs, for the failure
                // message.
                const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                const int difference = std::max(
                    {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                if (difference > worst) {
                    worst = difference;
                    worstAt = QPoint(x, y);
                }
            }
        }
        // A difference of 2 levels is allowed for antialiasing.
        EXPECT_LE(worst, 2) << name << " differs most at " << worstAt.x() << "," << worstAt.y() << " from " << image.x()
                            << "," << image.y();
        // The shadow is there at all: darker than the ground just below the photo.
        EXPECT_LT(
            qGray(shown.pixel(QPointF(image.center().x(), image.bottom() + 3).toPoint())), qGray(ground.rgb()) - 20);
    }
}
