// The browser's zoom reset and its test for full screen.
#include "shell/Activation.h"
#include "model/Browser.h"
#include "viewer/ZoomState.h"

namespace quorl
{

void Browser::resetZoom()
{
    // Each value is written only when it differs, so resetting an unzoomed photo publishes nothing.
    ZoomState &z = zoomState();
    z.setZoom(1);
    z.setPan({0, 0});
}

bool Browser::isFullScreenOpen() const
{
    return Activation::fullScreenWindow() != nullptr;
}

} // namespace quorl
