/*
 * Checks how ScrollRouter::handle routes a wheel event from a window to the browser's state. The
 * event either zooms or pans the current photo, steps the filmstrip anchor, or is refused with
 * false so the widget under the pointer scrolls itself. The ScrollRouting fixture loads four
 * photos into a loupe view. It reports the surface and filmstrip frames and the image aspect to
 * ZoomState, which the router reads for hit tests and pan limits. Each test builds Wheel values,
 * sends them through route(), then compares the returned flag and the zoom, pan, anchor and scroll
 * remainder left behind.
 */
#include "viewer/ui/ScrollRouter.h"

#include "browser/BrowserFixture.h"
#include "browserstate/CompareState.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "shell/AppWindows.h"

#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// A wheel event at a window point: a notched wheel (angle deltas, 120 a line) or a touchpad (pixel deltas).
struct Wheel {
    QPointF at;
    QPoint angle;
    QPoint pixel;
    Qt::KeyboardModifiers modifiers;

    // Builds the Qt event with the window point as both local and global position; an event with a
    // non-null pixel delta is marked as a scroll update, a notched one carries no scroll phase.
    QWheelEvent event() const
    {
        return QWheelEvent(at,
            at,
            pixel,
            angle,
            Qt::NoButton,
            modifiers,
            pixel.isNull() ? Qt::NoScrollPhase : Qt::ScrollUpdate,
            false);
    }
};

Wheel notches(QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {at, angle, QPoint(), modifiers};
}

Wheel pixels(QPointF at, QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The angle delta is four times the pixel delta, so the event carries both and the rows can
    // show which one the router reads. Ctrl with 50 pixels zooms by e^0.5, where its 200 angle
    // units would give e^0.2 under the notch rule.
    return {at, delta * 4, delta, modifiers};
}

// Four photos in the loupe of a main window 1000 × 800: the photo's surface is the top 1000 × 700 with a
// 4:3 image, the filmstrip lies below it.
class ScrollRouting : public BrowserFixture
{
protected:
    void SetUp() override
    {
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            add(QString::fromLatin1(name));
        context().loader().load(dir.path());
        browser().setMode(ViewMode::loupe);
        main.resize(1000, 800);
        other.resize(1000, 800);
        // winId() makes each widget create its native window; until then windowHandle() returns
        // null and route() would hand the router no window.
        main.winId();
        other.winId();
        fullScreen.winId();
        // Held weakly: the main window lapses with this test's window.
        context().windows().setMainWindow(main.windowHandle());
        // The loupe frame is 1000 × 700, wider than 4:3, so the image fits by height: 933.3 × 700
        // at zoom 1, centred on (500, 350).
        zoom().setFrame(ZoomSurface::loupe, {0, 0, 1000, 700});
        zoom().setAspect(ZoomSurface::loupe, 4.0 / 3);
        zoom().setFilmstripFrame({0, 700, 1000, 100});
    }

    ZoomState &zoom() { return browser().zoomState(); }

    bool route(const Wheel &wheel, QWidget *window = nullptr)
    {
        QWheelEvent event = wheel.event();
        // Uses the main window unless another widget is given; the event lives only on this stack
        // frame, so the returned flag is all the caller sees of whether it was taken.
        return ScrollRouter::handle(browser(), context().windows(), (window ? window : &main)->windowHandle(), &event);
    }

    QWidget main;
    QWidget other;
    QWidget fullScreen;
};

const QPointF kOverPhoto(600, 350); // 100 points right of the surface centre
const QPointF kOverFilmstrip(500, 750);

} // namespace

TEST_F(ScrollRouting, TheWheelOverAPhotoZoomsWithCtrlAndPansAZoomedPhoto)
{
    const struct {
        const char *rule;
        double zoomBefore;
        Wheel wheel;
        bool consumed;
        double zoom;
        // Expected pan after the event. Zooming about the pointer keeps the point under it fixed,
        // so 100 points right of centre the pan is 100 − z·100: one Ctrl notch gives 100 −
        // 1.1275·100 ≈ −12.75.
        QSizeF pan;
    } rows[] = {
        {"a plain wheel over an unzoomed photo goes on to its view",
            1,
            notches(kOverPhoto, {0, 120}),
            false,
            1,
            {0, 0}},
        {"one Ctrl notch zooms by e^0.12 about the pointer",
            1,
            notches(kOverPhoto, {0, 120}, Qt::ControlModifier),
            true,
            std::exp(0.12),
            {100 - std::exp(0.12) * 100, 0}},
        {"Ctrl with a touchpad's 50 points zooms by e^0.5",
            1,
            pixels(kOverPhoto, {0, 50}, Qt::ControlModifier),
            true,
            std::exp(0.5),
            {100 - std::exp(0.5) * 100, 0}},
        {"Ctrl with no vertical distance is swallowed and changes nothing",
            1,
            notches(kOverPhoto, {120, 0}, Qt::ControlModifier),
            true,
            1,
            {0, 0}},
        {"a notch pans a zoomed photo by 12 points", 2, notches(kOverPhoto, {0, -120}), true, 2, {0, -12}},
        {"a touchpad pans a zoomed photo point for point", 2, pixels(kOverPhoto, {5, -7}), true, 2, {5, -7}},
        {"outside the photo's surface the wheel goes on", 2, notches({500, 710}, {0, 120}), false, 2, {0, 0}},
    };

    // With the filmstrip hidden, the last row's point (500, 710) lies under no surface and must
    // fall through unconsumed.
    browser().panels().setShowFilmstrip(false);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row starts from its own zoom with the pan reset. At zoom 2 the image is 1866.7 ×
        // 1400 in a 1000 × 700 frame, leaving ±433 and ±350 points of pan, so the small pans in
        // the rows are not clamped.
        zoom().setZoom(row.zoomBefore);
        zoom().setPan({0, 0});
        EXPECT_EQ(route(row.wheel), row.consumed);
        EXPECT_NEAR(zoom().zoom(), row.zoom, 1e-9);
        EXPECT_NEAR(zoom().pan().width(), row.pan.width(), 1e-9);
        EXPECT_NEAR(zoom().pan().height(), row.pan.height(), 1e-9);
    }
}

TEST_F(ScrollRouting, OnlyAPhotoOfTheMainOrFullScreenWindowTakesTheWheel)
{
    const Wheel zoomIn = notches(kOverPhoto, {0, 120}, Qt::ControlModifier);
    EXPECT_FALSE(route(zoomIn, &other)) << "another window keeps its wheel";

    browser().setMode(ViewMode::grid);
    EXPECT_FALSE(route(zoomIn)) << "the grid scrolls itself";

    context().windows().setFullScreenWindow(fullScreen.windowHandle());
    EXPECT_FALSE(route(zoomIn, &fullScreen)) << "the full-screen surface has reported no frame yet";
    zoom().setFrame(ZoomSurface::fullScreen, {0, 0, 1000, 800});
    EXPECT_TRUE(route(zoomIn, &fullScreen));
    EXPECT_GT(zoom().zoom(), 1);
    context().windows().setFullScreenWindow(nullptr);

    browser().setMode(ViewMode::loupe);
    // With no photos there is no current photo to zoom, even in the loupe with the pointer over
    // the photo's frame.
    browser().setPhotos({});
    EXPECT_FALSE(route(zoomIn)) << "no current photo";
}

TEST_F(ScrollRouting, InTheCompareViewTheWheelActsOnThePaneUnderThePointer)
{
    browser().setMode(ViewMode::compare);
    // The right pane is active, but the pointer at (100, 100) lies over the left one, whose frame
    // and portrait aspect decide the limits.
    browser().compare().setActiveComparePane(ComparePane::right);
    zoom().setFrame(ZoomSurface::compareLeft, {0, 0, 500, 700});
    zoom().setAspect(ZoomSurface::compareLeft, 0.5);
    zoom().setFrame(ZoomSurface::compareRight, {500, 0, 500, 700});
    zoom().setAspect(ZoomSurface::compareRight, 2);
    zoom().setZoom(1.5);
    // Left pane: the portrait image is 350 points wide at fit, 525 at 1.5: 12.5 points to each side.
    EXPECT_TRUE(route(notches({100, 100}, {-240, 0})));
    EXPECT_EQ(zoom().pan(), QSizeF(-12.5, 0)) << "bounded by the left pane's limits";
}

TEST_F(ScrollRouting, AVerticalWheelOverTheFilmstripStepsThroughThePhotos)
{
    // Anchor 2 of photos 0 to 3 leaves room to step both ways.
    browser().setFilmstripAnchor(2);

    const struct {
        const char *rule;
        Wheel wheel;
        bool consumed;
        int anchor;
        // Scroll distance carried over to the next event. From the rows, a step is 30 points: 20 +
        // 15 = 35 gives one step with 5 left, and −24 − 36 = −60 gives two. Positive distance
        // moves towards the first photo, and a notched event moves at least one photo and leaves
        // no remainder.
        double remainder;
    } rows[] = {
        {"20 points are not yet a step", pixels(kOverFilmstrip, {0, 20}), true, 2, 20},
        {"15 more make one towards the first photo", pixels(kOverFilmstrip, {0, 15}), true, 1, 5},
        {"-29 points from 5 make none", pixels(kOverFilmstrip, {0, -29}), true, 1, -24},
        {"-36 from -24 make two towards the last", pixels(kOverFilmstrip, {0, -36}), true, 3, 0},
        {"a third of a notch still moves one photo", notches(kOverFilmstrip, {0, 40}), true, 2, 0},
        {"two notches move two", notches(kOverFilmstrip, {0, 240}), true, 0, 0},
        {"the anchor stops at the first photo", notches(kOverFilmstrip, {0, 120}), true, 0, 0},
        {"and at the last", notches(kOverFilmstrip, {0, -1200}), true, 3, 0},
        {"a horizontal wheel is the filmstrip's own", notches(kOverFilmstrip, {-120, 120}), false, 3, 0},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(route(row.wheel), row.consumed);
        EXPECT_EQ(browser().filmstripAnchor(), row.anchor);
        EXPECT_DOUBLE_EQ(zoom().filmstripScrollRemainder(), row.remainder);
    }

    browser().panels().setShowFilmstrip(false);
    EXPECT_FALSE(route(notches(kOverFilmstrip, {0, 120}))) << "a hidden filmstrip takes nothing";
}
