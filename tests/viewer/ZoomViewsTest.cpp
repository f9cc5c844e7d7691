/*
 * Places a real ZoomableImage in a window and checks how it is wired to the zoom state. It covers
 * the decode size the photo asks for as magnification rises, the geometry the surface reports
 * back, how a mouse drag pans, what the zoom badge shows, and a clipping mask computed while its
 * overlay was hidden. Zoom is set through the state and its effects are read from the widgets.
 * Geometry arrives asynchronously, so checks on it wait with qWaitFor.
 */
#include "GatedDecoder.h"
#include "browser/BrowserFixture.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "platform/Lanes.h"
#include "viewer/ClippingMask.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/ClippingOverlay.h"
#include "viewer/ui/PhotoImage.h"
#include "viewer/ui/ZoomBadge.h"
#include "viewer/ui/ZoomableImage.h"
#include "widgets/Tip.h"

#include <QLabel>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// The loupe surface in a window of its own, on loaders with the gated decoder. The photos are real
// pictures, so that their pixel size can be read: a.png is 600 × 400.
class ZoomViews : public BrowserFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeImage(dir.file(QStringLiteral("a.png")), 600, 400));
        ASSERT_TRUE(writeImage(dir.file(QStringLiteral("b.png")), 300, 500));
        // c.png holds bytes that are no picture; it is used where a photo's size cannot be read.
        ASSERT_TRUE(writeBytes(dir.file(QStringLiteral("c.png")), "no picture"));
        context().loader().load(dir.path());
        browser().setMode(ViewMode::loupe);
        a = browser().photos().at(0);
        // Subtracting the 10-point margins from 820 × 620 leaves the view 800 × 600 at (10, 10),
        // which is the frame the tests expect.
        window.resize(820, 620);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        view = new ZoomableImage(
            browser(), ZoomSurface::loupe, new PhotoImage(images, thumbnails, clippingMasks, defaults(), lanes));
        layout->addWidget(view);
        view->setPhoto(a);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    ~ZoomViews() override
    {
        // releaseAll lets held decodes finish. The waits then drain both loaders and both lanes
        // before the members they use are destroyed.
        decoder.releaseAll();
        images.waitForIdle();
        thumbnails.waitForIdle();
        lanes.queue(Lane::interactive).waitForDone();
        lanes.queue(Lane::scaling).waitForDone();
    }

    ZoomState &zoom() { return browser().zoomState(); }

    ZoomGeometry geometry() { return zoom().geometry(ZoomSurface::loupe); }

    // The requested decode size is read as the second '#'-separated field of the photo's key.
    int requestedPixels() { return view->photoImage()->key().section(QLatin1Char('#'), 1, 1).toInt(); }

    void drag(QPoint from, const QList<QPoint> &to)
    {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint &point : to)
            QTest::mouseMove(view, point);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to.isEmpty() ? from : to.last());
    }

    // Members are built in declaration order. images needs decoder, disk needs cacheDir, and
    // thumbnails needs images, disk and lanes. Members are destroyed in reverse order, so window
    // goes first, taking its child view with it, before the loaders.
    GatedDecoder decoder;
    const Lanes lanes;
    ImageLoader images{decoder.function()};
    TempDir cacheDir;
    ThumbnailDiskCache disk{cacheDir.file(QStringLiteral("app")), defaults()};
    ThumbnailLoader thumbnails{images, disk, lanes};
    // The masks decode through ImageLoader::decode, not through the gated decoder.
    ClippingMask clippingMasks{lanes, [](const QString &path, int maxPixel) {
                                   return ImageLoader::decode(path, maxPixel, {});
                               }};
    QWidget window;
    ZoomableImage *view = nullptr;
    QString a;
};

} // namespace

TEST_F(ZoomViews, TheDecodeSizeGrowsOnceThePhotoIsMagnifiedBeyondOnePointOneFive)
{
    const struct {
        const char *rule;
        double zoom;
        int pixels;
    } rows[] = {
        {"fitted", 1, 3200},
        {"1.15 exactly still takes the prefetched size", 1.15, 3200},
        {"1.16 asks for the full decode", 1.16, 16384},
        {"zoom to fit goes back", 1, 3200},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // At or below 1.15 the prefetched 3200-pixel decode is kept. Above that the full 16384 is
        // requested, and fitting again returns the request to 3200.
        zoom().setZoom(row.zoom);
        EXPECT_EQ(requestedPixels(), row.pixels);
        EXPECT_EQ(view->photoImage()->magnification(), row.zoom);
    }
}

TEST_F(ZoomViews, TheSurfaceReportsItsFrameAspectAndPixelWidth)
{
    EXPECT_EQ(geometry().frame, QRectF(10, 10, 800, 600)) << "in window coordinates";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return geometry().pixelWidth == 600 && geometry().aspect > 0;
        },
        5000));
    EXPECT_DOUBLE_EQ(geometry().aspect, 1.6) << "the gated decoder's 8:5 picture";

    // 620 × 520 less the margins leaves 600 × 500.
    window.resize(620, 520);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return geometry().frame == QRectF(10, 10, 600, 500);
        },
        5000))
        << "a new size is reported, so the next clamp uses it";

    view->setPhoto(dir.file(QStringLiteral("c.png")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return geometry().pixelWidth == 0;
        },
        5000))
        << "a photo whose size cannot be read leaves the width 0, and Actual Size does nothing";
    browser().zoomState().toggleActualSize(ZoomSurface::loupe);
    EXPECT_EQ(zoom().zoom(), 1);
}

TEST_F(ZoomViews, ADragMovesAZoomedPhotoPointForPointUpToItsLimit)
{
    drag({400, 300}, {{430, 305}, {500, 330}});
    EXPECT_EQ(zoom().pan(), QSizeF(0, 0)) << "an unzoomed photo does not move";
    EXPECT_FALSE(zoom().dragOrigin());

    // The picture is 8:5, fitted 800 × 500 into the 800 × 600 surface.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return geometry().aspect == 1.6;
        },
        5000));
    // The photo fits 800 × 500, so at zoom 2 it is 1600 × 1000, and the pan limits are 400 across
    // and 200 down.
    zoom().setZoom(2);
    zoom().setPan({10, 0});
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {400, 300});
    QTest::mouseMove(view, {401, 300});
    EXPECT_EQ(zoom().pan(), QSizeF(10, 0)) << "a drag starts after 2 points";
    // The pan is the pan at the press plus the pointer's whole offset since the press, then
    // clamped: 10 + 30 = 40 and 0 + 5 = 5.
    QTest::mouseMove(view, {430, 305});
    EXPECT_EQ(zoom().pan(), QSizeF(40, 5));
    // The limit at zoom 2 is 400 across: 500 points to the right hold the photo there...
    QTest::mouseMove(view, {900, 305});
    EXPECT_EQ(zoom().pan(), QSizeF(400, 5));
    // ...until the pointer is back within reach.
    QTest::mouseMove(view, {850, 305});
    EXPECT_EQ(zoom().pan(), QSizeF(400, 5));
    QTest::mouseMove(view, {700, 305});
    EXPECT_EQ(zoom().pan(), QSizeF(310, 5));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {700, 305});
    EXPECT_FALSE(zoom().dragOrigin());

    // Moving 20 points left from 310 gives 290.
    drag({400, 300}, {{380, 300}});
    EXPECT_EQ(zoom().pan(), QSizeF(290, 5)) << "a second drag starts where the first left the photo";
}

TEST_F(ZoomViews, TheBadgeShowsTheFactorWhileZoomedAndFitReturnsToFit)
{
    ZoomBadge badge(browser(), &window);

    const struct {
        const char *rule;
        double zoom;
        bool shown;
        const char *text;
    } rows[] = {
        {"1.0005 is fitted", 1.0005, false, nullptr},
        {"1.5", 1.5, true, "1.5\u00d7"},
        {"2 keeps its decimal", 2, true, "2.0\u00d7"},
        {"16", 16, true, "16.0\u00d7"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        zoom().setZoom(row.zoom);
        EXPECT_EQ(badge.isVisible(), row.shown);
        if (row.text) {
            EXPECT_EQ(badge.label(), QString::fromUtf8(row.text));
        }
    }
    // A pan is set first so the fit button is seen to clear the pan as well as the zoom.
    zoom().setPan({30, 20});
    EXPECT_EQ(tipText(badge.fitButton()), QStringLiteral("Zoom to fit (Ctrl+0)"));
    QTest::mouseClick(badge.fitButton(), Qt::LeftButton);
    EXPECT_EQ(zoom().zoom(), 1);
    EXPECT_EQ(zoom().pan(), QSizeF(0, 0));
    EXPECT_FALSE(badge.isVisible());
}

TEST_F(ZoomViews, TheClippingOverlayShowsAMaskComputedWhileItWasOff)
{
    // A photo with a clipped highlight, analysed by a decoder the test holds until the overlay is off.
    QSemaphore gate;
    // The decoder blocks on the gate until the test releases it. It then returns a grey 8 × 6
    // image whose one white pixel is the clipped highlight.
    ClippingMask masks(lanes, [&gate](const QString &, int) -> std::optional<QImage> {
        gate.acquire();
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(QColor(90, 90, 90));
        image.setPixelColor(0, 0, Qt::white);
        return image;
    });
    ClippingOverlay overlay(masks, &window);
    overlay.hide();
    overlay.setPhoto(a, 3);
    overlay.show();
    EXPECT_TRUE(overlay.mask().isNull());
    EXPECT_TRUE(overlay.isLoading());
    overlay.hide();
    // The gate opens only after the overlay is hidden, so the mask is finished while the overlay
    // is off.
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return masks.cached(a, 3).has_value();
        },
        5000))
        << "switching off does not stop the analysis";
    overlay.show();
    EXPECT_EQ(overlay.mask().size(), QSize(8, 6)) << "on again, the mask shows at once";
    EXPECT_FALSE(overlay.isLoading());
}
