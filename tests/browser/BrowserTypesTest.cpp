#include "browser/BrowserTypes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace quorl;

TEST(BrowserTypes, FilterMatches)
{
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
        const QString path = QString::fromLatin1(row.path);
        EXPECT_EQ(hasImageExtension(path), row.photo);
        EXPECT_EQ(PhotoKind::isRaw(path), row.raw);
        EXPECT_EQ(PhotoKind::isRendered(path), row.rendered);
        EXPECT_EQ(PhotoKind::mayHaveTransparency(path), row.alpha);
    }
    EXPECT_EQ(imageExtensions().size(), 23);
}

TEST(BrowserTypes, RawValuesRoundTrip)
{
    for (PhotoSort sort : kAllPhotoSorts)
        EXPECT_EQ(photoSortFromString(toString(sort)), sort);
    for (FlagFilter filter : kAllFlagFilters)
        EXPECT_EQ(flagFilterFromString(toString(filter)), filter);
    EXPECT_EQ(photoSortFromString(QStringLiteral("Name")), std::nullopt);
    EXPECT_EQ(cellWidth(ThumbSize::large), 236);
    EXPECT_EQ(thumbnailPixels(ThumbSize::small), 256);
}
