/*
 * Checks StatusLine, a plain value computed from the browser. StatusLine::of takes the browser and
 * a meter switch and returns which lead text shows (none, position or selection). It also returns
 * the position, selection, file-name and count texts, the key hint, and whether the meter and
 * brand show. Its static text helpers are checked on their own under a pinned US English locale,
 * so digit grouping is predictable.
 */
#include "windowtexts/StatusLine.h"

#include "browser/BrowserFixture.h"
#include "browserstate/Panels.h"
#include "browsing/FolderLoader.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

class StatusLineTest : public test::BrowserFixture
{
protected:
    // A folder of count photos IMG_01.jpg … with IMG_01 picked and IMG_02 rejected.
    void openFolder(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            // The tags are written in the files, so the loaded folder starts with exactly one pick
            // and one reject.
            if (i == 1)
                addTagged(name, {QStringLiteral("Pick")});
            else if (i == 2)
                addTagged(name, {QStringLiteral("Reject")});
            else
                add(name);
        }
        context().loader().load(dir.path());
    }
};

} // namespace

TEST_F(StatusLineTest, NoFolderShowsOnlyTheHintAndTheMark)
{
    // The second argument allows the meter. With no folder open, showsMeter stays false even
    // though the meter is allowed.
    const StatusLine line = StatusLine::of(browser(), true);
    EXPECT_EQ(line.lead, StatusLine::Lead::none);
    EXPECT_EQ(line.counts, QString());
    EXPECT_FALSE(line.showsMeter);
    EXPECT_EQ(line.keyHint, StatusLine::keyHintFor(ViewMode::grid));
    EXPECT_TRUE(line.showsBrand);
}

TEST_F(StatusLineTest, PositionSelectionAndCounts)
{
    openFolder(20);
    StatusLine line = StatusLine::of(browser(), true);
    EXPECT_EQ(line.lead, StatusLine::Lead::position);
    EXPECT_EQ(line.position, QStringLiteral("1 of 20"));
    EXPECT_EQ(line.fileName, QStringLiteral("IMG_01.jpg"));
    // One pick and one reject give the singular forms.
    EXPECT_EQ(line.counts, QStringLiteral("1 pick \u00b7 1 reject"));
    EXPECT_TRUE(line.showsMeter);
    // When the caller switches the meter off, the line does not show it even with photos loaded.
    EXPECT_FALSE(StatusLine::of(browser(), false).showsMeter);

    const QStringList &photos = browser().photos();
    // Picks indices 2, 5 and 7, so three of twenty are selected and the selection takes the lead.
    browser().setPicked({photos.at(2), photos.at(5), photos.at(7)});
    line = StatusLine::of(browser(), true);
    EXPECT_EQ(line.lead, StatusLine::Lead::selection);
    EXPECT_EQ(line.selection, QStringLiteral("3 of 20 selected"));

    // The loupe shows one photo: its position, not the selection.
    browser().panels().setShowInfo(false);
    browser().setMode(ViewMode::loupe);
    line = StatusLine::of(browser(), true);
    EXPECT_EQ(line.lead, StatusLine::Lead::position);
    EXPECT_EQ(line.position, QStringLiteral("1 of 20"));
    EXPECT_EQ(line.keyHint, StatusLine::keyHintFor(ViewMode::loupe));
    EXPECT_TRUE(line.showsBrand);

    // The info panel beside the bar takes the product mark's place.
    browser().panels().setShowInfo(true);
    // In the loupe, the open info panel hides the brand. Back in the grid with the panel still
    // open, the brand shows again.
    EXPECT_FALSE(StatusLine::of(browser(), true).showsBrand);
    browser().setMode(ViewMode::grid);
    EXPECT_TRUE(StatusLine::of(browser(), true).showsBrand);
}

TEST(StatusLineTexts, CountsInTheirNumberAndTheLocalesGrouping)
{
    // Saves the default locale so it can be restored at the end. setDefault is process-wide and
    // would otherwise carry into later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The texts are produced here, after setDefault, so every helper formats with US English
    // grouping. Each row pairs a rule for SCOPED_TRACE with the text produced and the UTF-8 text
    // expected.
    const struct {
        const char *rule;
        QString text;
        const char *expected;
    } rows[] = {
        {"one of each is singular", StatusLine::countsText(1, 1), "1 pick \u00b7 1 reject"},
        {"none is plural", StatusLine::countsText(0, 2), "0 picks \u00b7 2 rejects"},
        {"thousands are grouped", StatusLine::countsText(10'000, 1'234), "10,000 picks \u00b7 1,234 rejects"},
        {"the position", StatusLine::positionText(9'999, 12'000), "10,000 of 12,000"},
        {"the selection", StatusLine::selectionText(2'500, 100'000), "2,500 of 100,000 selected"},
    };

    // positionText takes a zero-based index, so 9'999 of 12'000 reads "10,000 of 12,000". Counts
    // drop the plural s for 1 and keep it for 0 and 2.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(row.text, QString::fromUtf8(row.expected));
    }
    QLocale::setDefault(before);
}

TEST_F(StatusLineTest, KeyHintsOfTheModes)
{
    EXPECT_EQ(StatusLine::keyHintFor(ViewMode::grid),
        QStringLiteral("Ctrl-click or Shift-click to select several \u00b7 C compare \u00b7 P / X flag \u00b7 "
                       "1\u20135 stars \u00b7 F full screen"));
    const QString viewer = QStringLiteral(
        "P / X flag \u00b7 1\u20135 stars \u00b7 Z 100% \u00b7 R rotate \u00b7 C compare \u00b7 F full screen");
    EXPECT_EQ(StatusLine::keyHintFor(ViewMode::loupe), viewer);
    // Compare mode shares the loupe's hint text.
    EXPECT_EQ(StatusLine::keyHintFor(ViewMode::compare), viewer);
}
