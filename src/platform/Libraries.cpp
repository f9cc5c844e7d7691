#include "platform/Libraries.h"

#include <exiv2/exiv2.hpp>
#include <vips/vips.h>

namespace quorl::Libraries
{

bool initialize(const char *argv0)
{
    static bool started = false;
    if (started)
        return true;
    if (VIPS_INIT(argv0 ? argv0 : "quorl") != 0)
        return false;
    vips_cache_set_max(0);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
    // HEIF, AVIF and CR3 metadata: exiv2 0.27 reads ISO base media files only when asked to.
    Exiv2::enableBMFF(true);
    started = true;
    return true;
}

} // namespace quorl::Libraries
