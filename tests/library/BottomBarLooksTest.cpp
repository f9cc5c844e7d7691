/*
 * Checks the pure look functions of the bottom bar controls. Each table row pairs what a look
 * function returns for one state with the symbol, accent, tooltip, enabled flag and opacity that
 * state must produce. The key hints are read from the command set once, so the expected tooltips
 * hold only while those commands keep the shortcuts written into them.
 */
#include "library/BottomBarLooks.h"

#include "TestSupport.h"
#include "commands/KeyHints.h"

#include <gtest/gtest.h>

using namespace quorl;
using BottomBarLooks::Look;

namespace
{

// The keys of the controls' commands, as their tooltips name them.
const QString favoriteKey = CommandSet::keyHint(CommandId::toggleFavorite);
const QString infoKey = CommandSet::keyHint(CommandId::toggleInfo);
const QString fullScreenKey = CommandSet::keyHint(CommandId::windowFullScreen);
const QString reviewKey = CommandSet::keyHint(CommandId::toggleReviewProgress);

} // namespace

TEST(BottomBarLooks, StarInfoAndFullScreen)
{
    // Each row carries its rule, so SCOPED_TRACE reports which case failed. The expected Look is
    // built in member order: symbol, accent, tooltip, enabled, opacity. Only the offer to add a
    // favourite carries the key hint; the remove tooltip and the no-folder tooltip do not.
    const struct {
        const char *rule;
        Look look;
        Look expected;
    } rows[] = {
        {"no folder: an outline star that does not react",
            BottomBarLooks::star(false, false, favoriteKey),
            {"star", false, "Open a folder first", false, 1.0}},
        {"a favourite: the filled accent star",
            BottomBarLooks::star(true, true, favoriteKey),
            {"star.fill", true, "Remove this folder from Favorites", true, 1.0}},
        {"not a favourite: the outline offers to add",
            BottomBarLooks::star(true, false, favoriteKey),
            {"star", false, "Add this folder to Favorites (Ctrl+Meta+T)", true, 1.0}},
        {"loupe with the info panel on: filled accent",
            BottomBarLooks::info(ViewMode::loupe, true, infoKey),
            {"info.circle.fill", true, "Show or hide info (I)", true, 1.0}},
        {"loupe with the info panel off: outline",
            BottomBarLooks::info(ViewMode::loupe, false, infoKey),
            {"info.circle", false, "Show or hide info (I)", true, 1.0}},
        {"grid: dimmed and inert, whatever the switch",
            BottomBarLooks::info(ViewMode::grid, true, infoKey),
            {"info.circle", false, "Info (Loupe view)", false, 0.35}},
        {"compare: dimmed and inert",
            BottomBarLooks::info(ViewMode::compare, false, infoKey),
            {"info.circle", false, "Info (Loupe view)", false, 0.35}},
        {"full screen always reacts",
            BottomBarLooks::fullScreen(fullScreenKey),
            {"arrow.up.left.and.arrow.down.right", false, "Full screen window (F11)", true, 1.0}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(row.look.symbol, row.expected.symbol);
        EXPECT_EQ(row.look.accent, row.expected.accent);
        EXPECT_EQ(row.look.tooltip, row.expected.tooltip);
        EXPECT_EQ(row.look.enabled, row.expected.enabled);
        // EXPECT_DOUBLE_EQ compares opacity within a few units of rounding, so 0.35 need not match
        // bit for bit.
        EXPECT_DOUBLE_EQ(row.look.opacity, row.expected.opacity);
    }
}

TEST(BottomBarLooks, SizeSwitchAndReviewToggle)
{
    // The size switch is live only in grid. Loupe and compare dim it to 0.35 and add "(Grid view)"
    // to its tooltip, and that tooltip doubles as the trace label.
    const struct {
        ViewMode mode;
        bool enabled;
        double opacity;
        const char *tooltip;
    } rows[] = {
        {ViewMode::grid, true, 1.0, "Thumbnail size"},
        {ViewMode::loupe, false, 0.35, "Thumbnail size (Grid view)"},
        {ViewMode::compare, false, 0.35, "Thumbnail size (Grid view)"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.tooltip);
        EXPECT_EQ(BottomBarLooks::sizeSwitchEnabled(row.mode), row.enabled);
        EXPECT_DOUBLE_EQ(BottomBarLooks::sizeSwitchOpacity(row.mode), row.opacity);
        EXPECT_EQ(BottomBarLooks::sizeSwitchTooltip(row.mode), QString::fromLatin1(row.tooltip));
    }
    // Collects one tooltip per size in the order of kAllThumbSizes, so the test also pins that
    // order as small, medium, large.
    QStringList tooltips;
    for (ThumbSize size : kAllThumbSizes)
        tooltips.append(BottomBarLooks::thumbSizeTooltip(size));
    EXPECT_EQ(tooltips, (QStringList{"Small thumbnails", "Medium thumbnails", "Large thumbnails"}));
    // The review toggle's tooltip flips between hide and show with the switch state, and the key
    // hint is appended the same way in both.
    EXPECT_EQ(
        BottomBarLooks::reviewToggleTooltip(true, reviewKey), QStringLiteral("Hide review progress (Ctrl+Alt+P)"));
    EXPECT_EQ(
        BottomBarLooks::reviewToggleTooltip(false, reviewKey), QStringLiteral("Show review progress (Ctrl+Alt+P)"));
}
