/*
 * Checks the headings shown when the photo list is empty: one says whether any folder is open, and
 * the other names the flag filter or minimum star rating that hides every photo.
 */
#include "windowtexts/EmptyStateTexts.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace quorl;

TEST(EmptyStateTexts, FolderTitleSaysWhetherAFolderIsOpen)
{
    EXPECT_EQ(EmptyStateTexts::emptyFolderTitle(false), QStringLiteral("Open a folder to start"));
    EXPECT_EQ(EmptyStateTexts::emptyFolderTitle(true), QStringLiteral("This folder is empty"));
}

TEST(EmptyStateTexts, FilterTitleNamesWhatHidesThePhotos)
{
    // Each row carries its rule, which SCOPED_TRACE prints when that row fails. One loop can then
    // cover every case and still say which one broke.
    const struct {
        const char *rule;
        FlagFilter filter;
        int minRating;
        const char *expected;
    } rows[] = {
        {"picks", FlagFilter::picks, 0, "No picks in this folder"},
        {"unreviewed", FlagFilter::unreviewed, 0, "No unreviewed in this folder"},
        {"unflagged", FlagFilter::unflagged, 0, "No unflagged in this folder"},
        {"a flag filter wins over a minimum rating", FlagFilter::rejects, 2, "No rejects in this folder"},
        {"minimum rating 3", FlagFilter::all, 3, "No photos rated \u2605\u2605\u2605 & up"},
        {"minimum rating 1", FlagFilter::all, 1, "No photos rated \u2605 & up"},
        {"five stars stand alone", FlagFilter::all, 5, "No photos rated \u2605\u2605\u2605\u2605\u2605"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // The expected texts hold star characters written as UTF-8, so they are read with fromUtf8
        // to compare equal to the QString result.
        EXPECT_EQ(EmptyStateTexts::emptyFilterTitle(row.filter, row.minRating), QString::fromUtf8(row.expected));
    }
}
