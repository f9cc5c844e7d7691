#include "platform/Libraries.h"

#include <QLoggingCategory>
#include <QtGlobal>

#include <exiv2/exiv2.hpp>
#include <vips/vips.h>

#include <algorithm>
#include <thread>

namespace quorl::Libraries
{

namespace
{

Q_LOGGING_CATEGORY(decodeLog, "quorl.decode", QtWarningMsg)

// A damaged photo makes libvips warn once per broken block, on stderr; decode failures are silent in
// Quorl, so its messages go to the "quorl.decode" category, which is off unless asked for
// (QT_LOGGING_RULES="quorl.decode.debug=true").
void routeVipsMessages()
{
    g_log_set_handler(
        "VIPS",
        GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
        [](const gchar *, GLogLevelFlags, const gchar *message, gpointer) {
            qCDebug(decodeLog, "%s", message);
        },
        nullptr);
}

// Photos come from cards, downloads and other people: libvips may open them only with the loaders of
// photo formats. Its other loaders (PDF, SVG, OpenSlide, FITS, Matrix, CSV, raw vips files…) would
// otherwise be picked by content sniffing for a file whose extension lies, and OpenSlide even claims
// ordinary .tif files first. ImageMagick stays for PSD and BMP; ImageSource hands it only files that
// begin with those formats' signatures.
void allowPhotoLoadersOnly()
{
    vips_operation_block_set("VipsForeignLoad", TRUE);
    for (const char *name : {"VipsForeignLoadJpeg",
             "VipsForeignLoadPng",
             "VipsForeignLoadWebp",
             "VipsForeignLoadTiff",
             "VipsForeignLoadHeif",
             "VipsForeignLoadJxl",
             "VipsForeignLoadNsgif",
             "VipsForeignLoadMagick"})
        vips_operation_block_set(name, FALSE);
}

} // namespace

void setVipsThreads(int threads)
{
    vips_concurrency_set(threads);
}

int vipsThreads()
{
    return vips_concurrency_get();
}

bool initialize(const char *argv0)
{
    static bool started = false;
    if (started)
        return true;
    if (VIPS_INIT(argv0 ? argv0 : "quorl") != 0)
        return false;
    vips_cache_set_max(0);
    // Each decode's own pipeline: four threads halve a 3200-pixel loupe decode against one, while the
    // many small thumbnail decodes that run side by side on Quorl's queues are bound by the serial JPEG
    // entropy decoding and do not suffer from them (bench_loupe, bench_thumbnails). A VIPS_CONCURRENCY
    // set by the user wins.
    if (qEnvironmentVariableIsEmpty("VIPS_CONCURRENCY"))
        vips_concurrency_set(std::min(4, std::max(1, int(std::thread::hardware_concurrency()))));
    allowPhotoLoadersOnly();
    routeVipsMessages();
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
    // HEIF, AVIF and CR3 metadata: exiv2 0.27 reads ISO base media files only when asked to.
    Exiv2::enableBMFF(true);
    started = true;
    return true;
}

} // namespace quorl::Libraries
