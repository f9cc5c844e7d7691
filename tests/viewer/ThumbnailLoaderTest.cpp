/*
 * Tests a thumbnail loader that answers a path and a pixel size from its memory cache, an app disk
 * cache, the desktop's shared thumbnail folders or a fresh decode. Each case checks the size and
 * orientation of the result and what each source keeps afterwards. LoaderFixture builds an
 * ImageLoader, a ThumbnailDiskCache and a ThumbnailLoader over one temporary folder, and its
 * thumbnail helper waits for both the answer and the pending disk writes, so checks always see a
 * settled cache. Desktop thumbnails go under the user's real generic cache location, so the
 * fixture removes them when it ends. OpenWatch uses inotify to show that a placeholder photo is
 * never opened.
 */
#include "viewer/ThumbnailLoader.h"

#include "TestSupport.h"
#include "ViewerFixtures.h"
#include "metadata/RatingStore.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;
using test::Corner;

namespace
{

// A loader with its own memory caches and a disk cache in a fresh folder.
struct LoaderFixture {
    // Declared first so that the members built from its paths are constructed after it and
    // destroyed before it.
    test::TempDir dir;
    Defaults defaults{dir.file(QStringLiteral("settings.json"))};
    const Lanes lanes;
    ImageLoader images;
    ThumbnailDiskCache disk{dir.file(QStringLiteral("app")), defaults};
    // Built last because it takes images, disk and lanes by reference; member order is
    // construction order.
    ThumbnailLoader loader{images, disk, lanes};

    // Drains background work before any member is destroyed: the loader, then the image loader,
    // then pending disk writes, so nothing is still writing into dir as it goes.
    ~LoaderFixture()
    {
        loader.waitForIdle();
        images.waitForIdle();
        disk.waitForWrites();
        // The desktop thumbnail root lies outside dir, so it has to be removed here; otherwise
        // thumbnails written by one case or table row would answer in the next.
        QDir(thumbnailRoot()).removeRecursively();
    }

    // Blocks until the request finishes and the disk cache has flushed, so a test can list
    // diskEntries right after; an empty Image means no source answered.
    ThumbnailLoader::Image thumbnail(const QString &path, int pixels, const CancelToken &cancel = {})
    {
        auto future = loader.thumbnail(path, pixels, cancel);
        future.waitForFinished();
        disk.waitForWrites();
        return future.result();
    }

    // Hidden and system entries are listed too, so a stray dot-file or temporary write file breaks
    // a test that expects an exact list.
    QStringList diskEntries() const { return QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    static QString thumbnailRoot()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
    }

    // Puts a thumbnail into the desktop's thumbnail cache the way file managers write it.
    static void writeDesktopThumbnail(const QString &photo, const QString &flavour, QSize size, qint64 mtime)
    {
        // Desktop thumbnails are named by the MD5 hex of the encoded file URI, 32 hex digits plus
        // .png, inside a folder per flavour such as normal, large or x-large.
        const QByteArray uri = QUrl::fromLocalFile(photo).toEncoded();
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
        const QString folder = thumbnailRoot() + QLatin1Char('/') + flavour;
        QDir().mkpath(folder);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(0, 160, 0));
        // A reader compares Thumb::URI and Thumb::MTime with the photo to decide whether the
        // thumbnail still matches it; the desktop test shifts mtime by -1 to make it stale.
        image.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uri));
        image.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
        ASSERT_TRUE(image.save(folder + QLatin1Char('/') + md5 + QStringLiteral(".png")));
    }
};

// Watches a file for any open or read, the way a sync client would notice a fetch.
class OpenWatch
{
public:
    // IN_NONBLOCK makes the read in sawAccess return at once when no event is queued, instead of
    // blocking the test.
    explicit OpenWatch(const QString &path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }

    ~OpenWatch() { ::close(m_fd); }

    // Consumes whatever events are queued and reports true if at least one open or access arrived
    // since the last call.
    bool sawAccess() const
    {
        char buffer[4096];
        return ::read(m_fd, buffer, sizeof buffer) > 0;
    }

private:
    int m_fd;
};

// The nanosecond modification time, so a test can restore it exactly after rewriting a photo; the
// stat result is not checked, and a failure leaves the zeroed struct.
struct timespec mtimeOf(const QString &path)
{
    struct stat st {
    };

    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

} // namespace

TEST(ThumbnailLoader, MadeOnceThenKeptInMemoryAndOnDisk)
{
    LoaderFixture fx;
    const QString photo = fx.dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(photo, 600, 400, 6));
    const auto thumb = fx.thumbnail(photo, 256);
    ASSERT_TRUE(thumb);
    // 600×400 turned by orientation 6 becomes 400×600; fitting the long side to 256 gives
    // 400·256/600 ≈ 170.7, rounded to 171.
    EXPECT_EQ(thumb->size(), QSize(171, 256));
    EXPECT_EQ(test::markedCorner(*thumb), Corner::topRight);
    EXPECT_TRUE(fx.loader.cache().contains(ImageLoader::cacheKey(photo, 256)));
    // Exactly one file: the entry itself with .jpg, and no temporary file left beside it.
    EXPECT_EQ(fx.diskEntries(), QStringList{*ThumbnailDiskCache::entryName(photo, 256) + QStringLiteral(".jpg")});
}

TEST(ThumbnailLoader, MemoryLookupIsByExactSize)
{
    LoaderFixture fx;
    const QString photo = fx.dir.file(QStringLiteral("a.png"));
    ASSERT_TRUE(test::markedPicture(900, 600).save(photo));
    // forget on a photo with nothing cached must be harmless.
    fx.loader.forget(photo); // nothing cached yet: nothing happens
    EXPECT_FALSE(fx.loader.anyCached(photo));
    ASSERT_TRUE(fx.thumbnail(photo, 384));
    const auto placeholder = fx.loader.anyCached(photo);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->width(), 384);
    // A 384 thumbnail does not fill the 256 slot: lookups match the exact size.
    EXPECT_FALSE(fx.loader.cache().contains(ImageLoader::cacheKey(photo, 256)));
    const auto small = fx.thumbnail(photo, 256);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 256);
    EXPECT_EQ(fx.loader.anyCached(photo)->width(), 384); // the largest present
    fx.loader.forget(photo);
    EXPECT_FALSE(fx.loader.anyCached(photo));
    // forget drops every size of the photo, so the cache ends empty.
    EXPECT_EQ(fx.loader.cache().count(), 0);
}

TEST(ThumbnailLoader, DiskHitIsKeptInMemoryButNotWrittenAgain)
{
    LoaderFixture fx;
    const QString photo = fx.dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(photo, 300, 200, std::nullopt));
    ASSERT_TRUE(fx.thumbnail(photo, 160));
    // value(0) gives an empty name when no entry exists, which makes the stat below fail its
    // assert.
    const QString entry = fx.disk.folder() + QLatin1Char('/') + fx.diskEntries().value(0);

    struct stat before {
    };

    // The inode is recorded because a rewrite that replaces the file would get a new one; the same
    // inode afterwards shows the entry was left alone.
    ASSERT_EQ(::stat(QFile::encodeName(entry).constData(), &before), 0);
    // The photo's bytes become unreadable while size and date stay: only the disk cache can answer now.
    const qint64 size = QFileInfo(photo).size();
    const struct timespec mtime = mtimeOf(photo);
    // Zeros of the same length, then the old time restored: the photo can no longer be decoded,
    // yet size and date still match its disk entry.
    ASSERT_TRUE(test::writeBytes(photo, QByteArray(size, '\0')));
    ASSERT_TRUE(test::setModified(photo, mtime.tv_sec, mtime.tv_nsec));

    // A fresh Lanes, ImageLoader and ThumbnailLoader share only fx.disk, so memory is empty and
    // only the disk cache can answer.
    const Lanes lanes;
    ImageLoader images;
    ThumbnailLoader second(images, fx.disk, lanes);
    auto future = second.thumbnail(photo, 160);
    future.waitForFinished();
    fx.disk.waitForWrites();
    ASSERT_TRUE(future.result());
    // 300×200 fitted to 160 gives 160×107 (200·160/300 ≈ 106.7).
    EXPECT_EQ(future.result()->size(), QSize(160, 107));
    EXPECT_TRUE(second.cache().contains(ImageLoader::cacheKey(photo, 160)));

    struct stat after {
    };

    ASSERT_EQ(::stat(QFile::encodeName(entry).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fx.diskEntries().size(), 1);
}

TEST(ThumbnailLoader, SidecarOrientationIsHonoured)
{
    LoaderFixture fx;
    const QString turned = fx.dir.file(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(turned, 300, 200, 1));
    ASSERT_TRUE(RatingStore::writeOrientation(6, turned));
    const QString rated = fx.dir.file(QStringLiteral("rated.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(rated, 300, 200, 1));
    ASSERT_TRUE(RatingStore::write(4, rated)); // a sidecar that sets no orientation
    const QString raw = fx.dir.file(QStringLiteral("raw.dng"));
    ASSERT_TRUE(test::writeMarkedDng(raw, 300, 200, 6));
    ASSERT_TRUE(RatingStore::writeOrientation(8, raw));

    const struct {
        const char *rule;
        QString path;
        QSize size;
        Corner corner;
    } rows[] = {
        {"a sidecar's 6 turns an upright JPEG", turned, {107, 160}, Corner::topRight},
        {"a sidecar without orientation goes on to the other sources", rated, {160, 107}, Corner::topLeft},
        {"a RAW file follows its sidecar's 8 over its own 6", raw, {107, 160}, Corner::bottomLeft},
    };

    // One fixture serves every row; the three photos have different paths, so their cache entries
    // never meet.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const auto thumb = fx.thumbnail(row.path, 160);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->size(), row.size);
        EXPECT_EQ(test::markedCorner(*thumb), row.corner);
    }
}

TEST(ThumbnailLoader, DesktopThumbnailServesAnUndecodablePhotoWhileValid)
{
    const QSize big(256, 170);

    const struct {
        const char *rule;
        const char *flavour;
        QSize size;
        qint64 mtimeShift;
        bool served;
    } rows[] = {
        {"a valid large thumbnail serves", "large", big, 0, true},
        {"a stale Thumb::MTime does not", "large", big, -1, false},
        {"a thumbnail smaller than asked does not serve a local photo", "normal", {128, 85}, 0, false},
        {"a larger one is scaled down", "x-large", {512, 340}, 0, true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // A new fixture for each row gives empty caches, and the previous fixture's destructor has
        // removed the last row's desktop thumbnail.
        LoaderFixture fx;
        const QString photo = fx.dir.file(QStringLiteral("broken.jpg"));
        // Bytes that no decoder reads, so the desktop thumbnail is the only source left.
        ASSERT_TRUE(test::writeBytes(photo, "this is no photo"));
        ASSERT_TRUE(test::setModified(photo, 1700000000));
        LoaderFixture::writeDesktopThumbnail(
            photo, QString::fromLatin1(row.flavour), row.size, 1700000000 + row.mtimeShift);
        const auto thumb = fx.thumbnail(photo, 256);
        EXPECT_EQ(bool(thumb), row.served);
        if (thumb) {
            // Both served rows come out 256×170: the large thumbnail as stored, the 512×340 one
            // halved.
            EXPECT_EQ(thumb->size(), big);
            // The green fill of writeDesktopThumbnail shows the picture came from the desktop
            // cache.
            EXPECT_EQ(thumb->pixelColor(10, 10).green(), 160);
        }
    }
}

TEST(ThumbnailLoader, OnlineOnlyPhotoIsNeverRead)
{
    LoaderFixture fx;
    const QString photo = fx.dir.file(QStringLiteral("cloud.jpg"));
    {
        QFile placeholder(photo);
        ASSERT_TRUE(placeholder.open(QIODevice::WriteOnly));
        // Resizing without writing leaves a file with a size and no blocks, the loader's sign of
        // an online-only placeholder.
        ASSERT_TRUE(placeholder.resize(2 * 1048576)); // a size and no blocks: an online-only placeholder
    }
    ASSERT_TRUE(RatingStore::writeOrientation(6, photo)); // the sidecar step is skipped too
    ASSERT_TRUE(test::setModified(photo, 1700000000));
    // The watch starts after all setup, so only the loader's own access to the file could trigger
    // it.
    OpenWatch watch(photo);

    // No desktop thumbnail exists yet and the photo must not be read, so nothing answers.
    EXPECT_FALSE(fx.thumbnail(photo, 256));
    // Only the desktop's cache can answer, and then even a smaller thumbnail is better than none.
    LoaderFixture::writeDesktopThumbnail(photo, QStringLiteral("normal"), {128, 85}, 1700000000);
    // Asked again after that failure, the loader now answers from the desktop cache, and 128×85 is
    // returned unscaled, unlike the local photo in the test above, where a smaller one is refused.
    const auto thumb = fx.thumbnail(photo, 256);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), QSize(128, 85));
    EXPECT_FALSE(watch.sawAccess());
    // The watch does see an open (so the silence above means something).
    QFile reader(photo);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    // Any open is reported, so the false result above does mean the loader never touched the file.
    EXPECT_TRUE(watch.sawAccess());
}

TEST(ThumbnailLoader, CancelledRequestStoresNothing)
{
    LoaderFixture fx;
    const QString photo = fx.dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(photo, 300, 200, std::nullopt));
    auto flag = std::make_shared<CancelFlag>();
    flag->cancel();
    // Cancelled before the request is made: it returns nothing, and none of the memory caches or
    // the disk holds anything.
    EXPECT_FALSE(fx.thumbnail(photo, 256, flag));
    EXPECT_EQ(fx.loader.cache().count(), 0);
    EXPECT_EQ(fx.images.cache().count(), 0);
    EXPECT_EQ(fx.diskEntries(), QStringList());
}

TEST(ThumbnailLoader, PhotoChangedWhileItsThumbnailIsMadeKeepsNoOldThumbnail)
{
    test::TempDir dir;
    Defaults defaults{dir.file(QStringLiteral("settings.json"))};
    // The decoder releases started when it begins and then waits on gate, so the test can change
    // the photo while the old bytes are still being decoded.
    QSemaphore started;
    QSemaphore gate;
    // Only the image loader's decoder reads this photo: the libraries see no image in it.
    const Lanes lanes;
    // The decoder returns a red pixels × pixels/2 image; since the libraries cannot read the file,
    // this decoder is the one that runs.
    ImageLoader images([&](const QString &, int pixels, const CancelToken &) -> ImageLoader::Image {
        started.release();
        gate.acquire();
        QImage image(pixels, pixels / 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    });
    ThumbnailDiskCache disk{dir.file(QStringLiteral("app")), defaults};
    ThumbnailLoader loader{images, disk, lanes};
    const QString photo = dir.file(QStringLiteral("edited.jpg"));
    ASSERT_TRUE(test::writeBytes(photo, "bytes only the test decoder reads"));
    ASSERT_TRUE(test::setModified(photo, 1700000000));

    auto future = loader.thumbnail(photo, 256);
    // Waits up to 5 s for the decode to begin, so a fault fails the test instead of hanging it.
    ASSERT_TRUE(started.tryAcquire(1, 5000));
    // Another program saves the photo, and the browser forgets its pictures, while the old bytes decode.
    ASSERT_TRUE(test::setModified(photo, 1700000100));
    loader.forget(photo);
    gate.release();
    future.waitForFinished();
    disk.waitForWrites();
    ASSERT_TRUE(future.result()); // the request that was running is still answered

    // Neither the thumbnail cache nor the image cache keeps the picture made from the old bytes.
    EXPECT_FALSE(loader.cache().contains(ImageLoader::cacheKey(photo, 256)));
    EXPECT_FALSE(images.cache().contains(ImageLoader::cacheKey(photo, 256)));
    // The photo as it is now has no thumbnail on disk: the old picture is not filed under its new state.
    auto onDisk = disk.read(photo, 256);
    onDisk.waitForFinished();
    EXPECT_FALSE(onDisk.result());
    // Drains the loaders before these locals go out of scope, since no fixture destructor does it
    // here.
    loader.waitForIdle();
    images.waitForIdle();
}
