// The zoom commands the keys and menus give the browser: which surface a zoom acts on, whether zooming
// makes sense now, and the actual-size toggle.
#include "model/Browser.h"
#include "viewer/ZoomState.h"

namespace quorl
{

bool Browser::canZoom() const
{
    return !current().isEmpty() && (isFullScreenOpen() || m_mode == ViewMode::loupe || m_mode == ViewMode::compare);
}

ZoomSurface Browser::activeZoomSurface() const
{
    if (isFullScreenOpen())
        return ZoomSurface::fullScreen;
    if (m_mode == ViewMode::compare)
        return m_activeComparePane == ComparePane::right ? ZoomSurface::compareRight : ZoomSurface::compareLeft;
    return ZoomSurface::loupe;
}

void Browser::toggleActualSize(ZoomSurface surface)
{
    ZoomState &z = zoomState();
    if (z.zoom() > 1.001) {
        resetZoom();
        return;
    }
    const ZoomScreen &screen = z.screen();
    const auto pointer = [&](ZoomSurface s) {
        return screen.pointer ? screen.pointer(s) : std::nullopt;
    };
    // In the compare view the key acts on the pane under the pointer, whichever pane is active.
    if (m_mode == ViewMode::compare && !isFullScreenOpen()) {
        if (pointer(ZoomSurface::compareLeft))
            surface = ZoomSurface::compareLeft;
        else if (pointer(ZoomSurface::compareRight))
            surface = ZoomSurface::compareRight;
    }
    const ZoomGeometry g = z.geometry(surface);
    const double scale = (screen.backingScale ? screen.backingScale(surface) : std::nullopt).value_or(2.0);
    const QSizeF fitted = ZoomState::fitted(g);
    // No pixel width yet, an unreadable file, or no image shown yet: nothing to measure against.
    if (g.pixelWidth <= 0 || fitted.width() <= 0)
        return;
    const double ratio = g.pixelWidth / (scale * fitted.width());
    if (ratio > 1.01)
        z.zoomBy(ratio, pointer(surface).value_or(QPointF()), surface);
    else
        showToast(QStringLiteral("Already at 100% or larger"), kToastSeconds);
}

} // namespace quorl
