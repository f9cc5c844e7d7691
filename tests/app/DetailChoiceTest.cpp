/*
 * Table tests for two choices made from counts and the view mode alone: which detail view is
 * shown, and whether the info panel is. Each row is named by the rule it checks, and the rows are
 * meant to be read top to bottom as the order in which the rules apply.
 */
#include "windowtexts/DetailChoice.h"

#include <gtest/gtest.h>

using namespace quorl;

// With nothing shown and no subfolders, the view is emptyFolder when there are no photos at all
// and emptyFilter when photos exist but the filter hides them all. Subfolders with nothing shown
// give the tiles in every mode. Compare needs two shown photos: with one it falls back to the
// loupe.
TEST(DetailChoice, FirstRuleThatHoldsChoosesTheView)
{
    const struct {
        const char *rule;
        int shown, subfolders, all;
        ViewMode mode;
        DetailView expected;
    } rows[] = {
        {"no folder open", 0, 0, 0, ViewMode::grid, DetailView::emptyFolder},
        {"an empty folder in the loupe", 0, 0, 0, ViewMode::loupe, DetailView::emptyFolder},
        {"everything filtered out, no subfolders", 0, 0, 5, ViewMode::grid, DetailView::emptyFilter},
        {"everything filtered out in compare", 0, 0, 5, ViewMode::compare, DetailView::emptyFilter},
        {"everything filtered out, with subfolders: their tiles", 0, 2, 5, ViewMode::grid, DetailView::grid},
        {"only subfolders, loupe mode: the tiles", 0, 3, 0, ViewMode::loupe, DetailView::grid},
        {"only subfolders, compare mode: the tiles", 0, 3, 0, ViewMode::compare, DetailView::grid},
        {"photos in the grid", 4, 0, 4, ViewMode::grid, DetailView::grid},
        {"photos in the loupe", 4, 1, 4, ViewMode::loupe, DetailView::loupe},
        {"compare with two photos", 2, 0, 2, ViewMode::compare, DetailView::compare},
        {"compare with one shown photo: the loupe", 1, 0, 6, ViewMode::compare, DetailView::loupe},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(chooseDetailView(row.shown, row.subfolders, row.all, row.mode), row.expected);
    }
}

// True only in the loupe, with the info switch on and a current photo; a single false input, or
// grid or compare mode, is enough to hide the panel.
TEST(DetailChoice, InfoPanelOnlyInTheLoupeWithAPhotoWhileSwitchedOn)
{
    const struct {
        const char *rule;
        ViewMode mode;
        bool showInfo, current, expected;
    } rows[] = {
        {"loupe, switched on, a photo", ViewMode::loupe, true, true, true},
        {"switched off", ViewMode::loupe, false, true, false},
        {"no current photo", ViewMode::loupe, true, false, false},
        {"grid", ViewMode::grid, true, true, false},
        {"compare", ViewMode::compare, true, true, false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(inspectorShown(row.mode, row.showInfo, row.current), row.expected);
    }
}
