// quorl-probe decode / thumb / cache-name: the image pipeline from the command line.
#include "Probe.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "platform/Places.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorl::probe
{

namespace
{

// Only positive integers pass: "0", "-5" and "abc" give nullopt, and the caller prints usage with
// exit code 2.
std::optional<int> pixelArgument(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? std::optional<int>(value) : std::nullopt;
}

// Returns exit code 1 when no image came back or the PNG cannot be written. On success it prints
// compact JSON such as {"height":300,"width":400} and returns 0.
int saveResult(const std::optional<QImage> &image, const QString &out)
{
    if (!image) {
        err(QStringLiteral("quorl-probe: no image"));
        return 1;
    }
    if (!image->save(out, "PNG")) {
        err(QStringLiteral("quorl-probe: cannot write %1").arg(out));
        return 1;
    }
    // Qualified because the parameter named out hides the function.
    probe::out(QString::fromUtf8(QJsonDocument(
        QJsonObject{{QStringLiteral("width"), image->width()}, {QStringLiteral("height"), image->height()}})
                                     .toJson(QJsonDocument::Compact)));
    return 0;
}

// Registration runs during static initialisation; the bool only gives the call a place to happen.
const bool decodeRegistered = registerCommand({
    "decode",
    "decode FILE PX OUT.png",
    "decodes FILE at most PX pixels on its longer side in display orientation, writes OUT.png, prints its size",
    [](const QStringList &args) {
        // The argument count is checked first, so a wrong count also ends with usage and exit code
        // 2.
        const std::optional<int> pixels = args.size() == 3 ? pixelArgument(args[1]) : std::nullopt;
        if (!pixels) {
            err(QStringLiteral("usage: quorl-probe decode FILE PX OUT.png"));
            return 2;
        }
        return saveResult(ImageLoader::decode(QFileInfo(args[0]).absoluteFilePath(), *pixels), args[2]);
    },
});

const bool thumbRegistered = registerCommand({
    "thumb",
    "thumb FILE PX OUT.png",
    "the thumbnail loader's answer for FILE at PX pixels (disk cache, sidecar, desktop thumbnailer, decode)",
    [](const QStringList &args) {
        const std::optional<int> pixels = args.size() == 3 ? pixelArgument(args[1]) : std::nullopt;
        if (!pixels) {
            err(QStringLiteral("usage: quorl-probe thumb FILE PX OUT.png"));
            return 2;
        }
        // The application's own disk cache and settings, as a thumbnail request of the app would find them.
        ImageLoader images;
        // Unlike ProbeBrowser, this uses the application's standard settings file and cache
        // folder.
        Defaults defaults(Defaults::standardFilePath());
        ThumbnailDiskCache disk(Places::cache(), defaults);
        const Lanes lanes;
        ThumbnailLoader thumbnails(images, disk, lanes);
        QFuture<std::optional<QImage>> future = thumbnails.thumbnail(QFileInfo(args[0]).absoluteFilePath(), *pixels);
        // Blocks this thread until the loader has answered.
        future.waitForFinished();
        const std::optional<QImage> image = future.result();
        // The loader is stopped first, since it was built on the image loader and the disk cache.
        thumbnails.stop();
        images.stop();
        disk.stop(); // the new entry is on disk before the process ends
        return saveResult(image, args[2]);
    },
});

const bool cacheNameRegistered = registerCommand({
    "cache-name",
    "cache-name FILE PX",
    "prints the thumbnail disk-cache entry name of FILE at PX pixels (no extension)",
    [](const QStringList &args) {
        const std::optional<int> pixels = args.size() == 2 ? pixelArgument(args[1]) : std::nullopt;
        if (!pixels) {
            err(QStringLiteral("usage: quorl-probe cache-name FILE PX"));
            return 2;
        }
        const std::optional<QString> name =
            ThumbnailDiskCache::entryName(QFileInfo(args[0]).absoluteFilePath(), *pixels);
        // nullopt when the file's status cannot be read.
        if (!name) {
            err(QStringLiteral("quorl-probe: cannot read the status of %1").arg(args[0]));
            return 1;
        }
        out(*name);
        return 0;
    },
});

} // namespace

} // namespace quorl::probe
