/*
 * Tests the clipping mask, which turns a decoded photo into a same-sized RGBA overlay that paints
 * highlight pixels red and shadow pixels blue, or reports that nothing clips. The fixture wires a
 * ClippingMask to a decoder that counts its calls and checks the requested size, so the tests can
 * prove when decoding is skipped. Asynchronous requests go through make(), which turns the event
 * loop until the future finishes. The static mask() is tested directly on in-memory images.
 */
#include "viewer/ClippingMask.h"

#include "TestSupport.h"
#include "platform/Lanes.h"
#include "viewer/ImageLoader.h"

#include <QColorSpace>
#include <QFuture>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// The real decoder, counted.
class ClippingMasks : public ::testing::Test
{
protected:
    // Waits for the work queued on the interactive lane, so no decode is still running while the
    // fixture's members are destroyed.
    ~ClippingMasks() override { lanes.queue(Lane::interactive).waitForDone(); }

    Lanes lanes;

    // Every decode must ask for ClippingMask::kPixels; any other size fails the test from inside
    // the lambda.
    ClippingMask masks{lanes, [this](const QString &path, int maxPixel) {
                           ++decodes;
                           EXPECT_EQ(maxPixel, ClippingMask::kPixels);
                           return ImageLoader::decode(path, maxPixel, {});
                       }};
    std::atomic<int> decodes{0};
    test::TempDir dir;

    std::optional<QImage> make(const QString &path, int revision)
    {
        QFuture<ImageResult> future = masks.make(path, revision);
        // qWaitFor keeps the event loop turning for up to 10 seconds; on a timeout the expectation
        // fails, and result() below still waits for the future.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return future.isFinished();
            },
            10000));
        return future.result();
    }

    static QList<int> bytesAt(const QImage &image, int x)
    {
        // Reads the four bytes of pixel x in row 0; in the RGBA8888 formats they lie in memory as
        // red, green, blue, alpha.
        const uchar *p = image.constScanLine(0) + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
};

} // namespace

TEST_F(ClippingMasks, HighlightsAndShadowsOfASixPixelPhoto)
{
    QImage picture(6, 1, QImage::Format_RGBA8888);
    picture.setColorSpace(QColorSpace(QColorSpace::SRgb));
    const QColor pixels[] = {QColor(255, 0, 0),
        QColor(1, 1, 1),
        QColor(1, 1, 2),
        QColor(128, 128, 128),
        QColor(0, 0, 255),
        QColor(255, 255, 255, 128)};
    for (int x = 0; x < 6; ++x)
        picture.setPixelColor(x, 0, pixels[x]);
    const QString path = dir.file(QStringLiteral("six.png"));
    ASSERT_TRUE(picture.save(path));

    const std::optional<QImage> mask = make(path, 0);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->size(), QSize(6, 1));
    EXPECT_EQ(mask->format(), QImage::Format_RGBA8888_Premultiplied);
    // The mask is premultiplied, so a marked pixel at alpha 230 stores its colour scaled by
    // 230/255, and an unmarked pixel is four zero bytes.
    const QList<int> highlight{230, 53, 43, 230}, shadow{42, 111, 230, 230}, clear{0, 0, 0, 0};

    // Row x describes pixel x of the photo: a channel at 255 marks a highlight, and a shadow needs
    // every channel at 1 or below, so the single 2 in (1, 1, 2) rules it out.
    const struct {
        const char *rule;
        QList<int> bytes;
    } rows[] = {
        {"pure red is a highlight", highlight},
        {"(1, 1, 1) is a shadow", shadow},
        {"(1, 1, 2) is neither", clear},
        {"mid-grey is neither", clear},
        {"pure blue is a highlight, not a shadow", highlight},
        {"a pixel not fully opaque is never marked", clear},
    };

    for (int x = 0; x < 6; ++x) {
        SCOPED_TRACE(rows[x].rule);
        EXPECT_EQ(bytesAt(*mask, x), rows[x].bytes);
    }
}

TEST_F(ClippingMasks, FindingsAreKeptPerRevisionAndFailuresAreTriedAgain)
{
    const QString plain = dir.file(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(test::writeImage(plain, 32, 24, QColor(120, 130, 140)));
    // A photo where nothing clips gives no mask but is still cached as a null QImage, so a repeat
    // request for the same revision does not decode.
    EXPECT_FALSE(make(plain, 0)) << "nothing clips";
    EXPECT_EQ(decodes, 1);
    ASSERT_TRUE(masks.cached(plain, 0));
    EXPECT_TRUE(masks.cached(plain, 0)->isNull()) << "the finding that nothing clips is kept";
    EXPECT_FALSE(make(plain, 0));
    EXPECT_EQ(decodes, 1) << "the second request does not decode again";
    make(plain, 1);
    EXPECT_EQ(decodes, 2) << "a new revision is analysed anew";

    const QString broken = dir.file(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(test::writeBytes(broken, "not a picture"));
    // A failed decode also returns no mask, but it caches nothing: it counts as decode 3, and the
    // retry below as decode 4.
    EXPECT_FALSE(make(broken, 0));
    EXPECT_FALSE(masks.cached(broken, 0)) << "a failed decode keeps nothing";
    make(broken, 0);
    EXPECT_EQ(decodes, 4) << "and the next request decodes again";
}

TEST_F(ClippingMasks, AnEmptyOrUnclippedImageHasNoMask)
{
    EXPECT_FALSE(ClippingMask::mask(QImage()));
    QImage grey(4, 4, QImage::Format_RGB32);
    grey.fill(QColor(2, 2, 2));
    EXPECT_FALSE(ClippingMask::mask(grey)) << "2 is no shadow";
    grey.fill(QColor(253, 253, 253));
    EXPECT_FALSE(ClippingMask::mask(grey)) << "253 is no highlight";
    // A single channel at 254 is enough for a highlight, so the threshold lies between 253 and
    // 254.
    grey.setPixelColor(3, 3, QColor(254, 0, 0));
    ASSERT_TRUE(ClippingMask::mask(grey));
    // Row 3 is cut out so that bytesAt, which only reads row 0, sees the changed pixel at x = 3.
    EXPECT_EQ(bytesAt(ClippingMask::mask(grey)->copy(0, 3, 4, 1), 3), (QList<int>{230, 53, 43, 230}));
}
