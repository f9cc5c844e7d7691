#pragma once

#include "platform/Lanes.h"
#include "viewer/AsyncImage.h"
#include "viewer/CancelFlag.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <optional>

namespace quorl
{

class Defaults;

// Every thumbnail the thumbnail loader made, kept as a plain JPEG or PNG file in
// $XDG_CACHE_HOME/org.quorl.Quorl/Thumbnails, so that a folder opened again shows its grid without
// decoding a photo. An entry's name is a digest of all that makes it valid (the photo's path, size and
// modification date, its sidecar's modification date, the thumbnail size), so nothing is ever
// invalidated: a changed photo gets a new name and its old entry ages out. A read hit refreshes the
// entry's modification date, and a trim deletes the least recently used entries down to 80 % of the
// limit (Prefs::kThumbnailCacheLimitMB).
//
// The cache lives only in the user's own folder: both its folders are made 0700 when missing, and when
// either is a symlink, not a folder, not the user's, or cannot be made, there is no disk cache (reads
// find nothing, writes do nothing, size is 0). Every file operation goes through the opened folder and
// never follows a symlink. All failures are silent.
class ThumbnailDiskCache
{
public:
    using Image = ImageResult;
    using Callback = ImageCallback;

    static constexpr std::array<int, 5> kLimitChoicesMB{256, 512, 1024, 2048, 3072};
    static constexpr int kMaxLimitMB = 3072;
    static constexpr int kWritesPerTrim = 300;
    static constexpr int kJpegQuality = 82;

    // The cache folder is appFolder/Thumbnails; the settings give the limit.
    ThumbnailDiskCache(const QString &appFolder, const Defaults &defaults);
    ~ThumbnailDiskCache();
    ThumbnailDiskCache(const ThumbnailDiskCache &) = delete;
    ThumbnailDiskCache &operator=(const ThumbnailDiskCache &) = delete;

    bool isEnabled() const { return m_dirFd >= 0; }

    const QString &folder() const { return m_folder; }

    // The entry name of a photo at a thumbnail size: the first 16 bytes of the SHA-256 of
    // "<normalised path>|<size>|<modification date>|<sidecar modification date>|<pixels>" in lower-case
    // hex (32 digits). Dates are seconds since 1970 in the shortest decimal form that reads back as the
    // same double, always with a decimal point ("12.0"); a missing sidecar gives "0.0". None when the
    // photo's status cannot be read (such a photo is never cached). Reads file status only.
    static std::optional<QString> entryName(const QString &photo, int pixels);
    // The text the name digests (exposed for tools and checks).
    static std::optional<QString> entryText(const QString &photo, int pixels);

    // The cached thumbnail, read on the cache's queue of the thumbnail reads' lane; done runs there. A request
    // cancelled before its read starts answers none without touching the disk.
    void read(const QString &photo, int pixels, const CancelToken &cancel, Callback done);
    QFuture<Image> read(const QString &photo, int pixels, const CancelToken &cancel = {});

    // Stores the thumbnail later, on the cache's queue of the thumbnail writes' lane; returns at once. Every
    // kWritesPerTrim writes queue a trim.
    void write(const QImage &image, const QString &photo, int pixels);
    // Stores the thumbnail under an entry name taken with entryName() before the thumbnail was made, so
    // that a photo changed while it was being made never gets the older picture under its new name.
    void writeEntry(const QImage &image, const QString &photo, const QString &entryName);

    // Queues a trim behind the pending writes.
    void trimInBackground();

    // Total bytes of all files in the cache folder, hidden temporaries included; 0 when it cannot be
    // listed. Runs on the caller's thread.
    qint64 size() const;

    // Deletes every file in the cache folder (never a folder, never through a symlink), ignoring errors.
    // Runs on the caller's thread.
    void clear();

    // The limit setting: a value of 0 or less, or none, is 1024; above 3072 is 3072.
    int limitMB() const;

    // Blocks until the queued writes and trims are done (tests, tools that exit after a request).
    void waitForWrites() { m_writer.waitForDone(); }

    // At quit: queued reads are dropped (their callbacks never run); running reads and all queued
    // writes finish. The application context does this before it goes.
    void stop();

    // Whether a thumbnail is stored as PNG: only one with an alpha channel of a photo whose format may
    // carry transparency; everything else is JPEG, which keeps no alpha.
    static bool storesAsPng(const QImage &image, const QString &photo);

private:
    Image readNow(const QString &photo, int pixels) const;
    void writeNow(const QImage &image, const QString &photo, const QString &name);
    void trimNow();

    QString m_folder;
    int m_dirFd = -1;
    std::atomic<bool> m_stopped{false};
    const Defaults &m_defaults;
    int m_writesSinceTrim = 0; // on the writer only
    LaneQueue m_readers{OwnedLane::thumbnailReads};
    LaneQueue m_writer{OwnedLane::thumbnailWrites};
};

} // namespace quorl
