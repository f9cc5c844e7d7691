// The browser's zoom operations. The zoom model fills these in; until then nothing is ever zoomed.
#include "browser/Browser.h"

namespace quorl
{

void Browser::resetZoom() { }

bool Browser::isFullScreenOpen() const
{
    // No full-screen window exists yet.
    return false;
}

} // namespace quorl
