// The zoom and compare commands the keyboard router gives the browser. Which surface a zoom acts on is
// decided here; the zoom model and the compare view fill in the commands themselves.
#include "browser/Browser.h"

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
    // The zoom model fills this in.
    Q_UNUSED(surface);
}

} // namespace quorl
