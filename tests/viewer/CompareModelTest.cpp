/*
 * Tests the compare view's model on a folder of four photos A–D. It covers how the arrow keys step
 * the candidate or promote it to current, which photo the culling keys act on, and how a
 * filtered-out candidate behaves. Every case first goes through start(), which puts the browser
 * into a known compare state with zoom at 3, so a reset to 1 can be seen. Table rows each call
 * start() again, so no row depends on the state the row before it left behind.
 */
#include "browser/BrowserFixture.h"
#include "browserstate/CompareState.h"
#include "browserstate/ZoomState.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "platform/PhotoFiles.h"
#include "viewer/Comparison.h"

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// Photos A, B, C, D in the compare view.
class CompareModel : public test::BrowserFixture
{
protected:
    void SetUp() override
    {
        for (const char *name : {"A.jpg", "B.jpg", "C.jpg", "D.jpg"})
            add(QString::fromLatin1(name));
        context().loader().load(dir.path());
    }

    QString photo(const QString &name) { return dir.file(name + QStringLiteral(".jpg")); }

    // Maps a path back to its bare name for readable assertions; an empty path, meaning no current
    // photo or no candidate, stays empty.
    QString name(const QString &path) { return path.isEmpty() ? QString() : PhotoName(path).base(); }

    // Current photo and candidate by name, the compare view open with the left pane active.
    void start(const QString &current, const QString &candidate)
    {
        // The current photo is selected in loupe before compare is toggled on. The candidate and
        // pane are then set directly, and zoom 3 differs from the reset value 1.
        browser().setMode(ViewMode::loupe);
        context().navigation().selectOnly(int(browser().photos().indexOf(photo(current))));
        context().comparison().toggleCompare();
        browser().compare().setCandidateURL(photo(candidate));
        browser().compare().setActiveComparePane(ComparePane::left);
        browser().zoomState().setZoom(3);
    }
};

} // namespace

TEST_F(CompareModel, ArrowsStepTheCandidateAndTheUpArrowLetsItWin)
{
    // Each row names the current photo and the candidate, presses one arrow and gives the expected
    // new pair. zoomReset holds exactly in the rows where that pair changes.
    const struct {
        const char *rule;
        const char *current, *candidate;
        Navigation::Direction key;
        const char *expectedCurrent, *expectedCandidate;
        bool zoomReset;
    } rows[] = {
        {"right steps the candidate on", "B", "C", Navigation::Direction::right, "B", "D", true},
        {"left from C skips the current photo B", "B", "C", Navigation::Direction::left, "B", "A", true},
        {"left from A goes nowhere: no wrap-around", "B", "A", Navigation::Direction::left, "B", "A", false},
        {"right from D goes nowhere", "B", "D", Navigation::Direction::right, "B", "D", false},
        {"down does nothing", "B", "C", Navigation::Direction::down, "B", "C", false},
        {"up: C wins and D comes next", "B", "C", Navigation::Direction::up, "C", "D", true},
        {"up from the last photo brings the loser back", "B", "D", Navigation::Direction::up, "D", "B", true},
        {"up skips the loser", "C", "B", Navigation::Direction::up, "B", "D", true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        start(QString::fromLatin1(row.current), QString::fromLatin1(row.candidate));
        context().navigation().move(row.key);
        EXPECT_EQ(name(browser().current()), QString::fromLatin1(row.expectedCurrent));
        // After up, the loser is skipped. With C current and B candidate, B wins and the photo
        // after B is C, the loser, so D becomes the candidate. When nothing follows the winner, as
        // with D, the loser itself comes back.
        EXPECT_EQ(name(browser().compare().candidate()), QString::fromLatin1(row.expectedCandidate));
        EXPECT_EQ(browser().zoomState().zoom() == 1, row.zoomReset);
        EXPECT_EQ(browser().compare().activeComparePane(),
            row.key == Navigation::Direction::up ? ComparePane::right : ComparePane::left)
            << "only a winner makes the right pane active again";
    }
}

TEST_F(CompareModel, ChoosingACandidateAndWhatTheCullingKeysActOn)
{
    start(QStringLiteral("B"), QStringLiteral("C"));
    // culledPhoto follows the active pane: the left pane gives the current photo, the right pane
    // the candidate.
    EXPECT_EQ(name(browser().culledPhoto()), QStringLiteral("B")) << "the left pane is active";

    // Choosing the current photo as candidate is ignored, so both the candidate and the pane stay
    // as they were.
    context().comparison().setCandidate(photo(QStringLiteral("B")));
    EXPECT_EQ(name(browser().compare().candidate()), QStringLiteral("C")) << "the current photo is no candidate";
    EXPECT_EQ(browser().compare().activeComparePane(), ComparePane::left);

    // A real choice makes the right pane active and resets zoom, so the culling keys now act on D.
    context().comparison().setCandidate(photo(QStringLiteral("D")));
    EXPECT_EQ(name(browser().compare().candidate()), QStringLiteral("D"));
    EXPECT_EQ(browser().compare().activeComparePane(), ComparePane::right);
    EXPECT_EQ(browser().zoomState().zoom(), 1);
    EXPECT_EQ(name(browser().culledPhoto()), QStringLiteral("D"));

    // A candidate that left the shown photos counts as none: the keys then act on nothing.
    browser().compare().setCandidateURL(dir.file(QStringLiteral("gone.jpg")));
    EXPECT_EQ(browser().culledPhoto(), QString());
    EXPECT_EQ(browser().actionTargets(), QStringList());
    // With no target, setting a flag changes no photo.
    context().culling().setFlag(Flag::pick);
    EXPECT_TRUE(browser().flags().isEmpty());
}

TEST_F(CompareModel, AFilteredOutCandidateStaysUntilCompareEnds)
{
    // Under the unflagged filter, rejecting the candidate would hide it. Compare keeps C and the
    // list at four until compare is toggled off; then the filter applies, leaving three photos,
    // and the view returns to loupe on B.
    browser().setFilter(FlagFilter::unflagged);
    start(QStringLiteral("B"), QStringLiteral("C"));
    browser().compare().setActiveComparePane(ComparePane::right);
    context().culling().setFlag(Flag::reject);
    EXPECT_EQ(name(browser().compare().candidate()), QStringLiteral("C"));
    EXPECT_EQ(browser().photos().size(), 4);
    context().comparison().toggleCompare();
    EXPECT_EQ(browser().mode(), ViewMode::loupe);
    EXPECT_EQ(browser().photos().size(), 3);
    EXPECT_EQ(name(browser().current()), QStringLiteral("B"));
}
