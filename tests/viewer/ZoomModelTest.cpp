/*
 * Drives the browser's zoom state directly, with no widget, and checks its arithmetic against
 * hand-worked tables: zooming about a point, the fit and maximum clamps, the pan limits, the
 * fitted size and the Actual Size toggle. Geometry is pushed in through setFrame, setAspect and
 * setPixelWidth. The fixture's screen answers pointer and device-ratio queries from its own
 * fields, so a row can set them before the call under test. The last tests check which surface is
 * active in each view mode, and that navigation, mode, filter and folder changes return zoom and
 * pan to fit.
 */
#include "browser/BrowserFixture.h"
#include "browserstate/CompareState.h"
#include "browserstate/Toasts.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// A browser with photos loaded, shown in the loupe, and a screen of the test's own: the pointer and the
// device pixel ratio are what the test says.
class ZoomModel : public BrowserFixture
{
protected:
    // Every surface's geometry is set by hand through setGeometry, so no test here depends on what
    // the three files contain.
    void SetUp() override
    {
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            add(QString::fromLatin1(name));
        context().loader().load(dir.path());
        browser().setMode(ViewMode::loupe);
        zoom().setScreen(ZoomScreen{
            [this](ZoomSurface surface) {
                return pointers.value(surface);
            },
            [this](ZoomSurface) {
                return scale;
            },
        });
    }

    ZoomState &zoom() { return browser().zoomState(); }

    void setGeometry(ZoomSurface surface, QRectF frame, double aspect, double pixelWidth = 0)
    {
        zoom().setFrame(surface, frame);
        zoom().setAspect(surface, aspect);
        zoom().setPixelWidth(surface, pixelWidth);
    }

    QHash<ZoomSurface, std::optional<QPointF>> pointers;
    // Setting this to nullopt makes the screen report no ratio; the Actual Size rows show that the
    // state then assumes 2.
    std::optional<double> scale = 2.0;
};

} // namespace

TEST_F(ZoomModel, ZoomAboutAPointKeepsItStillWithinTheClampsAndThePanLimits)
{
    // Each row zooms an 800 × 600 frame by factor about a point measured from the frame's centre.
    // The new pan keeps that point still, around − (around − pan) × factor, clamped to ±(fitted ×
    // zoom − frame) / 2. In the third row this is 390 − (390 + 700) × 2 = −1790, and the limit at
    // zoom 4 is (3200 − 800) / 2 = 1200, so the pan becomes −1200.
    const struct {
        const char *rule;
        double aspect; // the frame is 800 × 600
        double from;
        QSizeF pan;
        double factor;
        QPointF around;
        double zoom;
        QSizeF expectedPan;
    } rows[] = {
        {"1 to 2 about (100, 0) moves the image 100 to the left, within the limit of 400",
            800.0 / 600,
            1,
            {0, 0},
            2,
            {100, 0},
            2,
            {-100, 0}},
        {"about the centre the pan scales with the zoom", 800.0 / 600, 2, {50, 20}, 1.5, {0, 0}, 3, {75, 30}},
        {"the pan stops at the image's edge", 800.0 / 600, 2, {-700, 0}, 2, {390, 0}, 4, {-1200, 0}},
        {"zooming out below 1 snaps to fit with zero pan", 800.0 / 600, 1.2, {30, 10}, 2.0 / 3, {}, 1, {0, 0}},
        {"16 is the most", 800.0 / 600, 12, {0, 0}, 2, {}, 16, {0, 0}},
        {"a portrait image narrower than the frame stays centred across",
            0.5,
            1,
            {0, 0},
            1.5,
            {200, 200},
            1.5,
            {0, -100}},
    };

    // Portrait row: aspect 0.5 fits 300 × 600, which is 450 × 900 at zoom 1.5. At 450 wide it is
    // narrower than 800, so the across pan stays 0. Down, 200 − 200 × 1.5 = −100, which is within
    // (900 − 600) / 2 = 150.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        setGeometry(ZoomSurface::loupe, {0, 0, 800, 600}, row.aspect);
        zoom().setZoom(row.from);
        zoom().setPan(row.pan);
        zoom().zoomBy(row.factor, row.around, ZoomSurface::loupe);
        EXPECT_DOUBLE_EQ(zoom().zoom(), row.zoom);
        EXPECT_DOUBLE_EQ(zoom().pan().width(), row.expectedPan.width());
        EXPECT_DOUBLE_EQ(zoom().pan().height(), row.expectedPan.height());
    }
}

TEST_F(ZoomModel, AZoomThatStaysWritesNothing)
{
    setGeometry(ZoomSurface::loupe, {0, 0, 800, 600}, 800.0 / 600);
    zoom().setZoom(16);
    QSignalSpy zoomed(&zoom(), &ZoomState::zoomChanged);
    QSignalSpy panned(&zoom(), &ZoomState::panChanged);
    // 16 × 1.5 clamps back to 16, so nothing changes.
    zoom().zoomBy(1.5, {100, 100}, ZoomSurface::loupe);
    zoom().setZoom(1);
    // setZoom(1) really changes the zoom, so its signal is cleared. The 0.5 below then snaps back
    // up to fit, and the reset finds the state already fitted, so neither may emit.
    zoomed.clear();
    zoom().zoomBy(0.5, {100, 100}, ZoomSurface::loupe);
    browser().zoomState().reset();
    EXPECT_EQ(zoomed.count(), 0);
    EXPECT_EQ(panned.count(), 0);
}

TEST_F(ZoomModel, FittedSizeAndPanning)
{
    // The aspect is fitted inside the frame. Aspect 2 is bound by the width, giving 800 / 2 = 400
    // tall. Aspect 0.5 is bound by the height, giving 600 × 0.5 = 300 wide. Aspect 0 gives the
    // whole frame.
    EXPECT_EQ(ZoomState::fitted({{0, 0, 800, 600}, 2.0, 0}), QSizeF(800, 400));
    EXPECT_EQ(ZoomState::fitted({{0, 0, 800, 600}, 0.5, 0}), QSizeF(300, 600));
    EXPECT_EQ(ZoomState::fitted({{0, 0, 800, 600}, 0, 0}), QSizeF(800, 600)) << "no image yet";

    setGeometry(ZoomSurface::loupe, {0, 0, 800, 600}, 800.0 / 600);
    zoom().panBy(10, 10, ZoomSurface::loupe);
    EXPECT_EQ(zoom().pan(), QSizeF(0, 0)) << "an unzoomed photo does not pan";
    zoom().setZoom(2);
    // At zoom 2 the limits are 400 across and (1200 − 600) / 2 = 300 down.
    zoom().panBy(-30, 500, ZoomSurface::loupe);
    EXPECT_EQ(zoom().pan(), QSizeF(-30, 300)) << "held at the lower edge";
    // One pan serves all surfaces, so clamping it against a surface with an empty frame and no
    // aspect, whose limits are 0, zeroes it.
    setGeometry(ZoomSurface::compareLeft, {}, 0);
    zoom().clampPan(ZoomSurface::compareLeft);
    EXPECT_EQ(zoom().pan(), QSizeF(0, 0)) << "a surface without geometry allows no pan";
}

TEST_F(ZoomModel, ActualSizeZoomsToOneImagePixelPerScreenPixel)
{
    // Actual Size sets zoom to pixelWidth / (ratio × fitted width). Aspect 1.5 fits 1000 wide, so
    // 6000 / (2 × 1000) = 3, and about the pointer (100, 0) the pan becomes 100 − 100 × 3 = −200.
    // When the result is below 1, as 1500 / 2000 = 0.75, the zoom stays and a toast says so. A
    // zoom of 1.0005 is multiplied, 1.0005 × 3 = 3.0015, while 1.002 returns to fit.
    const struct {
        const char *rule;
        double from;
        double pixelWidth; // the image is fitted 1000 points wide
        std::optional<double> scale;
        std::optional<QPointF> pointer;
        double zoom;
        QSizeF pan;
        QString toast;
    } rows[] = {
        {"6000 pixels at ratio 2 is 3, about the pointer", 1, 6000, 2.0, QPointF(100, 0), 3, {-200, 0}, {}},
        {"no window and no screen: ratio 2", 1, 6000, std::nullopt, std::nullopt, 3, {0, 0}, {}},
        {"1500 pixels is already past 100%",
            1,
            1500,
            2.0,
            std::nullopt,
            1,
            {0, 0},
            QStringLiteral("Already at 100% or larger")},
        {"a zoom of 1.0005 still counts as fitted", 1.0005, 6000, 2.0, std::nullopt, 3.0015, {0, 0}, {}},
        {"a zoom of 1.002 goes back to fit", 1.002, 6000, 2.0, std::nullopt, 1, {0, 0}, {}},
        {"no pixel width yet: nothing at all", 1, 0, 2.0, std::nullopt, 1, {0, 0}, {}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Clearing the toast first means each row sees only what its own toggle set.
        browser().toasts().setFlagToast(QString());
        setGeometry(ZoomSurface::loupe, {0, 0, 1000, 800}, 1.5, row.pixelWidth);
        zoom().setZoom(row.from);
        zoom().setPan({0, 0});
        scale = row.scale;
        pointers[ZoomSurface::loupe] = row.pointer;
        browser().zoomState().toggleActualSize(browser().zoomState().activeSurface());
        EXPECT_NEAR(zoom().zoom(), row.zoom, 1e-9);
        EXPECT_NEAR(zoom().pan().width(), row.pan.width(), 1e-9);
        EXPECT_EQ(browser().toasts().flagToast(), row.toast);
    }
}

TEST_F(ZoomModel, InTheCompareViewActualSizeActsOnThePaneUnderThePointer)
{
    browser().setMode(ViewMode::compare);
    browser().compare().setActiveComparePane(ComparePane::right);
    setGeometry(ZoomSurface::compareLeft, {0, 0, 500, 800}, 0.5, 6000);
    setGeometry(ZoomSurface::compareRight, {500, 0, 500, 800}, 0.5, 400);
    // The right pane is active, but only the left pane has a pointer, and the result uses the left
    // pane's fitted width: 400 in its 500 × 800 frame at aspect 0.5, so 6000 / (2 × 400) = 7.5.
    pointers[ZoomSurface::compareLeft] = QPointF(0, 0);
    ASSERT_EQ(browser().zoomState().activeSurface(), ZoomSurface::compareRight);
    browser().zoomState().toggleActualSize(browser().zoomState().activeSurface());
    EXPECT_DOUBLE_EQ(zoom().zoom(), 7.5) << "6000 pixels fitted 400 points wide at ratio 2, the left pane's";
}

TEST_F(ZoomModel, ZoomNeedsAPhotoOnAViewerSurface)
{
    EXPECT_TRUE(browser().zoomState().canZoom());
    EXPECT_EQ(browser().zoomState().activeSurface(), ZoomSurface::loupe);
    browser().setMode(ViewMode::compare);
    browser().compare().setActiveComparePane(ComparePane::left);
    EXPECT_EQ(browser().zoomState().activeSurface(), ZoomSurface::compareLeft);
    browser().setMode(ViewMode::grid);
    EXPECT_FALSE(browser().zoomState().canZoom()) << "the grid shows no zoomable photo";
}

TEST_F(ZoomModel, NavigationModesFiltersAndFolderLoadsGoBackToFit)
{
    const struct {
        const char *rule;
        std::function<void(AppContext &)> change;
    } rows[] = {
        {"another photo",
            [](AppContext &c) {
                c.navigation().next();
            }},
        {"another mode",
            [](AppContext &c) {
                c.browser().setMode(ViewMode::grid);
            }},
        {"a filter",
            [](AppContext &c) {
                c.browser().setFilter(FlagFilter::unreviewed);
            }},
        {"a folder load",
            [](AppContext &c) {
                c.loader().reload();
            }},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Loupe mode is set again on each row, because the mode row leaves the browser in the
        // grid.
        browser().setMode(ViewMode::loupe);
        zoom().setZoom(3);
        zoom().setPan({40, 10});
        row.change(context());
        QTRY_VERIFY(!context().loader().isLoading()); // a reload reads the folder on a worker
        EXPECT_EQ(zoom().zoom(), 1);
        EXPECT_EQ(zoom().pan(), QSizeF(0, 0));
    }
}
