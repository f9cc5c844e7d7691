/*
 * Checks the toolbar's text builders. These cover the Filter & Sort summary and tooltip, the
 * rating and filter menu rows with their counts, the folder title, subtitle and sidebar toggle,
 * and the shared sort and filter titles. Each builder takes its inputs as arguments, with no
 * browser involved, so most tests are tables of inputs and expected UTF-8 text traced by rule
 * name. Where numbers appear, the default locale is pinned to US English and restored at the end.
 */
#include "windowtexts/ToolbarTexts.h"

#include "TestSupport.h"
#include "browserstate/ChoiceTitles.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quorl;

TEST(ToolbarTexts, FilterSummaryNamesSortThenRatingThenFilter)
{
    // The summary is the sort title, then the stars with "& up" when the rating is between 1 and
    // 4, then the filter title unless it is all photos. Parts are joined with middle dots. The
    // reverse switch is not an input and never appears.
    const struct {
        const char *rule;
        PhotoSort sort;
        int minRating;
        FlagFilter filter;
        const char *summary;
        bool filtering;
    } rows[] = {
        {"unfiltered by name: the sort title alone", PhotoSort::name, 0, FlagFilter::all, "Name", false},
        {"the reverse switch is never named", PhotoSort::dateModified, 0, FlagFilter::all, "Date Modified", false},
        {"all three parts",
            PhotoSort::dateTaken,
            3,
            FlagFilter::picks,
            "Date Taken \u00b7 \u2605\u2605\u2605 & up \u00b7 Picks",
            true},
        {"five stars stand alone",
            PhotoSort::rating,
            5,
            FlagFilter::all,
            "Rating \u00b7 \u2605\u2605\u2605\u2605\u2605",
            true},
        {"one star and up", PhotoSort::name, 1, FlagFilter::all, "Name \u00b7 \u2605 & up", true},
        {"a filter without a rating", PhotoSort::name, 0, FlagFilter::unreviewed, "Name \u00b7 Unreviewed", true},
        {"rejects", PhotoSort::name, 0, FlagFilter::rejects, "Name \u00b7 Rejects", true},
        {"unflagged", PhotoSort::name, 0, FlagFilter::unflagged, "Name \u00b7 Unflagged", true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString summary = ToolbarTexts::filterSummary(row.sort, row.minRating, row.filter);
        EXPECT_EQ(summary, QString::fromUtf8(row.summary));
        // In these rows, isFiltering is true exactly when the minimum rating is above 0 or the
        // filter is something other than all photos. The sort plays no part.
        EXPECT_EQ(ToolbarTexts::isFiltering(row.filter, row.minRating), row.filtering);
        // The tooltip is "Filter & Sort — now: " followed by the summary, unchanged.
        EXPECT_EQ(ToolbarTexts::filterSortTooltip(summary),
            QStringLiteral("Filter & Sort \u2014 now: ") + QString::fromUtf8(row.summary));
    }
}

TEST(ToolbarTexts, MenuRowsCarryTheirCountsAfterTwoSpaces)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Each menu row is its title, two spaces, then the count in parentheses. Rating 0 reads Any
    // Rating, and rating 5 has no "& up" since nothing lies above it.
    const struct {
        const char *rule;
        QString title;
        const char *expected;
    } rows[] = {
        {"rating 0 is any rating", ToolbarTexts::ratingRowTitle(0, 12), "Any Rating  (12)"},
        {"rating 1", ToolbarTexts::ratingRowTitle(1, 7), "\u2605 & up  (7)"},
        {"rating 4", ToolbarTexts::ratingRowTitle(4, 0), "\u2605\u2605\u2605\u2605 & up  (0)"},
        {"rating 5 without & up", ToolbarTexts::ratingRowTitle(5, 1), "\u2605\u2605\u2605\u2605\u2605  (1)"},
        {"all photos", ToolbarTexts::filterRowTitle(FlagFilter::all, 2), "All Photos  (2)"},
        {"unreviewed", ToolbarTexts::filterRowTitle(FlagFilter::unreviewed, 1), "Unreviewed  (1)"},
        {"picks", ToolbarTexts::filterRowTitle(FlagFilter::picks, 1), "Picks  (1)"},
        {"unflagged", ToolbarTexts::filterRowTitle(FlagFilter::unflagged, 1), "Unflagged  (1)"},
        {"rejects", ToolbarTexts::filterRowTitle(FlagFilter::rejects, 0), "Rejects  (0)"},
        {"large counts in the locale's grouping",
            ToolbarTexts::filterRowTitle(FlagFilter::all, 12345),
            "All Photos  (12,345)"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(row.title, QString::fromUtf8(row.expected));
    }
    QLocale::setDefault(before);
}

TEST(ToolbarTexts, ChoiceTitles)
{
    QStringList sorts;
    for (PhotoSort sort : kAllPhotoSorts)
        sorts.append(sortTitle(sort));
    // The lists follow the order of kAllPhotoSorts and kAllFlagFilters, which is the order the
    // menus are built in.
    EXPECT_EQ(sorts, (QStringList{"Name", "Date Taken", "Date Modified", "Rating"}));
    QStringList filters;
    for (FlagFilter filter : kAllFlagFilters)
        filters.append(filterTitle(filter));
    EXPECT_EQ(filters, (QStringList{"All Photos", "Unreviewed", "Picks", "Unflagged", "Rejects"}));
    // A negative minimum also reads Any Rating, and zero stars give an empty string.
    EXPECT_EQ(minimumRatingText(-1), QStringLiteral("Any Rating"));
    EXPECT_EQ(ratingStars(0), QString());
    EXPECT_EQ(ratingStars(2), QStringLiteral("\u2605\u2605"));
}

// The subtitle joins the parent, the folder count and the photo count with middle dots. A part is
// dropped when the parent is empty or a count is zero. "photos" stays plural even for 1, while the
// folder count keeps "folders".
TEST(ToolbarTexts, SubtitleJoinsParentFoldersAndPhotos)
{
    const struct {
        const char *rule;
        const char *parent;
        int folders;
        int photos;
        const char *expected;
    } rows[] = {
        {"nothing at all: empty", "", 0, 0, ""},
        {"parent only", "Pictures", 0, 0, "Pictures"},
        {"three folders and one photo stay plural", "Pictures", 3, 1, "Pictures \u00b7 3 folders \u00b7 1 photos"},
        {"no parent for the root", "", 2, 5, "2 folders \u00b7 5 photos"},
        {"photos without folders", "u", 0, 40, "u \u00b7 40 photos"},
        {"thousands in the locale's grouping", "", 1'200, 10'000, "1,200 folders \u00b7 10,000 photos"},
    };

    // The locale is set here, after the rows are built, because the rows hold only raw inputs and
    // subtitle runs inside the loop.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(ToolbarTexts::subtitle(QString::fromUtf8(row.parent), row.folders, row.photos),
            QString::fromUtf8(row.expected));
    }
    QLocale::setDefault(before);
}

TEST(ToolbarTexts, FolderTitleAndSidebarToggle)
{
    // No folder gives the app's name, the root stays "/", and any other path gives its last
    // component.
    EXPECT_EQ(ToolbarTexts::folderTitle(QString()), QStringLiteral("Quorl"));
    EXPECT_EQ(ToolbarTexts::folderTitle(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(ToolbarTexts::folderTitle(QStringLiteral("/home/u/Pictures/2024")), QStringLiteral("2024"));
    EXPECT_EQ(ToolbarTexts::sidebarToggleTitle(true), QStringLiteral("Hide Sidebar"));
    EXPECT_EQ(ToolbarTexts::sidebarToggleTitle(false), QStringLiteral("Show Sidebar"));
    EXPECT_EQ(ToolbarTexts::sidebarToggleTooltip(true), QStringLiteral("Hide sidebar (S)"));
    EXPECT_EQ(ToolbarTexts::sidebarToggleTooltip(false), QStringLiteral("Show sidebar (S)"));
}
