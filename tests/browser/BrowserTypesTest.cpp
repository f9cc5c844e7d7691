/*
 * Checks the browser's value-type helpers with table-driven cases. It covers whether a flag filter
 * shows a photo with a given flag and rating, and how a path's extension marks it as a photo, RAW,
 * rendered or possibly transparent. It also checks that sort and filter names survive a trip
 * through their stored strings, and that thumbnails are sized against their grid cells. Each row
 * carries its own label for SCOPED_TRACE, so a failure names its case.
 */
#include "browserstate/BrowserTypes.h"

#include "TestSupport.h"
#include "platform/PhotoFiles.h"

#include <gtest/gtest.h>

using namespace quorl;

TEST(BrowserTypes, FilterMatches)
{
    // Unreviewed needs both no flag and a zero rating, so a pick at rating 0 and an unflagged
    // photo at rating 1 are both hidden; unflagged shows a rating-4 photo.
    const struct {
        const char *rule;
        FlagFilter filter;
        Flag flag;
        int rating;
        bool shown;
    } rows[] = {
        {"all shows everything", FlagFilter::all, Flag::reject, 5, true},
        {"unreviewed wants no flag", FlagFilter::unreviewed, Flag::pick, 0, false},
        {"unreviewed wants no rating", FlagFilter::unreviewed, Flag::none, 1, false},
        {"unreviewed shows the untouched", FlagFilter::unreviewed, Flag::none, 0, true},
        {"unflagged ignores the rating", FlagFilter::unflagged, Flag::none, 4, true},
        {"picks wants a pick", FlagFilter::picks, Flag::reject, 0, false},
        {"rejects shows rejects", FlagFilter::rejects, Flag::reject, 2, true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(matches(row.filter, row.flag, row.rating), row.shown);
    }
}

TEST(BrowserTypes, FileKinds)
{
    // Only the last extension of the file name counts, in any letter case: "a.tar.jxl" is a JXL,
    // while a dot in a folder name ("/p.jpg/noext") makes no photo, and "/p/.jpg" is taken as a
    // JPEG.
    const struct {
        const char *path;
        bool photo, raw, rendered, alpha;
    } rows[] = {
        {"/p/IMG_1.CR2", true, true, false, false},
        {"/p/IMG_1.JpEg", true, false, true, false},
        {"/p/a.png", true, false, false, true},
        {"/p/a.tar.jxl", true, false, false, true},
        {"/p/notes.txt", false, false, false, false},
        {"/p.jpg/noext", false, false, false, false},
        {"/p/.jpg", true, false, true, false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        // The rows are plain ASCII, so Latin-1 decoding gives the same text.
        const QString path = QString::fromLatin1(row.path);
        EXPECT_EQ(hasImageExtension(path), row.photo);
        EXPECT_EQ(PhotoKind::isRaw(path), row.raw);
        EXPECT_EQ(PhotoKind::isRendered(path), row.rendered);
        EXPECT_EQ(PhotoKind::mayHaveTransparency(path), row.alpha);
    }
}

// Every format the folder listing must show, RAW makers' formats included, in any letter case; a file of
// another kind next to them stays out.
TEST(BrowserTypes, EveryPhotoFormatIsListed)
{
    for (const char *extension : {"jpg",
             "jpeg",
             "png",
             "heic",
             "heif",
             "webp",
             "avif",
             "jxl",
             "gif",
             "tif",
             "tiff",
             "bmp",
             "psd",
             "dng",
             "cr2",
             "cr3",
             "nef",
             "arw",
             "raf",
             "orf",
             "rw2",
             "pef",
             "srw"}) {
        SCOPED_TRACE(extension);
        const QString name = QStringLiteral("/p/IMG.") + QString::fromLatin1(extension);
        EXPECT_TRUE(hasImageExtension(name));
        // toUpper changes the whole path, so "/P/IMG.CR2" must match as well as "/p/IMG.cr2".
        EXPECT_TRUE(hasImageExtension(name.toUpper()));
    }
    // Sidecars, movies and partial downloads share a photo's base name but must stay out, as must
    // a name with no extension.
    for (const char *other : {"/p/IMG.xmp", "/p/IMG.mov", "/p/IMG.thm", "/p/IMG.jpg.part", "/p/IMG"})
        EXPECT_FALSE(hasImageExtension(QString::fromLatin1(other))) << other;
}

// The names stored in the settings file: a renamed case would lose every user's stored sort order.
TEST(BrowserTypes, StoredNamesStayAsWritten)
{
    // Each sort case is checked against its literal stored name in both directions.
    const struct {
        PhotoSort sort;
        const char *stored;
    } sorts[] = {
        {PhotoSort::name, "name"},
        {PhotoSort::dateTaken, "dateTaken"},
        {PhotoSort::dateModified, "dateModified"},
        {PhotoSort::rating, "rating"},
    };

    for (const auto &row : sorts) {
        SCOPED_TRACE(row.stored);
        EXPECT_EQ(toString(row.sort), QString::fromLatin1(row.stored));
        EXPECT_EQ(photoSortFromString(QString::fromLatin1(row.stored)), row.sort);
    }
    // Filters are checked only by round trip, so their stored spelling is not pinned here.
    for (FlagFilter filter : kAllFlagFilters)
        EXPECT_EQ(flagFilterFromString(toString(filter)), filter);
    // Case is not folded when reading names back, and an empty string maps to no sort.
    EXPECT_EQ(photoSortFromString(QStringLiteral("Name")), std::nullopt) << "stored names are case-sensitive";
    EXPECT_EQ(photoSortFromString(QString()), std::nullopt);
}

// A thumbnail is decoded large enough for its cell on a display of twice the density, at every size.
TEST(BrowserTypes, ThumbnailsAreSharpInTheirCells)
{
    for (ThumbSize size : {ThumbSize::small, ThumbSize::medium, ThumbSize::large}) {
        SCOPED_TRACE(int(size));
        // For example, a cell 150 pixels wide needs a thumbnail of at least 300 pixels.
        EXPECT_GE(thumbnailPixels(size), 2 * cellWidth(size));
    }
    // Cell widths must grow strictly from small to large.
    EXPECT_LT(cellWidth(ThumbSize::small), cellWidth(ThumbSize::medium));
    EXPECT_LT(cellWidth(ThumbSize::medium), cellWidth(ThumbSize::large));
}
