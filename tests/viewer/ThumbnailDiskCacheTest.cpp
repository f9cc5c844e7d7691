/*
 * Tests a disk cache of image thumbnails kept in a Thumbnails folder under an application folder.
 * An entry's name is the first 32 hex characters of the SHA-256 of a recipe: the photo's
 * normalised path, byte size and date, its sidecar's date, and the thumbnail size. Any change to
 * the photo therefore yields a new name rather than stale data. Writes and trims run in the
 * background, so tests call waitForWrites() before looking at the folder; reads return a result
 * that waits until done. Other tests cover the limit setting, PNG or JPEG choice, refresh on read,
 * oldest-first trimming and refusal of unsafe folders.
 */
#include "viewer/ThumbnailDiskCache.h"

#include "TestSupport.h"
#include "ViewerFixtures.h"
#include "metadata/RatingStore.h"
#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;

namespace
{

// One temporary tree per test: a settings file backing Defaults, and an application folder that
// the cache creates when constructed.
struct CacheFixture {
    test::TempDir dir;
    Defaults defaults{dir.file(QStringLiteral("settings.json"))};
    QString appFolder = dir.file(QStringLiteral("app"));

    QString entries() const { return appFolder + QStringLiteral("/Thumbnails"); }

    QStringList files() const
    {
        // Hidden and System are included so that dot-named temporaries, symlinks and special files
        // are listed too; names come sorted, which the trim test relies on.
        return QDir(entries()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

QString sha256Prefix(const QByteArray &text)
{
    // Runs the system sha256sum on standard input, apart from the cache's own hashing; its output
    // starts with the hex digest, of which the first 32 characters are kept.
    QProcess process;
    process.start(QStringLiteral("sha256sum"), {});
    process.write(text);
    process.closeWriteChannel();
    process.waitForFinished(10000);
    return QString::fromLatin1(process.readAllStandardOutput().left(32));
}

struct timespec modified(const QString &path)
{
    // Zero-initialised so that a path lstat cannot read gives a zero time; lstat reports the entry
    // itself, so a symlink's own date is seen, not its target's.
    struct stat st {
    };

    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

// A file of the given logical size that takes no disk space (the trim counts sizes, not blocks).
bool sparseFile(const QString &path, qint64 bytes, qint64 mtime)
{
    QFile file(path);
    // resize() grows the empty file to the logical size without writing data; the comma expression
    // closes the file and still yields true before the date is set.
    return file.open(QIODevice::WriteOnly) && file.resize(bytes) && (file.close(), true)
        && test::setModified(path, mtime);
}

QImage filled(int width, int height, QImage::Format format, QColor color)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

} // namespace

TEST(ThumbnailDiskCache, EntryNameIsTheDigestOfPathSizeAndDates)
{
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("IMG_0001.JPG"));
    ASSERT_TRUE(test::writeBytes(photo, QByteArray(1234, 'x')));
    // 1700000000 s plus 500000000 ns, which the recipe writes as 1700000000.5.
    ASSERT_TRUE(test::setModified(photo, 1700000000, 500000000));
    const QString sidecar = dir.file(QStringLiteral("IMG_0001.xmp"));

    // The recipe, computed here by hand and digested by sha256sum.
    const QByteArray noSidecar = photo.toUtf8() + "|1234|1700000000.5|0.0|256";
    // The recipe joins path, byte size, photo date in seconds with a fraction, sidecar date (0.0
    // while no sidecar exists) and thumbnail size with '|'.
    EXPECT_EQ(ThumbnailDiskCache::entryText(photo, 256), QString::fromUtf8(noSidecar));
    EXPECT_EQ(ThumbnailDiskCache::entryName(photo, 256), sha256Prefix(noSidecar));

    ASSERT_TRUE(test::writeBytes(sidecar, "<x/>"));
    ASSERT_TRUE(test::setModified(sidecar, 1700000100));
    // A whole-second date still gets one decimal, so the sidecar's 1700000100 appears as
    // 1700000100.0.
    const QByteArray withSidecar = photo.toUtf8() + "|1234|1700000000.5|1700000100.0|384";
    EXPECT_EQ(ThumbnailDiskCache::entryName(photo, 384), sha256Prefix(withSidecar));

    // The path is normalised; the same photo at another size gets an unrelated name.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("sub"))));
    // Dot and dot-dot segments through an existing folder resolve to the photo's own path, and so
    // to the same name.
    const QString roundabout = dir.path() + QStringLiteral("/./sub/../IMG_0001.JPG");
    EXPECT_EQ(ThumbnailDiskCache::entryName(roundabout, 384), ThumbnailDiskCache::entryName(photo, 384));
    EXPECT_NE(ThumbnailDiskCache::entryName(photo, 256), ThumbnailDiskCache::entryName(photo, 384));

    // Touching the photo or its sidecar (a new rating) changes the name; a missing photo has none.
    const auto before = ThumbnailDiskCache::entryName(photo, 384);
    ASSERT_TRUE(test::setModified(sidecar, 1700000200));
    EXPECT_NE(ThumbnailDiskCache::entryName(photo, 384), before);
    const auto beforeTouch = ThumbnailDiskCache::entryName(photo, 384);
    ASSERT_TRUE(test::setModified(photo, 1700000001));
    EXPECT_NE(ThumbnailDiskCache::entryName(photo, 384), beforeTouch);
    // A photo that cannot be found yields an empty optional rather than a name.
    EXPECT_FALSE(ThumbnailDiskCache::entryName(dir.file(QStringLiteral("missing.jpg")), 256));
}

TEST(ThumbnailDiskCache, ProbeCacheNameMatchesTheRecipe)
{
    test::TempDir dir;
    const QString photo = dir.file(QStringLiteral("photo name.jpg"));
    ASSERT_TRUE(test::writeBytes(photo, "abc"));
    ASSERT_TRUE(test::setModified(photo, 1718436600, 250000000));
    auto probe = [&] {
        QProcess process;
        // QUORL_PROBE names a program whose cache-name command prints the entry name; the space in
        // the file name checks that the path enters the recipe as it is.
        process.start(QStringLiteral(QUORL_PROBE), {QStringLiteral("cache-name"), photo, QStringLiteral("512")});
        process.waitForFinished(30000);
        return QString::fromLatin1(process.readAllStandardOutput().trimmed());
    };
    // 250000000 ns is a quarter second, written .25; after the whole-second reset the fraction is
    // .0.
    EXPECT_EQ(probe(), sha256Prefix(photo.toUtf8() + "|3|1718436600.25|0.0|512"));
    ASSERT_TRUE(test::setModified(photo, 1718436601));
    EXPECT_EQ(probe(), sha256Prefix(photo.toUtf8() + "|3|1718436601.0|0.0|512"));
}

TEST(ThumbnailDiskCache, LimitFollowsTheSetting)
{
    CacheFixture fx;
    ThumbnailDiskCache cache(fx.appFolder, fx.defaults);

    const struct {
        const char *rule;
        // Absent when the row removes the key; otherwise the JSON value stored under
        // thumbnailCacheLimitMB.
        std::optional<QJsonValue> stored;
        int limit;
    } rows[] = {
        {"unset is 1024", std::nullopt, 1024},
        {"a choice is taken as it is", QJsonValue(512), 512},
        {"above 3072 is 3072", QJsonValue(5000), 3072},
        {"negative is 1024", QJsonValue(-1), 1024},
        {"zero is 1024", QJsonValue(0), 1024},
        {"a text is 1024", QJsonValue(QStringLiteral("2048")), 1024},
    };

    // The one cache yields each row's limit from limitMB() as the setting changes in Defaults, so
    // no new cache is needed per row.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        if (row.stored)
            fx.defaults.setObject(QStringLiteral("thumbnailCacheLimitMB"), *row.stored);
        else
            fx.defaults.remove(QStringLiteral("thumbnailCacheLimitMB"));
        EXPECT_EQ(cache.limitMB(), row.limit);
    }
}

TEST(ThumbnailDiskCache, EntryFormatFollowsAlphaAndPhotoFormat)
{
    CacheFixture fx;
    ThumbnailDiskCache cache(fx.appFolder, fx.defaults);
    ASSERT_TRUE(cache.isEnabled());
    const QImage transparent = filled(20, 10, QImage::Format_ARGB32_Premultiplied, QColor(0, 0, 255, 128));
    const QImage opaque = filled(20, 10, QImage::Format_RGB32, Qt::blue);

    const struct {
        const char *rule;
        const char *photo;
        QImage thumbnail;
        const char *extension;
    } rows[] = {
        {"an RGBA PNG gets a PNG entry", "alpha.png", transparent, "png"},
        {"an opaque PNG gets a JPEG entry", "opaque.png", opaque, "jpg"},
        {"a HEIC with transparency gets a JPEG entry", "alpha.heic", transparent, "jpg"},
        {"a WebP with transparency gets a PNG entry", "alpha.webp", transparent, "png"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = fx.dir.file(QString::fromLatin1(row.photo));
        ASSERT_TRUE(test::writeBytes(photo, "photo"));
        cache.write(row.thumbnail, photo, 256);
        // write() can return before the file exists; waitForWrites() lets the entry appear before
        // the folder is listed.
        cache.waitForWrites();
        const QString entry =
            *ThumbnailDiskCache::entryName(photo, 256) + QLatin1Char('.') + QString::fromLatin1(row.extension);
        EXPECT_TRUE(fx.files().contains(entry)) << fx.files().join(QLatin1Char(' ')).toStdString();
        // The entry holds nothing but a standard image of the thumbnail's size.
        const QImage stored(fx.entries() + QLatin1Char('/') + entry);
        EXPECT_EQ(stored.size(), QSize(20, 10));
        // result() waits for the background read; a JPEG entry comes back without alpha, a PNG
        // entry with it.
        const auto read = cache.read(photo, 256).result();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->hasAlphaChannel(), QString::fromLatin1(row.extension) == QLatin1String("png"));
    }
    // No temporary is left behind, and everything is counted.
    for (const QString &file : fx.files())
        EXPECT_FALSE(file.startsWith(QLatin1Char('.'))) << file.toStdString();
    // size() must equal the sum of the byte sizes of every listed file.
    qint64 total = 0;
    for (const QString &file : fx.files())
        total += QFileInfo(fx.entries() + QLatin1Char('/') + file).size();
    EXPECT_EQ(cache.size(), total);
}

TEST(ThumbnailDiskCache, ReadHitRefreshesItsDateAndCancelledReadTouchesNothing)
{
    CacheFixture fx;
    ThumbnailDiskCache cache(fx.appFolder, fx.defaults);
    const QString photo = fx.dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeBytes(photo, "photo"));
    // An opaque thumbnail, so its entry is a .jpg, as the path below assumes.
    cache.write(filled(30, 20, QImage::Format_RGB32, Qt::green), photo, 160);
    cache.waitForWrites();
    const QString entry = fx.entries() + QLatin1Char('/') + *ThumbnailDiskCache::entryName(photo, 160) + ".jpg";
    // Set far in the past so that a refreshed date is plainly newer.
    ASSERT_TRUE(test::setModified(entry, 1000000000));

    auto cancelled = std::make_shared<CancelFlag>();
    cancelled->cancel();
    // A read whose flag is already cancelled returns no image and leaves the entry's date as it
    // was.
    EXPECT_FALSE(cache.read(photo, 160, cancelled).result());
    EXPECT_EQ(modified(entry).tv_sec, 1000000000);

    const auto image = cache.read(photo, 160).result();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(30, 20));
    EXPECT_GT(modified(entry).tv_sec, 1000000000 + 365 * 86400); // now, not the old date
    // Another size or a changed photo finds nothing.
    EXPECT_FALSE(cache.read(photo, 256).result());
    ASSERT_TRUE(test::setModified(photo, 1600000000));
    // A new photo date changes the recipe and so the entry name, so the old entry is no longer
    // found.
    EXPECT_FALSE(cache.read(photo, 160).result());
}

TEST(ThumbnailDiskCache, DamagedEntryIsAMiss)
{
    CacheFixture fx;
    ThumbnailDiskCache cache(fx.appFolder, fx.defaults);
    const QString photo = fx.dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeBytes(photo, "photo"));
    const QString name = *ThumbnailDiskCache::entryName(photo, 256);
    // Bytes that do not decode, under the right name, must read as a miss.
    ASSERT_TRUE(test::writeBytes(fx.entries() + QLatin1Char('/') + name + ".jpg", "not a jpeg"));
    EXPECT_FALSE(cache.read(photo, 256).result());
    // A FIFO under the entry's name is skipped without blocking the reader.
    ASSERT_TRUE(QFile::remove(fx.entries() + QLatin1Char('/') + name + ".jpg"));
    // Opening a FIFO for reading blocks until a writer appears, so a plain blocking open would
    // hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fx.entries() + QLatin1Char('/') + name + ".jpg").constData(), 0600), 0);
    EXPECT_FALSE(cache.read(photo, 256).result());
}

TEST(ThumbnailDiskCache, TrimRemovesOldestDownToEightyPercent)
{
    const qint64 mib = 1048576;

    const struct {
        const char *rule;
        int files; // of 10 MiB each
        bool trimmed;
    } rows[] = {
        {"900 MiB under a 1024 MiB limit is not trimmed", 90, false},
        {"1100 MiB is trimmed to at most 819.2 MiB, oldest first", 110, true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        CacheFixture fx;
        ThumbnailDiskCache cache(fx.appFolder, fx.defaults);
        for (int i = 0; i < row.files; ++i) {
            // Each file is 10 MiB and one second newer than the one before, so zero-padded name
            // order is also age order.
            ASSERT_TRUE(sparseFile(
                fx.entries() + QStringLiteral("/%1.jpg").arg(i, 4, 10, QLatin1Char('0')), 10 * mib, 1600000000 + i));
        }
        cache.trimInBackground();
        cache.waitForWrites();
        const QStringList left = fx.files();
        if (!row.trimmed) {
            EXPECT_EQ(left.size(), row.files);
            continue;
        }
        // 80% of the 1024 MiB default is 858993459.2 bytes. From 1100 MiB the trim keeps 81 files
        // (810 MiB), since 82 would be 820 MiB, so 29 go.
        EXPECT_LE(cache.size(), 858993459);
        // Removing one file more than needed would fall a whole 10 MiB below the 80% mark.
        EXPECT_GT(cache.size(), 858993459 - 10 * mib); // no more than needed
        // Exactly the oldest are gone: what is left is the newest run.
        EXPECT_EQ(left.first(), QStringLiteral("%1.jpg").arg(row.files - left.size(), 4, 10, QLatin1Char('0')));
        EXPECT_EQ(left.last(), QStringLiteral("%1.jpg").arg(row.files - 1, 4, 10, QLatin1Char('0')));
    }
}

TEST(ThumbnailDiskCache, EveryThreeHundredthWriteTrims)
{
    CacheFixture fx;
    // A 256 MiB limit below the 300 MiB junk file, so any trim must remove it.
    fx.defaults.setInteger(QStringLiteral("thumbnailCacheLimitMB"), 256);
    ThumbnailDiskCache cache(fx.appFolder, fx.defaults);
    const QString junk = fx.entries() + QStringLiteral("/old.jpg");
    ASSERT_TRUE(sparseFile(junk, 300 * 1048576, 1500000000));
    const QString photo = fx.dir.file(QStringLiteral("a.jpg"));
    ASSERT_TRUE(test::writeBytes(photo, "photo"));
    const QImage thumb = filled(8, 8, QImage::Format_RGB32, Qt::red);
    // Sizes 1 to kWritesPerTrim − 1 each give a different recipe and so a new entry; none of these
    // writes reaches the trim count.
    for (int i = 1; i < ThumbnailDiskCache::kWritesPerTrim; ++i)
        cache.write(thumb, photo, i); // a distinct entry per size
    cache.waitForWrites();
    EXPECT_TRUE(QFile::exists(junk));
    // This write is number kWritesPerTrim, which starts a trim; the junk is the oldest entry and
    // alone exceeds the limit.
    cache.write(thumb, photo, 1000);
    cache.waitForWrites();
    EXPECT_FALSE(QFile::exists(junk));
    // Only the junk went: the kWritesPerTrim tiny entries stay far under 80% of the limit.
    EXPECT_EQ(fx.files().size(), ThumbnailDiskCache::kWritesPerTrim);
}

TEST(ThumbnailDiskCache, ClearAndSizeNeverFollowSymlinks)
{
    CacheFixture fx;
    ThumbnailDiskCache cache(fx.appFolder, fx.defaults);
    const QString outside = fx.dir.file(QStringLiteral("outside.jpg"));
    ASSERT_TRUE(test::writeBytes(outside, QByteArray(5000, 'o')));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(),
                  QFile::encodeName(fx.entries() + QStringLiteral("/link.jpg")).constData()),
        0);
    ASSERT_TRUE(test::writeBytes(fx.entries() + QStringLiteral("/.tmp-entry.jpg"), QByteArray(100, 't')));
    ASSERT_TRUE(test::writeBytes(fx.entries() + QStringLiteral("/sub/inner.jpg"), QByteArray(10, 'i')));
    // The link counts as itself (its own small size), the hidden temporary counts, the folder does not.
    EXPECT_EQ(cache.size(), qint64(outside.toUtf8().size()) + 100);
    cache.clear();
    EXPECT_EQ(fx.files(), QStringList());
    EXPECT_TRUE(QFile::exists(outside));
    // clear() removed the link and left its 5000-byte target whole.
    EXPECT_EQ(test::readBytes(outside).size(), 5000);
    EXPECT_TRUE(QFile::exists(fx.entries() + QStringLiteral("/sub/inner.jpg")));
    EXPECT_EQ(cache.size(), 0);
}

TEST(ThumbnailDiskCache, LivesOnlyInTheUsersOwnFolder)
{
    test::TempDir dir;
    Defaults defaults(dir.file(QStringLiteral("settings.json")));
    const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/Thumbnails")));

    // Made fresh: both folders 0700.
    {
        // Neither folder exists yet; the cache creates both with owner-only access.
        const QString app = dir.file(QStringLiteral("cache/org.quorl.Quorl"));
        ThumbnailDiskCache cache(app, defaults);
        EXPECT_TRUE(cache.isEnabled());
        for (const QString &folder : {app, app + QStringLiteral("/Thumbnails")}) {
            struct stat st {
            };

            ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
            // Only the permission bits are compared, against 0700.
            EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
        }
    }

    const struct {
        const char *rule;
        std::function<QString()> make; // returns the application folder
    } rows[] = {
        {"the application folder is a symlink",
            [&] {
                const QString link = dir.file(QStringLiteral("linked-app"));
                ::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(link).constData());
                return link;
            }},
        {"the Thumbnails folder is a symlink",
            [&] {
                const QString app = dir.file(QStringLiteral("app-with-link"));
                QDir().mkpath(app);
                ::symlink(QFile::encodeName(elsewhere + QStringLiteral("/Thumbnails")).constData(),
                    QFile::encodeName(app + QStringLiteral("/Thumbnails")).constData());
                return app;
            }},
        {"a file stands where the folder must go",
            [&] {
                const QString app = dir.file(QStringLiteral("app-file"));
                test::writeBytes(app, "x");
                return app;
            }},
        {"the folder belongs to another user",
            [&] {
                const QString app = dir.file(QStringLiteral("app-foreign"));
                QDir().mkpath(app + QStringLiteral("/Thumbnails"));
                ::chown(QFile::encodeName(app + QStringLiteral("/Thumbnails")).constData(), 65534, 65534);
                return app;
            }},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString app = row.make();
        // Each setup must leave the cache disabled, and every operation must then do nothing: the
        // write is dropped, the read misses, size is zero and clear removes nothing.
        ThumbnailDiskCache cache(app, defaults);
        EXPECT_FALSE(cache.isEnabled());
        const QString photo = dir.file(QStringLiteral("p.jpg"));
        ASSERT_TRUE(test::writeBytes(photo, "photo"));
        cache.write(filled(4, 4, QImage::Format_RGB32, Qt::red), photo, 256);
        cache.waitForWrites();
        EXPECT_FALSE(cache.read(photo, 256).result());
        EXPECT_EQ(cache.size(), 0);
        cache.clear();
    }
    // Nothing was written into, or deleted from, the folder the symlinks point at.
    EXPECT_EQ(QDir(elsewhere + QStringLiteral("/Thumbnails")).entryList(QDir::Files | QDir::Hidden), QStringList());
}
