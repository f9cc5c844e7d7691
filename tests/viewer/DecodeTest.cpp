/*
 * Tests ImageLoader::decode and its neighbours on generated JPEG, PNG and DNG files whose stored
 * top-left corner is marked, so each result can be checked for its size and for where that corner
 * ended up. The cases cover EXIF orientations 1–8 and values out of range, shrinking to a maximum
 * longer side without enlarging, and when a sidecar orientation written through RatingStore
 * overrides the file's own. They also cover RAW thumbnails from the embedded preview, the output
 * pixel formats, and Orientation::apply and corrected. Most tests are tables run row by row, with
 * SCOPED_TRACE naming the failing row.
 */
#include "TestSupport.h"
#include "ViewerFixtures.h"
#include "metadata/RatingStore.h"
#include "platform/ImageSource.h"
#include "viewer/ImageLoader.h"
#include "viewer/Orientation.h"

#include <gtest/gtest.h>

using namespace quorl;
using test::Corner;

namespace quorl::test
{
// Lets gtest print a Corner by name in failure messages instead of as raw bytes.
inline void PrintTo(Corner corner, std::ostream *os)
{
    *os << toString(corner);
}
} // namespace quorl::test

TEST(Decode, ExifOrientationTurnsTheStoredCorner)
{
    // Where the stored top-left corner of a 60×40 picture appears for each EXIF orientation.
    const struct {
        int orientation;
        QSize size;
        Corner corner;
    } rows[] = {
        {1, {60, 40}, Corner::topLeft},
        {2, {60, 40}, Corner::topRight}, // mirrored left to right
        {3, {60, 40}, Corner::bottomRight}, // turned by 180°
        {4, {60, 40}, Corner::bottomLeft}, // mirrored top to bottom
        {5, {40, 60}, Corner::topLeft}, // mirrored along the main diagonal
        {6, {40, 60}, Corner::topRight}, // a quarter turn clockwise
        {7, {40, 60}, Corner::bottomRight}, // mirrored along the other diagonal
        {8, {40, 60}, Corner::bottomLeft}, // a quarter turn counter-clockwise
        {0, {60, 40}, Corner::topLeft}, // out of range: as stored
        {9, {60, 40}, Corner::topLeft},
    };

    // Orientations 5 to 8 swap width and height, so the 60×40 file decodes as 40×60.
    test::TempDir dir;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.orientation);
        const QString path = dir.file(QStringLiteral("o%1.jpg").arg(row.orientation));
        ASSERT_TRUE(test::writeMarkedJpeg(path, 60, 40, row.orientation));
        // 3200 is larger than the 60×40 picture, so only the orientation changes the result, not
        // any scaling.
        const auto image = ImageLoader::decode(path, 3200);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), row.size);
        EXPECT_EQ(test::markedCorner(*image), row.corner);
    }
}

TEST(Decode, NeverEnlargesAndShrinksToTheLongerSide)
{
    test::TempDir dir;
    const QString turned = dir.file(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(turned, 60, 40, 6));
    const QString wide = dir.file(QStringLiteral("wide.png"));
    ASSERT_TRUE(test::markedPicture(600, 400).save(wide));

    // Sizes keep the aspect ratio and are rounded: the 600×400 photo at 160 gives 160 ×
    // 400·160/600 = 106.67, stored as 107. The turned 60×40 photo is 40×60 upright, so a limit of
    // 30 applies to its height and gives 20×30.
    const struct {
        const char *rule;
        QString path;
        int maxPixel;
        QSize size;
    } rows[] = {
        {"a 16384 request of a small photo returns its own size", turned, 16384, {40, 60}},
        {"the size of the photo itself", turned, 60, {40, 60}},
        {"the longer side after turning is the limit", turned, 30, {20, 30}},
        {"shrunk to the longer side", wide, 300, {300, 200}},
        {"a 160 thumbnail", wide, 160, {160, 107}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const auto image = ImageLoader::decode(row.path, row.maxPixel);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), row.size);
    }
}

TEST(Decode, SidecarOrientationOverridesOnlyWhereItMay)
{
    test::TempDir dir;
    // A rendered file that carries its own turn keeps it: the sidecar's 3 is ignored.
    const QString turnedJpeg = dir.file(QStringLiteral("turned.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(turnedJpeg, 60, 40, 6));
    ASSERT_TRUE(RatingStore::writeOrientation(3, turnedJpeg));
    // A rendered file stored upright takes the sidecar's orientation.
    const QString uprightJpeg = dir.file(QStringLiteral("upright.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(uprightJpeg, 60, 40, 1));
    ASSERT_TRUE(RatingStore::writeOrientation(8, uprightJpeg));
    // A RAW file always follows its sidecar: the file says 6, the sidecar 8.
    const QString dng = dir.file(QStringLiteral("raw.dng"));
    ASSERT_TRUE(test::writeMarkedDng(dng, 120, 80, 6));
    const QString plainDng = dir.file(QStringLiteral("plain.dng"));
    ASSERT_TRUE(test::writeMarkedDng(plainDng, 120, 80, 6));
    ASSERT_TRUE(RatingStore::writeOrientation(8, dng));

    // The JPEG rows show that the sidecar is read only when the file's own orientation is 1. The
    // DNG rows show a RAW file taking the sidecar's turn over its own, and falling back to its own
    // 6 when no sidecar exists.
    const struct {
        const char *rule;
        QString path;
        QSize size;
        Corner corner;
    } rows[] = {
        {"JPEG with orientation 6 and sidecar 3 stays turned by its own 6", turnedJpeg, {40, 60}, Corner::topRight},
        {"JPEG with orientation 1 turns by its sidecar's 8", uprightJpeg, {40, 60}, Corner::bottomLeft},
        {"DNG with orientation 6 turns by its sidecar's 8", dng, {80, 120}, Corner::bottomLeft},
        {"DNG without a sidecar turns by its own 6", plainDng, {80, 120}, Corner::topRight},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const auto image = ImageLoader::decode(row.path, 16384);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), row.size);
        EXPECT_EQ(test::markedCorner(*image), row.corner);
    }
    // The thumbnail path of a sidecar override may use the embedded preview; it turns the same way.
    const auto thumb = ImageLoader::sidecarOrientedThumbnail(dng, 60);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), QSize(40, 60));
    EXPECT_EQ(test::markedCorner(*thumb), Corner::bottomLeft);
    // Without an overriding sidecar there is no sidecar thumbnail.
    EXPECT_FALSE(ImageLoader::sidecarOrientedThumbnail(plainDng, 60));
    EXPECT_FALSE(ImageLoader::sidecarOrientedThumbnail(turnedJpeg, 60));
}

TEST(Decode, RawThumbnailComesFromTheEmbeddedPreview)
{
    test::TempDir dir;
    const QString dng = dir.file(QStringLiteral("raw.dng"));
    ASSERT_TRUE(test::writeMarkedDng(dng, 120, 80, 8));
    // Opened with the RAW flag set: isRaw reports true, and pixelSize is the stored 120×80, before
    // orientation 8 is applied.
    auto source = ImageSource::open(dng, true);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->isRaw());
    EXPECT_EQ(source->pixelSize(), QSize(120, 80));
    EXPECT_EQ(source->orientation(), 8);
    // Orientation 8 is applied here, so the 60-pixel preview is 40×60 with the marked corner at
    // the bottom left.
    const auto preview = source->thumbnail({.maxPixel = 60, .allowEmbedded = true, .applyOrientation = true});
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), QSize(40, 60));
    EXPECT_EQ(test::markedCorner(*preview), Corner::bottomLeft);
    // A preview smaller than the request does not serve: the RAW data is developed instead.
    auto again = ImageSource::open(dng, true);
    // Developed at 100 without orientation, 120×80 becomes 100 × 80·100/120 = 66.67, rounded to
    // 67, and the corner stays at the top left.
    const auto developed = again->thumbnail({.maxPixel = 100, .allowEmbedded = true, .applyOrientation = false});
    ASSERT_TRUE(developed);
    EXPECT_EQ(developed->size(), QSize(100, 67));
    EXPECT_EQ(test::markedCorner(*developed), Corner::topLeft);
}

TEST(Decode, OutputIsEightBitSrgbWithAlphaOnlyWhenPresent)
{
    test::TempDir dir;
    QImage rgba(32, 16, QImage::Format_ARGB32);
    rgba.fill(QColor(10, 200, 30, 100));
    const QString transparent = dir.file(QStringLiteral("alpha.png"));
    ASSERT_TRUE(rgba.save(transparent));
    const QString grey = dir.file(QStringLiteral("grey.png"));
    QImage greyImage(32, 16, QImage::Format_Grayscale16);
    greyImage.fill(QColor(200, 200, 200));
    ASSERT_TRUE(greyImage.save(grey));

    // A PNG with alpha comes back premultiplied. pixelColor gives the colour back unpremultiplied,
    // so green is compared with its stored 200 and alpha with 100, each within a rounding
    // tolerance.
    const auto withAlpha = ImageLoader::decode(transparent, 64);
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(withAlpha->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_NEAR(qAlpha(withAlpha->pixel(5, 5)), 100, 1);
    EXPECT_NEAR(withAlpha->pixelColor(5, 5).green(), 200, 2);

    // A 16-bit grey PNG has no alpha, so it comes back as 8-bit RGB32 with equal channels.
    const auto greyDecoded = ImageLoader::decode(grey, 64);
    ASSERT_TRUE(greyDecoded);
    EXPECT_EQ(greyDecoded->format(), QImage::Format_RGB32);
    const QColor c = greyDecoded->pixelColor(3, 3);
    EXPECT_NEAR(c.red(), 200, 2);
    EXPECT_EQ(c.red(), c.blue());
}

TEST(Orientation, ApplyAndCorrectKeepWhatNeedsNoTurn)
{
    const QImage image = test::markedPicture(60, 40);
    // Orientation 1 and values outside 2…8 give back the very image.
    for (int orientation : {1, 0, 9, -3}) {
        const auto same = Orientation::apply(orientation, image);
        ASSERT_TRUE(same);
        EXPECT_EQ(same->cacheKey(), image.cacheKey());
    }

    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("o6.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(path, 60, 40, 6));
    auto source = ImageSource::open(path, false);
    ASSERT_TRUE(source);
    // Orientation::value reads the 6 written into the JPEG through its ImageSource.
    EXPECT_EQ(Orientation::value(*source), 6);

    // corrected judges by the thumbnail's shape. With orientation 6, a landscape file should give
    // a portrait picture, so a landscape thumbnail is turned and a portrait one is taken as
    // already turned. A square thumbnail cannot tell either way and stays as it is.
    const struct {
        const char *rule;
        QImage thumbnail;
        QSize expected;
    } rows[] = {
        {"a landscape file that gave a landscape thumbnail is turned", test::markedPicture(30, 20), {20, 30}},
        {"a portrait thumbnail of a landscape file was turned already", test::markedPicture(20, 30), {20, 30}},
        {"a square thumbnail is never turned", test::markedPicture(20, 20), {20, 20}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(Orientation::corrected(row.thumbnail, *source).size(), row.expected);
    }
}

TEST(Decode, SmallJpegThumbnailsAreSizedTurnedAndColouredLikeEveryOther)
{
    test::TempDir dir;
    const QString large = dir.file(QStringLiteral("large.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(large, 1200, 800, std::nullopt));
    const QString tall = dir.file(QStringLiteral("tall.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(tall, 1200, 800, 6));
    const QString mirrored = dir.file(QStringLiteral("mirrored.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(mirrored, 900, 600, 2));
    const QString small = dir.file(QStringLiteral("small.jpg"));
    ASSERT_TRUE(test::writeMarkedJpeg(small, 60, 40, 8));

    // Worked sizes: 1200×800 at 256 gives 256 × 170.67 → 171, at 512 gives 341.33 → 341, and at
    // 160 gives 106.67 → 107. The turned photo is 800×1200 upright, so 384 limits its height, and
    // its width is 800·384/1200 = 256.
    const struct {
        const char *rule;
        QString path;
        int maxPixel;
        QSize size;
        Corner corner;
    } rows[] = {
        {"a grid thumbnail of a landscape photo", large, 256, {256, 171}, Corner::topLeft},
        {"the largest grid size", large, 512, {512, 341}, Corner::topLeft},
        {"a filmstrip thumbnail", large, 160, {160, 107}, Corner::topLeft},
        {"turned a quarter clockwise", tall, 384, {256, 384}, Corner::topRight},
        {"mirrored left to right", mirrored, 256, {256, 171}, Corner::topRight},
        {"a photo smaller than the size is not enlarged", small, 512, {40, 60}, Corner::bottomLeft},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const auto image = ImageLoader::decode(row.path, row.maxPixel);
        ASSERT_TRUE(image);
        // Every one of these opaque JPEGs must come out as RGB32, whatever its size or
        // orientation.
        EXPECT_EQ(image->format(), QImage::Format_RGB32);
        EXPECT_EQ(image->size(), row.size);
        EXPECT_EQ(test::markedCorner(*image), row.corner);
    }

    // One channel stored, three shown, of the same grey.
    QImage greyImage(800, 600, QImage::Format_Grayscale8);
    greyImage.fill(QColor(90, 90, 90));
    const QString grey = dir.file(QStringLiteral("grey.jpg"));
    ASSERT_TRUE(greyImage.save(grey, "JPEG", 95));
    const auto greyDecoded = ImageLoader::decode(grey, 256);
    ASSERT_TRUE(greyDecoded);
    EXPECT_EQ(greyDecoded->size(), QSize(256, 192));
    const QColor c = greyDecoded->pixelColor(100, 100);
    EXPECT_NEAR(c.red(), 90, 2);
    EXPECT_EQ(c.red(), c.green());
    EXPECT_EQ(c.red(), c.blue());
}
