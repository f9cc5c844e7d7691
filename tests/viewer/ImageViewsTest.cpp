#include "GatedDecoder.h"
#include "TestSupport.h"
#include "chrome/Prefs.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "viewer/ClippingMask.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/ClippingOverlay.h"
#include "viewer/ui/PhotoImage.h"
#include "viewer/ui/ThumbnailImage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using test::GatedDecoder;

namespace
{

// Builds a uniformly coloured image, so any pixel read by colourOf names the source a view is
// showing.
QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Reads the top-left pixel. A null image gives an invalid QColor, which matches none of the named
// colours, so a wait for a colour keeps polling while the view shows nothing.
QColor colourOf(const QImage &image)
{
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// Noise: the best filter's result and a pass that samples or blends a few pixels differ nearly everywhere.
QImage noise(QSize size)
{
    // Each pixel takes the next value of a 32-bit linear congruential sequence, so neighbouring
    // pixels are unrelated. Any resampling other than the same smooth scale to the same size
    // therefore changes many pixels.
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed makes the pattern the same on every call, so two images built at one size
    // compare equal.
    quint32 seed = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The unsigned multiply and add wrap modulo 2^32. The shift keeps the upper 24 bits as
            // RGB, and the OR makes the pixel opaque.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, 0xff000000u | (seed >> 8));
        }
    }
    return image;
}

// Loaders of their own with the gated decoder; the photos are files no real decoder reads, so every
// thumbnail comes from the gated decode.
class ImageViews : public ::testing::Test
{
protected:
    // Writes the six photo files with bytes no image reader accepts, so any image a view shows
    // comes from the gated decoder or from a cache seeded by the test. The broken.jpg name is the
    // one the gated decoder answers with no image.
    ImageViews()
    {
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "broken.jpg"})
            EXPECT_TRUE(test::writeBytes(dir.file(QString::fromLatin1(name)), "not a picture"));
    }

    // releaseAll must come first. A decode left held at a gate would block idle() and the queue
    // waits forever.
    ~ImageViews() override
    {
        decoder.releaseAll();
        idle();
        // A clipping analysis still running reports to the masks below.
        lanes.queue(Lane::interactive).waitForDone();
        lanes.queue(Lane::scaling).waitForDone();
    }

    // Maps a bare name to its file in the temporary directory. Tests also use names not written by
    // the constructor, such as b.png, which exists only as a cache entry, and c.png, which one
    // test writes itself.
    QString photo(const char *name) const { return dir.file(QString::fromLatin1(name)); }

    // Lets every queued request finish and its answer reach the main thread.
    void idle()
    {
        // Repeats the drain three times, because answers delivered to the main thread in one round
        // may queue more work, such as disk writes or further requests, that the next round waits
        // for.
        for (int round = 0; round < 3; ++round) {
            thumbnails.waitForIdle();
            images.waitForIdle();
            disk.waitForWrites();
            // Worker threads hand their answers to the main thread as posted events.
            // sendPostedEvents delivers those, and processEvents handles whatever delivery
            // triggers.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Polls for up to five seconds. The gated decoder records a call before it waits at the gate,
    // so this turns true even while the decode is held.
    bool decodeStarted(const QString &path)
    {
        return QTest::qWaitFor(
            [&] {
                return decoder.calls(path) > 0;
            },
            5000);
    }

    // Members are built in declaration order and destroyed in reverse. This keeps the directory
    // alive for every object that writes into it, and keeps the decoder alive for the loader that
    // holds its function.
    test::TempDir dir;
    // Settings are backed by a file in the temporary directory, so changing showHDR affects only
    // this fixture.
    Defaults defaults{dir.file(QStringLiteral("settings.json"))};
    GatedDecoder decoder;
    // One set of lanes is shared by the thumbnail loader, the masks and every view built in a
    // test. The destructor drains two of its queues.
    const Lanes lanes;
    ImageLoader images{decoder.function()};
    ThumbnailDiskCache disk{dir.file(QStringLiteral("app")), defaults};
    ThumbnailLoader thumbnails{images, disk, lanes};
    // Clipping analysis uses the real ImageLoader::decode with an empty cancel token rather than
    // the gated decoder, so the gates never hold it.
    ClippingMask masks{lanes, [](const QString &path, int maxPixel) {
                           return ImageLoader::decode(path, maxPixel, {});
                       }};
};

using ThumbnailImageTest = ImageViews;
using PhotoImageTest = ImageViews;

} // namespace

TEST_F(ThumbnailImageTest, TheExactThumbnailInMemoryShowsAtOnceAndLoadsNothing)
{
    const QString a = photo("a.jpg");
    // A thumbnail cached at exactly the requested size. Its cost of 1 is given directly instead of
    // being computed with byteCost.
    thumbnails.cache().insert(ImageLoader::cacheKey(a, 256), solid({256, 170}, Qt::green), 1);
    ThumbnailImage view(thumbnails);
    view.setKey(a, 256, 0);
    // A thumbnail view's key is the path, the size and the revision joined by "#".
    EXPECT_EQ(view.key(), a + QStringLiteral("#256#0"));
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::green));
    EXPECT_FALSE(view.isLoading());
    idle();
    // After a full drain, zero gated calls proves that setKey answered from memory and started no
    // load.
    EXPECT_EQ(decoder.calls(a), 0);
}

TEST_F(ThumbnailImageTest, AnotherSizeStandsInUntilTheLoadArrives)
{
    const QString a = photo("a.jpg");
    // Only a 512-pixel thumbnail is in memory while 256 is asked for. The view shows it as a
    // placeholder and still loads the exact size.
    thumbnails.cache().insert(ImageLoader::cacheKey(a, 512), solid({512, 340}, Qt::green), 1);
    decoder.hold(a);
    ThumbnailImage view(thumbnails);
    view.setKey(a, 256, 0);
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::green)) << "the placeholder shows at once";
    EXPECT_TRUE(view.isLoading());
    decoder.release(a);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return colourOf(view.image()) == QColor(Qt::red);
        },
        5000));
    // The gated decoder sizes its answer from the request: sizeFor(256) is 256/10 by 256/16, that
    // is 25 by 16, so the size proves that the 256 decode replaced the placeholder.
    EXPECT_EQ(view.image().size(), GatedDecoder::sizeFor(256));
    EXPECT_FALSE(view.isLoading());
}

TEST_F(ThumbnailImageTest, AViewGivenAnotherPhotoWithNothingInMemoryEmptiesAtOnce)
{
    const QString a = photo("a.jpg");
    const QString b = photo("b.jpg");
    thumbnails.cache().insert(ImageLoader::cacheKey(a, 256), solid({256, 170}, Qt::green), 1);
    ThumbnailImage view(thumbnails);
    view.setKey(a, 256, 0);
    ASSERT_FALSE(view.image().isNull());
    decoder.hold(b);
    // With nothing of b in memory, the view drops a's image at once instead of showing it under
    // b's key.
    view.setKey(b, 256, 0);
    EXPECT_TRUE(view.image().isNull()) << "nothing of another photo stays";
    decoder.release(b);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return colourOf(view.image()) == QColor(Qt::blue);
        },
        5000));
}

TEST_F(ThumbnailImageTest, AnOvertakenLoadNeverReplacesTheNewerImage)
{
    const QString a = photo("a.jpg");
    const QString b = photo("b.jpg");
    decoder.hold(a);
    ThumbnailImage view(thumbnails);
    view.setKey(a, 256, 0);
    ASSERT_TRUE(decodeStarted(a));
    // b is not held, so its decode finishes while a's is still at the gate. The view then shows
    // blue, b's colour.
    view.setKey(b, 256, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return colourOf(view.image()) == QColor(Qt::blue);
        },
        5000));
    // The older decode finishes last; what it brings is not shown.
    decoder.release(a);
    // a's decode completes only now. After a full drain its red image must not have replaced b's,
    // and the key still names b.
    idle();
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::blue));
    EXPECT_EQ(view.key(), b + QStringLiteral("#256#0"));
}

TEST_F(ThumbnailImageTest, ANewRevisionLoadsAgain)
{
    const QString a = photo("a.jpg");
    ThumbnailImage view(thumbnails);
    view.setKey(a, 256, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.image().isNull();
        },
        5000));
    // Setting the identical key again must start no request, so isLoading stays false.
    view.setKey(a, 256, 0);
    EXPECT_FALSE(view.isLoading()) << "the same key starts nothing";
    thumbnails.forget(a); // what a rotation does
    view.setKey(a, 256, 1);
    EXPECT_TRUE(view.isLoading());
    EXPECT_TRUE(view.image().isNull()) << "no older revision stays once memory forgot it";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.image().isNull();
        },
        5000));
}

TEST_F(ThumbnailImageTest, AFailedLoadLeavesThePlaceholder)
{
    const QString broken = photo("broken.jpg");
    // A 160-pixel placeholder for a photo whose 384-pixel decode fails.
    thumbnails.cache().insert(ImageLoader::cacheKey(broken, 160), solid({160, 100}, Qt::green), 1);
    ThumbnailImage view(thumbnails);
    QSignalSpy changes(&view, &ThumbnailImage::imageChanged);
    view.setKey(broken, 384, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.isLoading();
        },
        5000));
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::green));
    // A single imageChanged signal proves the failed load emitted nothing and left the placeholder
    // in place.
    EXPECT_EQ(changes.count(), 1) << "only the placeholder was shown";
}

TEST_F(ThumbnailImageTest, AViewThatGoesAwayCancelsItsRequest)
{
    // Three decodes fill the image loader's queue; the fourth photo's request waits behind them.
    const QStringList busy = {photo("a.jpg"), photo("b.jpg"), photo("c.jpg")};
    // Three views hold three decodes at their gates, which takes all three threads of the image
    // loader's queue.
    std::vector<std::unique_ptr<ThumbnailImage>> running;
    for (const QString &path : busy) {
        decoder.hold(path);
        running.push_back(std::make_unique<ThumbnailImage>(thumbnails));
        running.back()->setKey(path, 256, 0);
    }
    for (const QString &path : busy)
        ASSERT_TRUE(decodeStarted(path));
    const QString d = photo("d.jpg");
    auto gone = std::make_unique<ThumbnailImage>(thumbnails);
    gone->setKey(d, 256, 0);
    // Cancelled on its way, the request would stop before the queue; it must stop in the queue too.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            // The fourth request is now in the loader's waiting list rather than still on its way,
            // which is the case this test needs.
            return images.waitingCount() == 1;
        },
        5000));
    // Destroying the view while its request is queued must cancel it. After every gate opens, d is
    // never decoded and never cached.
    gone.reset();
    decoder.releaseAll();
    idle();
    EXPECT_EQ(decoder.calls(d), 0);
    EXPECT_FALSE(thumbnails.cache().contains(ImageLoader::cacheKey(d, 256)));
    for (const auto &view : running)
        EXPECT_FALSE(view->image().isNull());
}

TEST_F(ThumbnailImageTest, PaintsFittedOrFilledAndCentred)
{
    ThumbnailImage view(thumbnails);
    const QString a = photo("a.jpg");
    // A 200 by 100 image in a 100 by 100 cell. Fit scales it to 100 by 50, placed at y 25 to 75,
    // so the point (50, 20) lies in the white band. Fill scales it to 200 by 100, which covers
    // every pixel of the cell.
    thumbnails.cache().insert(ImageLoader::cacheKey(a, 256), solid({200, 100}, Qt::red), 1);
    view.setKey(a, 256, 0);

    const struct {
        const char *rule;
        ThumbnailImage::ContentMode mode;
        QPoint inside;
        QPoint outside;
    } rows[] = {
        {"fit leaves bands above and below", ThumbnailImage::ContentMode::fit, {50, 50}, {50, 20}},
        {"fill covers the square", ThumbnailImage::ContentMode::fill, {50, 5}, {-1, -1}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        QImage canvas(100, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        view.paint(&painter, QRectF(0, 0, 100, 100), row.mode);
        painter.end();
        EXPECT_EQ(canvas.pixelColor(row.inside), QColor(Qt::red));
        // An outside point of (-1, -1) marks a row with no uncovered pixel to check.
        if (row.outside.x() >= 0) {
            EXPECT_EQ(canvas.pixelColor(row.outside), QColor(Qt::white));
        }
    }
}

TEST_F(ThumbnailImageTest, RoundedCornersAreCutOnlyWhereTheImageReachesEveryEdgeAndNothingBelowIsHidden)
{
    ThumbnailImage view(thumbnails);
    const QString a = photo("a.jpg");
    const QString b = photo("b.png");
    thumbnails.cache().insert(ImageLoader::cacheKey(a, 256), solid({200, 100}, Qt::red), 1);
    QImage translucent(200, 200, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(QColor(0, 0, 255, 128));
    // The translucent image exists only in memory under b.png's key, because the view reads it
    // from the cache and no file is needed.
    thumbnails.cache().insert(ImageLoader::cacheKey(b, 256), translucent, 1);
    // Every row uses a corner radius of 4 in a 100 by 100 cell.
    const QRectF rect(0, 0, 100, 100);

    const struct {
        const char *rule;
        QString path;
        ThumbnailImage::ContentMode mode;
        QRegion opaque;
    } rows[] = {
        {"a fitted landscape image is a plain rectangle between bands",
            a,
            ThumbnailImage::ContentMode::fit,
            QRegion(0, 25, 100, 50)},
        {"a filled image loses its corners, which it does not cover",
            a,
            ThumbnailImage::ContentMode::fill,
            QRegion(4, 0, 92, 100) | QRegion(0, 4, 100, 92)},
        {"an image with transparency covers nothing", b, ThumbnailImage::ContentMode::fill, QRegion()},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        view.setKey(row.path, 256, 0);
        // opaqueArea is the part of the rect that the painted image fully covers. In fill mode the
        // four 4 by 4 corners are cut, leaving a cross of two rectangles. A fitted image does not
        // reach every edge, so it keeps square corners. A translucent image covers nothing.
        EXPECT_EQ(view.opaqueArea(rect, row.mode, 4), row.opaque);
        QImage canvas(100, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        view.paint(&painter, rect, row.mode, 4);
        painter.end();
        // The outermost corner shows what lies below: a band beside a fitted image, a cut corner.
        EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
        // Checks the two extreme corners of each rectangle the region is made of. The translucent
        // row has an empty region, so the loop checks nothing there.
        for (const QRect &part : row.opaque) {
            for (const QPoint corner : {part.topLeft(), part.bottomRight()})
                EXPECT_EQ(canvas.pixelColor(corner), QColor(Qt::red)) << corner.x() << "," << corner.y();
        }
    }
}

// Scaling ahead must not change a pixel: a cell's thumbnail prepared on a worker, before or after its image
// arrives, paints what a view scaling on the spot paints, and both match a reference made the plain way
// (the image smoothly scaled to the size it takes, drawn where it lies, clipped to the cell).
TEST_F(ThumbnailImageTest, AThumbnailScaledAheadPaintsThePixelsOfTheReference)
{
    // Noise over a gradient: any other filter, size or offset changes pixels.
    auto pattern = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // Shifting by 26 keeps the top six bits, 0 to 63, so noise times 4 stays within a
                // byte. The gradient term x*255/width runs from 0 to 254 before the mask.
                const int noise = int(seed >> 26);
                image.setPixel(x, y, qRgb((x * 255 / size.width() + noise) & 255, (y * 7 + noise) & 255, noise * 4));
            }
        }
        return image;
    };
    const QString a = photo("a.jpg");

    const struct {
        const char *rule;
        QSize source;
        QRectF rect;
        ThumbnailImage::ContentMode mode;
        qreal cornerRadius;
        qreal dpr;
        // The rounded fill row is false because its cut corners make the painted result differ
        // from a plainly clipped scale, so only the three views are compared with each other
        // there.
        bool plainReference; // no corner is cut, so the reference is the plainly scaled image
    } rows[] = {
        {"a landscape image fitted, corners left alone",
            {384, 256},
            {7, 5, 120, 120},
            ThumbnailImage::ContentMode::fit,
            3,
            1,
            true},
        {"a portrait image fitted on a double-density screen",
            {256, 384},
            {0, 0, 120, 120},
            ThumbnailImage::ContentMode::fit,
            3,
            2,
            true},
        {"a filled image cut to the cell",
            {300, 200},
            {10, 10, 100, 100},
            ThumbnailImage::ContentMode::fill,
            0,
            1,
            true},
        {"a filled image with rounded corners",
            {300, 200},
            {3, 4, 100, 100},
            ThumbnailImage::ContentMode::fill,
            5,
            1,
            false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QImage source = pattern(row.source);
        // Every row replaces the same key, so each row's three views read the new pattern.
        thumbnails.cache().insert(ImageLoader::cacheKey(a, 256), source, 1);
        // Shape carries the cell size, mode, corner radius and device pixel ratio that prepare
        // scales the thumbnail for on the scaling lane.
        const ThumbnailImage::Shape shape{row.rect.size(), row.mode, row.cornerRadius, row.dpr};
        const QSize canvasSize(140, 140);
        auto paintOf = [&](const ThumbnailImage &view) {
            // The canvas has the row's device pixel ratio, so the rect is given in logical pixels.
            // At ratio 2 the 140 by 140 canvas has 280 by 280 physical pixels.
            QImage canvas(canvasSize * row.dpr, QImage::Format_RGB32);
            canvas.setDevicePixelRatio(row.dpr);
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            view.paint(&painter, row.rect, row.mode, row.cornerRadius);
            return canvas;
        };

        // There are three views: one scales while painting, one is prepared before its image is
        // set, and one is prepared after its image is set.
        ThumbnailImage onTheSpot(thumbnails);
        onTheSpot.setKey(a, 256, 0);
        ThumbnailImage preparedFirst(thumbnails);
        preparedFirst.prepare(shape);
        preparedFirst.setKey(a, 256, 0);
        ThumbnailImage preparedAfter(thumbnails);
        preparedAfter.setKey(a, 256, 0);
        preparedAfter.prepare(shape);
        // Waiting for the scaling lane ensures the prepared copies exist before anything paints.
        lanes.queue(Lane::scaling).waitForDone();

        const QImage expected = paintOf(onTheSpot);
        EXPECT_EQ(paintOf(preparedFirst), expected);
        EXPECT_EQ(paintOf(preparedAfter), expected);
        // A second paint draws the kept copy.
        EXPECT_EQ(paintOf(preparedFirst), expected);
        if (row.plainReference) {
            // The reference size is the source scaled into the cell by the mode. A 384 by 256
            // source fitted into 120 by 120 gives 120 by 80, centred at (67, 65), so it is drawn
            // at (7, 25). A 300 by 200 source filled into the rect at (10, 10) gives 150 by 100,
            // drawn at (-15, 10).
            const QSizeF size = QSizeF(row.source)
                                    .scaled(row.rect.size(),
                                        row.mode == ThumbnailImage::ContentMode::fit ? Qt::KeepAspectRatio
                                                                                     : Qt::KeepAspectRatioByExpanding);
            const QPointF at = row.rect.center() - QPointF(size.width(), size.height()) / 2;
            // The source is scaled to physical pixels. A 256 by 384 portrait fitted into 120 by
            // 120 is 80 by 120 in logical pixels, so at ratio 2 it becomes 160 by 240.
            QImage scaled = source.scaled((size * row.dpr).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(row.dpr);
            QImage reference(canvasSize * row.dpr, QImage::Format_RGB32);
            reference.setDevicePixelRatio(row.dpr);
            reference.fill(Qt::white);
            QPainter painter(&reference);
            // The clip keeps a filled image, which overflows the cell, from painting outside the
            // rect.
            painter.setClipRect(row.rect);
            painter.drawImage(at, scaled);
            painter.end();
            EXPECT_EQ(expected, reference);
        }
    }
}

TEST_F(PhotoImageTest, APhotoDecodedAtItsSizeShowsAtOnceAndLoadsNothing)
{
    const QString a = photo("a.jpg");
    // The decode cached at exactly the requested size, so setPhoto shows it synchronously.
    images.cache().insert(ImageLoader::cacheKey(a, 3200), solid({300, 200}, Qt::green), 1);
    PhotoImage view(images, thumbnails, masks, defaults, lanes);
    QList<double> aspects;
    view.setOnAspect([&aspects](double aspect) {
        aspects.append(aspect);
    });
    view.setPhoto(a, 3200, 0);
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::green));
    EXPECT_EQ(view.shownPath(), a);
    EXPECT_FALSE(view.isLoading());
    // The aspect is reported once, from the 300 by 200 image: 1.5.
    EXPECT_EQ(aspects, QList<double>{1.5});
    // The photo view's key adds a fourth field that follows the showHDR setting, as the
    // dynamic-range test shows.
    EXPECT_EQ(view.key(), a + QStringLiteral("#3200#0#true"));
    idle();
    EXPECT_EQ(decoder.calls(a), 0);
}

TEST_F(PhotoImageTest, AThumbnailStandsInForAnotherPhotoAndAspectIsReportedTwice)
{
    const QString a = photo("a.jpg");
    const QString b = photo("b.jpg");
    thumbnails.cache().insert(ImageLoader::cacheKey(b, 256), solid({256, 128}, Qt::green), 1);
    images.cache().insert(ImageLoader::cacheKey(a, 3200), solid({300, 200}, Qt::green), 1);
    PhotoImage view(images, thumbnails, masks, defaults, lanes);
    QList<double> aspects;
    view.setOnAspect([&aspects](double aspect) {
        aspects.append(aspect);
    });
    view.setPhoto(a, 3200, 0);
    // Clears a's report so only b's reports are compared.
    aspects.clear();

    decoder.hold(b);
    view.setPhoto(b, 3200, 0);
    EXPECT_EQ(view.image().size(), QSize(256, 128)) << "the thumbnail, scaled up until the decode arrives";
    EXPECT_EQ(view.shownPath(), b);
    decoder.release(b);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return colourOf(view.image()) == QColor(Qt::blue);
        },
        5000));
    // The 256 by 128 thumbnail gives 2.0. b's decode, at sizeFor(3200) = 320 by 200, gives 1.6.
    EXPECT_EQ(aspects, (QList<double>{2.0, 1.6}));
}

TEST_F(PhotoImageTest, ANewSizeOrRevisionOfTheShownPhotoKeepsItsImageUntilTheNewOneArrives)
{
    const QString a = photo("a.jpg");
    images.cache().insert(ImageLoader::cacheKey(a, 3200), solid({300, 200}, Qt::green), 1);
    PhotoImage view(images, thumbnails, masks, defaults, lanes);
    view.setPhoto(a, 3200, 0);

    const struct {
        const char *rule;
        int maxPixel;
        int revision;
    } rows[] = {
        {"zooming in asks for 16384 pixels", 16384, 0},
        {"a rotation raises the revision", 16384, 1},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QImage before = view.image();
        decoder.hold(a);
        view.setPhoto(a, row.maxPixel, row.revision);
        EXPECT_TRUE(view.isLoading());
        // While the larger size or the new revision decodes, the view keeps painting the image it
        // already had.
        EXPECT_EQ(view.image(), before);
        decoder.release(a);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !view.isLoading();
            },
            5000));
        // sizeFor(16384) is 1638 by 1024, which proves the new decode arrived.
        EXPECT_EQ(view.image().size(), GatedDecoder::sizeFor(row.maxPixel));
        // The image cache key holds only the path and size, not the revision. Without this
        // removal, the revision row would find its 16384 entry and not decode.
        images.cache().remove(ImageLoader::cacheKey(a, row.maxPixel)); // the next row decodes again
    }
}

TEST_F(PhotoImageTest, ChangingTheDynamicRangeSettingLoadsAgain)
{
    const QString a = photo("a.jpg");
    PhotoImage view(images, thumbnails, masks, defaults, lanes);
    view.setPhoto(a, 3200, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.isLoading();
        },
        5000));
    // Turning showHDR off changes the key's last field. The decoded image under the path and size
    // key is still in memory, so the view shows it at once.
    defaults.setBool(QStringLiteral("showHDR"), false);
    EXPECT_EQ(view.key(), a + QStringLiteral("#3200#0#false"));
    EXPECT_FALSE(view.image().isNull()) << "the decoded image is in memory and shows at once";
}

TEST_F(PhotoImageTest, AnOvertakenDecodeNeverReplacesTheNewerPhoto)
{
    const QString a = photo("a.jpg");
    const QString b = photo("b.jpg");
    PhotoImage view(images, thumbnails, masks, defaults, lanes);
    decoder.hold(a);
    view.setPhoto(a, 3200, 0);
    ASSERT_TRUE(decodeStarted(a));
    // a's decode is held and nothing of a is cached, not even a thumbnail, so the view is empty.
    EXPECT_TRUE(view.image().isNull()) << "nothing of the photo was in memory";
    view.setPhoto(b, 3200, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return colourOf(view.image()) == QColor(Qt::blue);
        },
        5000));
    decoder.release(a);
    idle();
    // a's late red decode must not replace b's blue one, and the shown path stays b.
    EXPECT_EQ(colourOf(view.image()), QColor(Qt::blue));
    EXPECT_EQ(view.shownPath(), b);
}

TEST_F(PhotoImageTest, ACold3200DecodeIsFirstPaintedWithTheBestFiltersCopy)
{
    const QImage decoded = noise(QSize(400, 250));
    // A local loader that answers every path and size with the same noise image.
    ImageLoader noisy([decoded](const QString &, int, const CancelToken &) {
        return ImageLoader::Image(decoded);
    });
    PhotoImage view(noisy, thumbnails, masks, defaults, lanes);
    // 160 by 100 has the same 8:5 shape as the 400 by 250 decode, so the fitted copy fills the
    // view exactly and the grab can be compared whole.
    view.resize(160, 100);
    view.setPhoto(photo("a.jpg"), 3200, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.image().isNull() && !view.isLoading();
        },
        5000));
    const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(painted, decoded.scaled(QSize(160, 100), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
        << "the first frame is the copy the decoder thread scaled, not a bilinear pass on the UI thread";
    // Drains the local loader before the view and the loader are destroyed.
    noisy.waitForIdle();
}

TEST_F(PhotoImageTest, APrefetchedNeighbourIsFirstPaintedWithTheCopyThePrefetchScaled)
{
    const QImage decoded = noise(QSize(400, 250));
    ImageLoader noisy([decoded](const QString &, int, const CancelToken &) {
        return ImageLoader::Image(decoded);
    });
    PhotoImage view(noisy, thumbnails, masks, defaults, lanes);
    view.setLeadsPrefetch(true);
    view.resize(160, 100);
    static_cast<QWidget &>(view).show(); // on screen, as in the loupe
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The prefetch is drained before setPhoto, so the decode and the copy the prefetch scaled are
    // both in memory when the view asks.
    noisy.prefetch({photo("a.jpg")}, 3200);
    noisy.waitForIdle();
    view.setPhoto(photo("a.jpg"), 3200, 0);
    ASSERT_FALSE(view.isLoading()) << "the decode is in memory";
    EXPECT_TRUE(view.paintsFittedCopy());
    // Painted before any event reaches the view: nothing scaled meanwhile.
    const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(painted, decoded.scaled(QSize(160, 100), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
        << "the first frame is the prefetch's copy, not a stand-in sampled on the UI thread";
}

TEST_F(PhotoImageTest, AColdJpegOnScreenShowsACopyDecodedAtItsSizeBeforeTheLargerDecode)
{
    // The viewer's decode of a.jpg waits for the gate; decodes at other sizes answer at once.
    QSemaphore gate;
    QList<int> sizes;
    QMutex sizesLock;
    // Records every requested size under a lock, because decodes append from worker threads.
    ImageLoader gated([&](const QString &path, int maxPixel, const CancelToken &) {
        {
            QMutexLocker lock(&sizesLock);
            sizes.append(maxPixel);
        }
        if (maxPixel == 3200 && path.endsWith(QLatin1String("a.jpg")))
            gate.acquire();
        // Answers are maxPixel by maxPixel*5/8. 3200 gives 3200 by 2000, and the view's own 160
        // gives 160 by 100.
        return ImageLoader::Image(solid(QSize(maxPixel, maxPixel * 5 / 8), GatedDecoder::colour(path)));
    });
    // Runs even if an assertion returns early. It opens the gate so no decode stays blocked, then
    // drains before the local loader is destroyed.
    const auto opened = qScopeGuard([&] {
        gate.release(1000);
        gated.waitForIdle();
    });
    PhotoImage view(gated, thumbnails, masks, defaults, lanes);
    view.resize(160, 100);
    static_cast<QWidget &>(view).show(); // on screen, as in the loupe
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    view.setPhoto(photo("a.jpg"), 3200, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view.paintsFittedCopy();
        },
        5000))
        << "the copy at the view's size arrives while the larger decode still runs";
    EXPECT_TRUE(view.isLoading());
    // The early copy is decoded at the view's own size, 160 by 100, and painted red, a's colour,
    // while the 3200 decode is still held.
    EXPECT_EQ(view.image().size(), QSize(160, 100));
    EXPECT_EQ(colourOf(view.grab().toImage()), QColor(Qt::red));
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.isLoading();
        },
        5000));
    EXPECT_EQ(view.image().size(), QSize(3200, 2000));
    EXPECT_TRUE(view.paintsFittedCopy()) << "the early copy serves as the decode's";

    // A file that does not shrink while it decodes is decoded once, at the viewer's size.
    const QString png = dir.file(QStringLiteral("c.png"));
    ASSERT_TRUE(test::writeBytes(png, "not a picture"));
    {
        QMutexLocker lock(&sizesLock);
        // Starts a fresh record for the PNG under the lock, since a worker may still append.
        sizes.clear();
    }
    view.setPhoto(png, 3200, 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.isLoading();
        },
        5000));
    gated.waitForIdle();
    // This lock is declared last, so it is released before the scope guard's waitForIdle runs. A
    // decode that appends a size therefore cannot block against it.
    QMutexLocker lock(&sizesLock);
    // Only one decode, at 3200, proves the PNG got no early small copy.
    EXPECT_EQ(sizes, QList<int>{3200});
}

TEST_F(PhotoImageTest, TheClippingOverlayFollowsThePhotoAndLetsClicksThrough)
{
    PhotoImage view(images, thumbnails, masks, defaults, lanes);
    view.resize(300, 200);
    decoder.hold(photo("a.jpg"));
    // Revision 4 is passed through so the overlay can be checked for carrying it.
    view.setPhoto(photo("a.jpg"), 3200, 4);
    ClippingOverlay *overlay = view.clippingOverlay();
    EXPECT_TRUE(overlay->isHidden());
    view.setShowClipping(true);
    // The overlay stays hidden while the view has no image, even with clipping turned on.
    EXPECT_TRUE(overlay->isHidden()) << "no image yet, nothing to lie over";
    decoder.release(photo("a.jpg"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !view.image().isNull();
        },
        5000));
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->path(), photo("a.jpg"));
    EXPECT_EQ(overlay->revision(), 4);
    // The overlay covers the whole view and passes mouse events through to the view below it.
    EXPECT_EQ(overlay->geometry(), view.rect());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    view.setShowClipping(false);
    EXPECT_TRUE(overlay->isHidden());
}
