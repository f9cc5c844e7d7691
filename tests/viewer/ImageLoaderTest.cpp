#include "viewer/ImageLoader.h"

#include "GatedDecoder.h"
#include "TestSupport.h"
#include "ViewerFixtures.h"
#include "platform/Lanes.h"

#include <QSemaphore>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// A decoder that records what it was asked for and how many ran at once; a test may hold it at a gate.
struct RecordingDecoder {
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    std::mutex lock;
    std::multiset<QString> decoded;
    QSemaphore started;
    QSemaphore gate{1000000}; // open unless a test takes its permits

    ImageLoader::Decoder function()
    {
        return [this](const QString &path, int maxPixel, const CancelToken &) -> ImageLoader::Image {
            const int now = ++running;
            int seen = peak.load();
            while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
            {
                std::lock_guard guard(lock);
                decoded.insert(path);
            }
            started.release();
            gate.acquire();
            gate.release();
            --running;
            if (path.contains(QStringLiteral("broken")))
                return std::nullopt;
            QImage image(maxPixel / 100 + 1, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        };
    }

    int count(const QString &path)
    {
        std::lock_guard guard(lock);
        return int(decoded.count(path));
    }

    void close() { gate.acquire(1000000); }

    void open() { gate.release(1000000); }
};

ImageLoader::Image waitFor(QFuture<ImageLoader::Image> future)
{
    future.waitForFinished();
    return future.result();
}

} // namespace

TEST(ImageLoader, CacheKeysAreThePathAsGivenAndTheSize)
{
    EXPECT_EQ(ImageLoader::cacheKey(QStringLiteral("/a/B.jpg"), 3200), QStringLiteral("/a/B.jpg#3200"));
    EXPECT_NE(ImageLoader::cacheKey(QStringLiteral("/a/b.jpg"), 3200),
        ImageLoader::cacheKey(QStringLiteral("/a/B.jpg"), 3200));
    EXPECT_NE(ImageLoader::cacheKey(QStringLiteral("/a/b.jpg"), 3200),
        ImageLoader::cacheKey(QStringLiteral("/a/b.jpg"), 16384));
    // A "#" of the path's own stays in the path a key names.
    EXPECT_EQ(ImageLoader::pathOfCacheKey(ImageLoader::cacheKey(QStringLiteral("/a/#1 b.jpg"), 256)),
        QStringLiteral("/a/#1 b.jpg"));
}

TEST(ImageLoader, TwentyParallelRequestsRunAtMostThreeDecodesAtOnce)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    const int width = LaneQueue(OwnedLane::decodes).width();
    ASSERT_EQ(width, 3);
    decoder.close();
    QList<QFuture<ImageLoader::Image>> futures;
    for (int i = 0; i < 20; ++i)
        futures.append(loader.image(QStringLiteral("/photos/%1.jpg").arg(i), 3200));
    // Held at the gate, the first decodes fill the lane's width and the others wait for a thread.
    ASSERT_TRUE(decoder.started.tryAcquire(width, 5000));
    EXPECT_EQ(loader.waitingCount(), 20 - width);
    decoder.open();
    for (auto &future : futures)
        EXPECT_TRUE(waitFor(future));
    EXPECT_EQ(decoder.peak.load(), width);
    EXPECT_EQ(loader.cache().count(), 20);
}

TEST(ImageLoader, RequestCancelledBeforeItStartsDecodesNothing)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    decoder.close();
    // Three requests occupy the queue's three threads; the fourth waits behind them.
    QList<QFuture<ImageLoader::Image>> busy;
    for (int i = 0; i < 3; ++i)
        busy.append(loader.image(QStringLiteral("/busy/%1.jpg").arg(i), 3200));
    ASSERT_TRUE(decoder.started.tryAcquire(3, 5000));
    auto flag = std::make_shared<CancelFlag>();
    const QString waiting = QStringLiteral("/photos/waiting.jpg");
    auto cancelled = loader.image(waiting, 3200, flag);
    flag->cancel();
    decoder.open();
    EXPECT_FALSE(waitFor(cancelled));
    for (auto &future : busy)
        waitFor(future);
    EXPECT_EQ(decoder.count(waiting), 0);
    EXPECT_FALSE(loader.cache().contains(ImageLoader::cacheKey(waiting, 3200)));
}

TEST(ImageLoader, RunningDecodeFinishesAndFillsTheCacheWhenCancelled)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("running.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(path, 640, 480, 6));
    // The real decoder, with the request given up just after its decode began (the user stepped on).
    ImageLoader loader([](const QString &file, int maxPixel, const CancelToken &cancel) {
        cancel->cancel();
        return ImageLoader::decode(file, maxPixel, cancel);
    });
    auto flag = std::make_shared<CancelFlag>();
    const auto image = waitFor(loader.image(path, 3200, flag));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(480, 640)) << "decoded upright";
    EXPECT_TRUE(loader.cache().contains(ImageLoader::cacheKey(path, 3200))) << "stepping back is instant";
}

TEST(ImageLoader, AlreadyCancelledRequestAnswersFromTheCacheOnly)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    const QString cached = QStringLiteral("/photos/cached.jpg");
    QImage image(4, 4, QImage::Format_RGB32);
    loader.cache().insert(ImageLoader::cacheKey(cached, 3200), image, MemoryCache::byteCost(image));
    auto flag = std::make_shared<CancelFlag>();
    flag->cancel();
    EXPECT_TRUE(waitFor(loader.image(cached, 3200, flag)));
    EXPECT_FALSE(waitFor(loader.image(QStringLiteral("/photos/other.jpg"), 3200, flag)));
    loader.waitForIdle();
    EXPECT_TRUE(decoder.decoded.empty());
}

TEST(ImageLoader, HitsAnswerAtOnceAndFailuresAreNotCached)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    const QString path = QStringLiteral("/photos/a.jpg");
    EXPECT_TRUE(waitFor(loader.image(path, 3200)));
    // The same photo at another size is another entry; a hit decodes nothing more.
    EXPECT_TRUE(waitFor(loader.image(path, 16384)));
    EXPECT_TRUE(waitFor(loader.image(path, 3200)));
    EXPECT_EQ(decoder.count(path), 2);
    const QString broken = QStringLiteral("/photos/broken.jpg");
    EXPECT_FALSE(waitFor(loader.image(broken, 3200)));
    EXPECT_FALSE(waitFor(loader.image(broken, 3200)));
    EXPECT_EQ(decoder.count(broken), 2);
}

TEST(ImageLoader, EvictionDropsOnlyTheViewerSizes)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    const QString path = QStringLiteral("/photos/a.jpg");
    for (int size : {256, 3200, 16384})
        ASSERT_TRUE(waitFor(loader.image(path, size)));
    loader.evictViewerImages(path);
    EXPECT_FALSE(loader.cache().contains(ImageLoader::cacheKey(path, 3200)));
    EXPECT_FALSE(loader.cache().contains(ImageLoader::cacheKey(path, 16384)));
    EXPECT_TRUE(loader.cache().contains(ImageLoader::cacheKey(path, 256)));
}

TEST(ImageLoader, PrefetchSkipsCachedPhotosAndIsReplacedByTheNextOne)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    const QString cached = QStringLiteral("/photos/cached.jpg");
    ASSERT_TRUE(waitFor(loader.image(cached, 3200)));
    decoder.close();
    // Three user requests hold the queue, so the prefetch waits and can still be cancelled.
    QList<QFuture<ImageLoader::Image>> busy;
    for (int i = 0; i < 3; ++i)
        busy.append(loader.image(QStringLiteral("/busy/%1.jpg").arg(i), 3200));
    ASSERT_TRUE(decoder.started.tryAcquire(4, 5000)); // the cached photo's decode and the three
    loader.prefetch({cached, QStringLiteral("/photos/n1.jpg"), QStringLiteral("/photos/n2.jpg")}, 3200);
    EXPECT_EQ(loader.prefetchCount(), 2);
    loader.prefetch({QStringLiteral("/photos/n3.jpg")}, 3200); // cancels n1 and n2
    EXPECT_EQ(loader.prefetchCount(), 1);
    loader.prefetch({}, 3200);
    EXPECT_EQ(loader.prefetchCount(), 0);
    loader.prefetch({QStringLiteral("/photos/n4.jpg")}, 3200);
    decoder.open();
    for (auto &future : busy)
        waitFor(future);
    loader.waitForIdle();
    EXPECT_EQ(decoder.count(cached), 1);
    for (const char *gone : {"/photos/n1.jpg", "/photos/n2.jpg", "/photos/n3.jpg"})
        EXPECT_EQ(decoder.count(QString::fromLatin1(gone)), 0) << gone;
    EXPECT_TRUE(loader.cache().contains(ImageLoader::cacheKey(QStringLiteral("/photos/n4.jpg"), 3200)));
    loader.cancelPrefetch();
    EXPECT_EQ(loader.prefetchCount(), 0);
}

TEST(ImageLoader, APrefetchWaitsWhileAPhotoTheUserWaitsForDecodes)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    decoder.close();
    QFuture<ImageLoader::Image> shown = loader.image(QStringLiteral("/photos/shown.jpg"), 3200);
    ASSERT_TRUE(decoder.started.tryAcquire(1, 5000));
    loader.prefetch({QStringLiteral("/photos/next.jpg"), QStringLiteral("/photos/previous.jpg")}, 3200);
    // Two threads of the queue are free, yet neither neighbour starts beside the shown photo.
    EXPECT_FALSE(decoder.started.tryAcquire(1, 300));
    decoder.open();
    waitFor(shown);
    loader.waitForIdle();
    EXPECT_EQ(decoder.count(QStringLiteral("/photos/next.jpg")), 1) << "then they run";
    EXPECT_EQ(decoder.count(QStringLiteral("/photos/previous.jpg")), 1);
}

TEST(ImageLoader, APrefetchNeverHoldsTheThreadThePhotoTheUserWaitsForNeeds)
{
    test::GatedDecoder decoder;
    ImageLoader loader(decoder.function());
    const auto path = [](int i) {
        return QStringLiteral("/photos/%1.jpg").arg(i);
    };
    // The user steps through photos faster than they decode: three decodes fill the queue and a fourth
    // photo waits for a thread, while the neighbours of the latest are asked for.
    QList<QFuture<ImageLoader::Image>> shown;
    for (int i = 0; i < 4; ++i) {
        decoder.hold(path(i));
        shown.append(loader.image(path(i), 3200));
    }
    QTRY_COMPARE(loader.waitingCount(), 1);
    loader.prefetch({QStringLiteral("/photos/next.jpg"), QStringLiteral("/photos/after.jpg")}, 3200);
    // Two decodes end; the fourth photo takes one thread and holds it. The window: a photo the user waits
    // for decodes while two threads come free with the neighbours queued.
    decoder.release(path(0));
    QTRY_COMPARE(decoder.calls(path(3)), 1);
    decoder.release(path(1));
    decoder.release(path(2));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(waitFor(shown[i]));
    // The user steps once more: that photo must find a free thread now, not after the fourth decodes.
    auto latest = loader.image(path(4), 3200);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return latest.isFinished();
        },
        5000))
        << "a neighbour held the thread while the shown photo had none";
    EXPECT_EQ(decoder.calls(QStringLiteral("/photos/next.jpg")), 0) << "neighbours wait for the shown photos";
    decoder.releaseAll();
    loader.waitForIdle();
    EXPECT_EQ(decoder.calls(QStringLiteral("/photos/next.jpg")), 1) << "then they run";
    EXPECT_EQ(decoder.calls(QStringLiteral("/photos/after.jpg")), 1);
    EXPECT_EQ(loader.waitingCount(), 0);
}

TEST(MemoryCache, DropsLeastRecentlyUsedBeyondItsCostAndKeepsAnOversizeEntry)
{
    MemoryCache cache(100);
    const QImage image(1, 1, QImage::Format_RGB32);
    cache.insert(QStringLiteral("a"), image, 40);
    cache.insert(QStringLiteral("b"), image, 40);
    ASSERT_TRUE(cache.object(QStringLiteral("a"))); // a is now the most recently used
    cache.insert(QStringLiteral("c"), image, 40); // 120 > 100: b goes
    EXPECT_TRUE(cache.contains(QStringLiteral("a")));
    EXPECT_FALSE(cache.contains(QStringLiteral("b")));
    EXPECT_TRUE(cache.contains(QStringLiteral("c")));
    EXPECT_EQ(cache.totalCost(), 80);
    // An image costlier than the whole limit is never silently refused: it stays, alone.
    cache.insert(QStringLiteral("huge"), image, 500);
    EXPECT_TRUE(cache.contains(QStringLiteral("huge")));
    EXPECT_EQ(cache.count(), 1);
    // Replacing a key charges its new cost only once.
    cache.insert(QStringLiteral("x"), image, 10);
    cache.insert(QStringLiteral("x"), image, 20);
    EXPECT_EQ(cache.totalCost(), 20);
    EXPECT_EQ(MemoryCache::byteCost(QImage(10, 3, QImage::Format_RGB32)), 120);
}

TEST(MemoryCache, RemovingManyKeysAtOnceTakesOnlyThoseAndTheirCost)
{
    MemoryCache cache(1000);
    const QImage image(1, 1, QImage::Format_RGB32);
    for (const char *key : {"/p/a.jpg#256", "/p/a.jpg#3200", "/p/b.jpg#256", "/p/c.jpg#256"})
        cache.insert(QString::fromLatin1(key), image, 10);
    const QSet<QString> gone{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/c.jpg"), QStringLiteral("/p/none.jpg")};
    cache.removeWhere([&gone](const QString &key) {
        return gone.contains(ImageLoader::pathOfCacheKey(key));
    });
    EXPECT_FALSE(cache.contains(QStringLiteral("/p/a.jpg#256")));
    EXPECT_FALSE(cache.contains(QStringLiteral("/p/a.jpg#3200")));
    EXPECT_FALSE(cache.contains(QStringLiteral("/p/c.jpg#256")));
    EXPECT_TRUE(cache.object(QStringLiteral("/p/b.jpg#256")));
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.totalCost(), 10);
    // What is left is used as before: a new entry goes in and the least recently used goes out.
    cache.insert(QStringLiteral("/p/d.jpg#256"), image, 995);
    EXPECT_FALSE(cache.contains(QStringLiteral("/p/b.jpg#256")));
    EXPECT_EQ(cache.totalCost(), 995);
}

TEST(ImageLoader, StopDropsQueuedWorkAndWaitsForRunningDecodes)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    decoder.close();
    QList<QFuture<ImageLoader::Image>> futures;
    for (int i = 0; i < 8; ++i)
        futures.append(loader.image(QStringLiteral("/photos/%1.jpg").arg(i), 3200));
    ASSERT_TRUE(decoder.started.tryAcquire(3, 5000));
    std::atomic<bool> stopped{false};
    std::atomic<int> runningAtReturn{-1};
    std::thread quitting([&] {
        loader.stop();
        runningAtReturn = decoder.running.load();
        stopped = true;
    });
    // The five queued requests are dropped first; then stop() waits for the three decodes held at the gate.
    const auto dropped = [&futures] {
        return std::count_if(futures.cbegin(), futures.cend(), [](const QFuture<ImageLoader::Image> &future) {
            return future.isCanceled();
        });
    };
    QTRY_COMPARE(dropped(), 5);
    EXPECT_FALSE(stopped); // still waiting for the three running decodes
    decoder.open();
    quitting.join();
    EXPECT_EQ(runningAtReturn.load(), 0) << "stop() returned only once the running decodes had ended";
    EXPECT_EQ(decoder.running.load(), 0);
    // The dropped requests answer nothing: their futures end cancelled, so no waiter hangs.
    int answered = 0;
    for (auto &future : futures) {
        EXPECT_TRUE(future.isFinished());
        answered += future.resultCount();
    }
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(loader.cache().count(), 3);
    auto late = loader.image(QStringLiteral("/photos/late.jpg"), 3200);
    late.waitForFinished();
    EXPECT_TRUE(late.isCanceled());
}

TEST(ImageLoader, DecodeOvertakenByAnEvictionAnswersButIsNotCached)
{
    RecordingDecoder decoder;
    ImageLoader loader(decoder.function());
    const QString path = QStringLiteral("/photos/a.jpg");
    decoder.close();
    auto running = loader.image(path, 3200);
    ASSERT_TRUE(decoder.started.tryAcquire(1, 5000));
    // The file changed (turned, downloaded) while its old bytes were being decoded.
    loader.evictViewerImages(path);
    decoder.open();
    EXPECT_TRUE(waitFor(running)); // the requester still hears back
    EXPECT_FALSE(loader.cache().contains(ImageLoader::cacheKey(path, 3200)));
    // A decode that starts after the eviction is cached as usual.
    ASSERT_TRUE(waitFor(loader.image(path, 3200)));
    EXPECT_TRUE(loader.cache().contains(ImageLoader::cacheKey(path, 3200)));
    EXPECT_EQ(decoder.count(path), 2);
}

TEST(MemoryCache, AnImageMarkedBeforeItsKeyWasRemovedIsRefused)
{
    const QImage image(1, 1, QImage::Format_RGB32);
    const QString key = QStringLiteral("a");

    const struct {
        const char *rule;
        std::function<void(MemoryCache &)> meanwhile;
        bool kept;
    } rows[] = {
        {"nothing removed: kept", [](MemoryCache &) {}, true},
        {"its key removed: refused",
            [&](MemoryCache &c) {
                c.remove(key);
            },
            false},
        {"another key removed: kept",
            [](MemoryCache &c) {
                c.remove(QStringLiteral("b"));
            },
            true},
        {"the cache cleared: refused",
            [](MemoryCache &c) {
                c.clear();
            },
            false},
        {"the keys of a thousand photos removed in one pass: refused",
            [&](MemoryCache &c) {
                c.removeWhere([](const QString &k) {
                    return k != QStringLiteral("b");
                });
            },
            false},
        {"its key removed among thousands of others: refused",
            [&](MemoryCache &c) {
                c.remove(key);
                for (int i = 0; i < 5000; ++i)
                    c.remove(QString::number(i));
            },
            false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        MemoryCache cache(100);
        const quint64 mark = cache.mark();
        row.meanwhile(cache);
        EXPECT_EQ(cache.insert(key, image, 1, mark), row.kept);
        EXPECT_EQ(cache.contains(key), row.kept);
        // Marked after the removal, the image is kept.
        EXPECT_TRUE(cache.insert(key, image, 1, cache.mark()));
    }
}
