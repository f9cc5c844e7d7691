/*
 * Tests the comparison toggle on a browser fixture. It checks which photo goes in the right-hand
 * pane, given the current photo, the picked set and a marked secondary photo. On entry the mark is
 * cleared and the right pane becomes active, and a second toggle returns to the loupe. With fewer
 * than two shown photos the toggle refuses, with a beep and a toast.
 */
#include "browser/BrowserFixture.h"
#include "browserstate/CompareState.h"
#include "browserstate/Toasts.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "platform/Sound.h"
#include "viewer/Comparison.h"

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

class CompareEntry : public test::BrowserFixture
{
protected:
    // Photos A.jpg, B.jpg, C.jpg, D.jpg.
    void openFour()
    {
        // The files must exist before the load, since the loader lists them from the folder.
        for (const char *name : {"A.jpg", "B.jpg", "C.jpg", "D.jpg"})
            add(QString::fromLatin1(name));
        context().loader().load(dir.path());
    }

    QString photo(const char *name) { return dir.file(QString::fromLatin1(name)); }

    // Reduces the candidate path to its file name so rows compare plain names.
    QString candidateName() { return QFileInfo(browser().compare().candidate()).fileName(); }
};

} // namespace

TEST_F(CompareEntry, ChoosesTheRightHandPhoto)
{
    // The current field is an index into the shown list, A=0 to D=3. For example, current 2 (C)
    // with A, C and D picked gives D, the first picked after it; current 1 (B) with A and B picked
    // has none after, so it gives A.
    const struct {
        const char *rule;
        int current;
        QStringList picked;
        const char *secondary;
        const char *candidate;
    } rows[] = {
        {"nothing picked: the next photo", 1, {}, nullptr, "C.jpg"},
        {"the last photo: the one before", 3, {}, nullptr, "C.jpg"},
        {"picked: the first picked after the current one", 2, {"A.jpg", "C.jpg", "D.jpg"}, nullptr, "D.jpg"},
        {"picked, none after: the first picked", 1, {"A.jpg", "B.jpg"}, nullptr, "A.jpg"},
        {"a marked photo wins over the neighbour", 0, {}, "D.jpg", "D.jpg"},
        {"picked photos win over a marked one", 0, {"A.jpg", "C.jpg"}, "D.jpg", "C.jpg"},
        {"a marked photo that is the current one is ignored", 1, {}, "B.jpg", "C.jpg"},
    };

    openFour();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row resets mode, selection, picks, mark and pane, because the previous row left
        // compare mode on and a second toggle would leave it.
        browser().setMode(ViewMode::grid);
        context().navigation().selectOnly(row.current);
        QSet<QString> picked;
        for (const QString &name : row.picked)
            picked.insert(dir.file(name));
        browser().setPicked(picked);
        browser().compare().setSecondaryURL(row.secondary ? photo(row.secondary) : QString());
        // Starting on the left pane makes the check that entry switches to the right one
        // meaningful.
        browser().compare().setActiveComparePane(ComparePane::left);
        // A successful entry must not beep, so the count is taken before the toggle.
        const int beeps = context().sound().beepCount();

        context().comparison().toggleCompare();

        EXPECT_EQ(browser().mode(), ViewMode::compare);
        EXPECT_EQ(candidateName(), QString::fromLatin1(row.candidate));
        EXPECT_EQ(browser().compare().secondaryURL(), QString());
        EXPECT_EQ(browser().compare().activeComparePane(), ComparePane::right);
        EXPECT_EQ(context().sound().beepCount(), beeps);
    }
}

TEST_F(CompareEntry, AFilteredOutMarkedPhotoGivesWayToTheNeighbour)
{
    add(QStringLiteral("A.jpg"));
    add(QStringLiteral("B.jpg"));
    // C is rejected, so the unflagged filter hides it and its mark cannot be used.
    addTagged(QStringLiteral("C.jpg"), {QStringLiteral("Reject")});
    context().loader().load(dir.path());
    browser().setFilter(FlagFilter::unflagged);
    browser().compare().setSecondaryURL(photo("C.jpg"));
    context().comparison().toggleCompare();
    EXPECT_EQ(candidateName(), QStringLiteral("B.jpg"));
    EXPECT_EQ(browser().compare().secondaryURL(), QString());
}

TEST_F(CompareEntry, LeavingReturnsToTheLoupe)
{
    openFour();
    context().comparison().toggleCompare();
    ASSERT_EQ(browser().mode(), ViewMode::compare);
    context().comparison().toggleCompare();
    // Leaving compare goes to the loupe, not back to the grid it started from, with A still
    // current.
    EXPECT_EQ(browser().mode(), ViewMode::loupe);
    EXPECT_EQ(QFileInfo(browser().current()).fileName(), QStringLiteral("A.jpg"));
}

TEST_F(CompareEntry, RefusedWithoutTwoShownPhotos)
{
    const struct {
        const char *rule;
        bool onePhotoShown;
    } rows[] = {
        {"no folder open", false},
        {"one photo left by the filter", true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // The first row runs before any folder is loaded; the second leaves only the picked A
        // shown.
        if (row.onePhotoShown) {
            addTagged(QStringLiteral("A.jpg"), {QStringLiteral("Pick")});
            add(QStringLiteral("B.jpg"));
            context().loader().load(dir.path());
            browser().setFilter(FlagFilter::picks);
            ASSERT_EQ(browser().photos().size(), 1);
        }
        const int beeps = context().sound().beepCount();
        context().comparison().toggleCompare();
        // One beep per refused toggle, and the mode stays grid.
        EXPECT_EQ(context().sound().beepCount(), beeps + 1);
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Compare needs two photos"));
        EXPECT_EQ(browser().mode(), ViewMode::grid);
    }
}
