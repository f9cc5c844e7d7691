/*
 * Holds the magnification and pan that the browser's photo views share, and for each zoom surface
 * its frame, image aspect and pixel width. The pan is an offset from the frame centre. zoomBy and
 * panBy move it, and clampPan keeps it inside the magnified image. Setters signal only on a real
 * change. windowScreen supplies a surface window's cursor offset and device pixel ratio.
 */
#include "viewer/ZoomState.h"

#include "shell/Activation.h"
#include "shell/MainWindowRef.h"
#include "model/Browser.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace quorl
{

ZoomState &Browser::zoomState() const
{
    return facet(m_zoomState);
}

namespace
{

QWindow *windowOf(ZoomSurface surface)
{
    return surface == ZoomSurface::fullScreen ? Activation::fullScreenWindow() : MainWindowRef::shared().window();
}

} // namespace

ZoomState::ZoomState(Browser &browser)
    : QObject(&browser)
    , m_screen(windowScreen(browser))
{
}

ZoomScreen ZoomState::windowScreen(const Browser &browser)
{
    // The browser outlives its facet, and the facet is the only holder of these.
    const Browser *b = &browser;
    return ZoomScreen{
        [b](ZoomSurface surface) -> std::optional<QPointF> {
            QWindow *window = windowOf(surface);
            if (!window)
                return std::nullopt;
            // The cursor, mapped into window coordinates, is returned as an offset from the frame
            // centre, which is the pan's origin; a cursor outside the frame gives none.
            const QPointF point = window->mapFromGlobal(QCursor::pos());
            const QRectF frame = b->zoomState().geometry(surface).frame;
            if (!frame.contains(point))
                return std::nullopt;
            return point - frame.center();
        },
        [](ZoomSurface surface) -> std::optional<double> {
            // Falls back to the primary screen when the surface has no window, and gives none when
            // there is no screen at all.
            if (QWindow *window = windowOf(surface))
                return window->devicePixelRatio();
            if (QScreen *screen = QGuiApplication::primaryScreen())
                return screen->devicePixelRatio();
            return std::nullopt;
        },
    };
}

void ZoomState::setZoom(double value)
{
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
    // A missing aspect or an empty frame gives the frame itself. Example: in an 800×600 frame,
    // aspect 2 is wider than 800/600, so the image fills the width at 800×400; aspect 1 fills the
    // height at 600×600.
    if (aspect <= 0 || frame.width() <= 0 || frame.height() <= 0)
        return frame;
    if (aspect > frame.width() / frame.height())
        return {frame.width(), frame.width() / aspect};
    return {aspect * frame.height(), frame.height()};
}

void ZoomState::zoomBy(double factor, QPointF around, ZoomSurface surface)
{
    const double old = m_zoom;
    // Zoom is clamped to 1..kMaxZoom, so pushing further at either end changes nothing and
    // returns.
    const double zoom = std::min(std::max(factor * old, 1.0), kMaxZoom);
    if (zoom == old)
        return;
    if (zoom == 1) {
        setZoom(1);
        setPan({0, 0});
        return;
    }
    // The image point under `around` stays there: its distance from the image centre grows by r.
    const double r = zoom / old;
    // Example: from zoom 1 to 2 with pan 0 and around.x 100, r is 2 and pan.x becomes 100 − 2·100
    // = −100. The pan is set before the zoom, so a zoomChanged listener reads the pan that belongs
    // to the new zoom.
    setPan({around.x() - r * (around.x() - m_pan.width()), around.y() - r * (around.y() - m_pan.height())});
    setZoom(zoom);
    clampPan(surface);
}

void ZoomState::clampPan(ZoomSurface surface)
{
    const ZoomGeometry g = geometry(surface);
    const QSizeF f = fitted(g);
    // The pan may move the magnified image only as far as it overflows the frame, half on each
    // side. Example: fitted 800×400 at zoom 2 is 1600×800 in an 800×600 frame, giving limits 400
    // and 100.
    const double limitX = std::max(0.0, (f.width() * m_zoom - g.frame.width()) * 0.5);
    const double limitY = std::max(0.0, (f.height() * m_zoom - g.frame.height()) * 0.5);
    setPan({std::clamp(m_pan.width(), -limitX, limitX), std::clamp(m_pan.height(), -limitY, limitY)});
}

void ZoomState::panBy(double dx, double dy, ZoomSurface surface)
{
    if (m_zoom <= 1)
        return;
    setPan({m_pan.width() + dx, m_pan.height() + dy});
    clampPan(surface);
}

} // namespace quorl
