/*
 * Keeps one zoom and one pan shared by the loupe, the full-screen window and both compare panes.
 * It also derives actual-size zoom and pan limits from the geometry each surface reports through
 * setFrame, setAspect and setPixelWidth. Pointer position and device pixel ratio come through the
 * replaceable ZoomScreen readers, which default to the main and full-screen windows. zoomBy moves
 * the pan around a point and then clampPan bounds it against the fitted image, so bounds are only
 * right once the surface's geometry has been reported. setZoom and setPan signal only on a real
 * change.
 */
#include "browserstate/ZoomState.h"

#include "browserstate/Browser.h"
#include "browserstate/CompareState.h"
#include "browserstate/Toasts.h"
#include "shell/AppWindows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace quorl
{

namespace
{

// Every surface but fullScreen, both compare panes included, maps to the main window.
QWindow *windowOf(const AppWindows &windows, ZoomSurface surface)
{
    return surface == ZoomSurface::fullScreen ? windows.fullScreenWindow() : windows.mainWindow();
}

} // namespace

ZoomState::ZoomState(Browser &browser, const AppWindows &windows)
    : QObject(&browser)
    , m_browser(browser)
    , m_screen(windowScreen(browser, windows))
{
}

void ZoomState::reset()
{
    // Each value is written only when it differs, so resetting an unzoomed photo publishes nothing.
    setZoom(1);
    setPan({0, 0});
}

bool ZoomState::canZoom() const
{
    const ViewMode mode = m_browser.mode();
    return !m_browser.current().isEmpty()
        && (m_browser.isFullScreenOpen() || mode == ViewMode::loupe || mode == ViewMode::compare);
}

ZoomSurface ZoomState::activeSurface() const
{
    if (m_browser.isFullScreenOpen())
        return ZoomSurface::fullScreen;
    if (m_browser.mode() == ViewMode::compare)
        return m_browser.compare().activeComparePane() == ComparePane::right ? ZoomSurface::compareRight
                                                                             : ZoomSurface::compareLeft;
    return ZoomSurface::loupe;
}

void ZoomState::toggleActualSize(ZoomSurface surface)
{
    // The small margin lets a zoom that is 1 within rounding count as fit.
    if (zoom() > 1.001) {
        reset();
        return;
    }
    const auto pointer = [this](ZoomSurface s) {
        return m_screen.pointer ? m_screen.pointer(s) : std::nullopt;
    };
    // In the compare view the key acts on the pane under the pointer, whichever pane is active.
    if (m_browser.mode() == ViewMode::compare && !m_browser.isFullScreenOpen()) {
        // With the pointer over neither pane, the surface passed in is kept.
        if (pointer(ZoomSurface::compareLeft))
            surface = ZoomSurface::compareLeft;
        else if (pointer(ZoomSurface::compareRight))
            surface = ZoomSurface::compareRight;
    }
    const ZoomGeometry g = geometry(surface);
    // 2.0 is used when no reader is set, or when it finds neither a window nor a screen.
    const double scale = (m_screen.backingScale ? m_screen.backingScale(surface) : std::nullopt).value_or(2.0);
    const QSizeF fittedSize = fitted(g);
    // No pixel width yet, an unreadable file, or no image shown yet: nothing to measure against.
    if (g.pixelWidth <= 0 || fittedSize.width() <= 0)
        return;
    // Example: pixelWidth 6000, scale 2 and fitted width 1500 give ratio 2, so the zoom doubles
    // around the pointer, or around the centre when the pointer is outside the surface.
    const double ratio = g.pixelWidth / (scale * fittedSize.width());
    if (ratio > 1.01)
        zoomBy(ratio, pointer(surface).value_or(QPointF()), surface);
    else
        m_browser.toasts().show(QStringLiteral("Already at 100% or larger"), Toasts::kSeconds);
}

ZoomScreen ZoomState::windowScreen(const Browser &browser, const AppWindows &windows)
{
    // The browser and the windows outlive the facet, and the facet is the only holder of these.
    const Browser *b = &browser;
    const AppWindows *w = &windows;
    return ZoomScreen{
        [b, w](ZoomSurface surface) -> std::optional<QPointF> {
            QWindow *window = windowOf(*w, surface);
            if (!window)
                return std::nullopt;
            const QPointF point = window->mapFromGlobal(QCursor::pos());
            // The frame is read through the browser at call time, so a frame reported later is
            // seen.
            const QRectF frame = b->zoomState().geometry(surface).frame;
            if (!frame.contains(point))
                return std::nullopt;
            // This is the same centre-relative offset that zoomBy's around and the pan use.
            return point - frame.center();
        },
        [w](ZoomSurface surface) -> std::optional<double> {
            if (QWindow *window = windowOf(*w, surface))
                return window->devicePixelRatio();
            if (QScreen *screen = QGuiApplication::primaryScreen())
                return screen->devicePixelRatio();
            return std::nullopt;
        },
    };
}

void ZoomState::setZoom(double value)
{
    // The comparison is exact, so writing the current value emits nothing.
    if (m_zoom == value)
        return;
    m_zoom = value;
    Q_EMIT zoomChanged();
}

void ZoomState::setPan(QSizeF value)
{
    if (m_pan == value)
        return;
    m_pan = value;
    Q_EMIT panChanged();
}

void ZoomState::setFrame(ZoomSurface surface, const QRectF &frame)
{
    // operator[] creates a zeroed entry for a surface not seen before, and the setter then fills
    // one field of it.
    m_geometries[surface].frame = frame;
}

void ZoomState::setAspect(ZoomSurface surface, double aspect)
{
    m_geometries[surface].aspect = aspect;
}

void ZoomState::setPixelWidth(ZoomSurface surface, double pixelWidth)
{
    m_geometries[surface].pixelWidth = pixelWidth;
}

QSizeF ZoomState::fitted(const ZoomGeometry &geometry)
{
    const QSizeF frame = geometry.frame.size();
    const double aspect = geometry.aspect;
    if (aspect <= 0 || frame.width() <= 0 || frame.height() <= 0)
        return frame;
    // Example: frame 800×600 with aspect 2 is wider than 1.33, so the result is 800×400; aspect
    // 0.5 gives 300×600.
    if (aspect > frame.width() / frame.height())
        return {frame.width(), frame.width() / aspect};
    return {aspect * frame.height(), frame.height()};
}

void ZoomState::zoomBy(double factor, QPointF around, ZoomSurface surface)
{
    const double old = m_zoom;
    // Example: old zoom 12 and factor 2 give 24, which is capped to 16.
    const double zoom = std::min(std::max(factor * old, 1.0), kMaxZoom);
    if (zoom == old)
        return;
    // Reaching fit zeroes the pan outright, keeping zoom 1 paired with pan 0.
    if (zoom == 1) {
        setZoom(1);
        setPan({0, 0});
        return;
    }
    // The image point under `around` stays there: its distance from the image centre grows by r.
    const double r = zoom / old;
    // Example: old 1, new 2, around (100, 0), pan 0 gives pan x −100; the image point 100 from the
    // centre now sits at −100 + 2·100 = 100, still under the pointer.
    setPan({around.x() - r * (around.x() - m_pan.width()), around.y() - r * (around.y() - m_pan.height())});
    setZoom(zoom);
    // The pan is clamped after setZoom so that the limits use the new zoom.
    clampPan(surface);
}

void ZoomState::clampPan(ZoomSurface surface)
{
    const ZoomGeometry g = geometry(surface);
    const QSizeF f = fitted(g);
    // Example: fitted width 800, zoom 2 and frame width 800 give a limit of 400; an image narrower
    // than the frame gets 0 and stays centred.
    const double limitX = std::max(0.0, (f.width() * m_zoom - g.frame.width()) * 0.5);
    const double limitY = std::max(0.0, (f.height() * m_zoom - g.frame.height()) * 0.5);
    setPan({std::clamp(m_pan.width(), -limitX, limitX), std::clamp(m_pan.height(), -limitY, limitY)});
}

void ZoomState::panBy(double dx, double dy, ZoomSurface surface)
{
    // At fit the pan stays at zero.
    if (m_zoom <= 1)
        return;
    setPan({m_pan.width() + dx, m_pan.height() + dy});
    clampPan(surface);
}

} // namespace quorl
