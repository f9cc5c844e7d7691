/*
 * Tests the review progress meter: the bar's fill and percent from done and total photos, and its
 * texts. It also checks when reaching all reviewed is announced, the Watch that remembers the last
 * progress between updates, and the switch stored in Defaults.
 */
#include "browserstate/ReviewMeter.h"

#include "TestSupport.h"
#include "platform/Defaults.h"

#include <QJsonValue>

#include <gtest/gtest.h>

using namespace quorl;
using ReviewMeter::Progress;

TEST(ReviewMeter, NumbersTextsAndBar)
{
    // The track is 110 wide: 10 of 40 fill 110 × 0.25 = 27.5, and 29 of 100 fill 31.9. A nonzero
    // count fills at least 4, since 1 of 300 would give about 0.37. The percent is floored, so 2
    // of 3 give 66.
    const struct {
        const char *rule;
        int done, total;
        double fill;
        const char *percent;
    } rows[] = {
        {"10 of 40: a quarter of the track", 10, 40, 27.5, "25 %"},
        {"1 of 300: the fill keeps 4 points, the percent rounds down", 1, 300, 4.0, "0 %"},
        {"nothing done: no fill", 0, 40, 0.0, "0 %"},
        {"29 of 100 is 29, not 28", 29, 100, 31.9, "29 %"},
        {"two thirds round down", 2, 3, 110.0 * 2 / 3, "66 %"},
        {"all done: the whole track", 40, 40, 110.0, "100 %"},
        {"no photos: no fill, no division", 0, 0, 0.0, "0 %"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, as 110 × 2 / 3 is no exact
        // double.
        EXPECT_DOUBLE_EQ(ReviewMeter::fillWidth(row.done, row.total), row.fill);
        // 29 / 100 as a double times 100 is just under 29, so a percent floored from that product
        // would read 28.
        EXPECT_EQ(ReviewMeter::percentText(row.done, row.total), QString::fromUtf8(row.percent));
    }
    EXPECT_EQ(ReviewMeter::countText(10, 40), QStringLiteral("10 of 40 reviewed"));
    EXPECT_EQ(ReviewMeter::allReviewedText(40), QStringLiteral("All 40 reviewed"));
    EXPECT_EQ(ReviewMeter::announcement(40), QStringLiteral("All 40 photos reviewed \u2713"));
}

TEST(ReviewMeter, AnnouncesOnlyTheTransitionWithinOneFolder)
{
    const QString a = QStringLiteral("/p/a");
    const QString b = QStringLiteral("/p/b");

    // Across the rows an announcement needs the same folder on both sides, fewer than total
    // before, exactly total after, and at least two photos.
    const struct {
        const char *rule;
        Progress before, after;
        int total;
        bool announce;
    } rows[] = {
        {"the last photo of 40 reviewed", {a, 39}, {a, 40}, 40, true},
        {"several at once reaching the total", {a, 10}, {a, 40}, 40, true},
        {"a folder change never announces", {a, 39}, {b, 40}, 40, false},
        {"opening a folder from none never announces", {QString(), 0}, {a, 40}, 40, false},
        {"a single photo never announces", {a, 0}, {a, 1}, 1, false},
        {"two photos do", {a, 1}, {a, 2}, 2, true},
        {"still short of the total", {a, 38}, {a, 39}, 40, false},
        {"clearing a flag from all", {a, 40}, {a, 39}, 40, false},
        {"already all before", {a, 40}, {a, 40}, 40, false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(ReviewMeter::shouldAnnounce(row.before, row.after, row.total), row.announce);
    }
}

TEST(ReviewMeter, WatchForgetsWhileHiddenAndJudgesEachChange)
{
    const QString a = QStringLiteral("/p/a");
    const QString b = QStringLiteral("/p/b");
    // The watch keeps the last progress it was given. The first update, and the first after a
    // nullopt, have nothing to compare with and never announce, even when the folder is fully
    // reviewed.
    ReviewMeter::Watch watch;

    const struct {
        const char *step;
        std::optional<Progress> now;
        int total;
        bool announce;
    } steps[] = {
        {"first look at a fully reviewed folder", Progress{a, 3}, 3, false},
        {"one flag cleared", Progress{a, 2}, 3, false},
        {"flagged again: announced again", Progress{a, 3}, 3, true},
        {"the same value again", Progress{a, 3}, 3, false},
        {"another, fully reviewed folder", Progress{b, 5}, 5, false},
        {"meter hidden", std::nullopt, 5, false},
        {"back in folder a, still short", Progress{a, 2}, 3, false},
        {"meter hidden again", std::nullopt, 3, false},
        {"shown again after the last photo was reviewed while hidden", Progress{a, 3}, 3, false},
    };

    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        EXPECT_EQ(watch.update(step.now, step.total), step.announce);
    }
}

TEST(ReviewMeter, SwitchReadsTrueUnlessFalseIsStored)
{
    test::TempDir dir;
    Defaults defaults(dir.file(QStringLiteral("settings.json")));
    // Only a stored JSON false hides the meter: no entry and a string such as "no" both read as
    // shown.
    EXPECT_TRUE(ReviewMeter::isShown(defaults));
    defaults.setString(QStringLiteral("showReviewProgress"), QStringLiteral("no"));
    EXPECT_TRUE(ReviewMeter::isShown(defaults));
    ReviewMeter::setShown(defaults, false);
    EXPECT_FALSE(ReviewMeter::isShown(defaults));
    EXPECT_EQ(defaults.object(QStringLiteral("showReviewProgress")), QJsonValue(false));
    ReviewMeter::setShown(defaults, true);
    EXPECT_TRUE(ReviewMeter::isShown(defaults));
}
