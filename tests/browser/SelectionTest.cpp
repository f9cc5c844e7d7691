/*
 * Checks how the browser's photo and folder-tile selections respond to keys and clicks. Each test
 * builds photos or folders in the fixture's directory and drives `Navigation` through `context()`.
 * It then reads the result back from `browser()`: the current photo, the anchor, the picked set,
 * and the targets that commands and context clicks act on. Grid moves depend on the column count,
 * so tests that use arrows or tiles set the grid width before moving. The fixture helpers turn
 * path-based selection state into indexes, so table rows can state expectations as plain numbers.
 */
#include "BrowserFixture.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/GridGeometry.h"
#include "browserstate/Toasts.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "files/PhotoFileActions.h"
#include "platform/FileTags.h"

#include <QSignalSpy>
#include <QTimer>

#include <functional>

using namespace quorl;
using namespace quorl::test;

namespace
{

using D = Navigation::Direction;

// Fixture whose helpers create files in `dir` and translate the browser's selection, which is held
// as paths, into display indexes.
class Selection : public BrowserFixture
{
protected:
    // Photos P0…P(n-1) (names sort in that order) loaded into the browser; returns their paths.
    QStringList loadPhotos(int n)
    {
        QStringList paths;
        // Two-digit zero padding keeps name order equal to numeric order while n stays at most
        // 100; P05 sorts before P10, but P5 would sort after it.
        for (int i = 0; i < n; ++i)
            paths.append(add(QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
        // Loading happens once, after every file exists, so the browser lists all n photos in one
        // load.
        context().loader().load(dir.path());
        return paths;
    }

    // Creates folders F0…F(n-1) but does not load the directory; callers load afterwards, either
    // with `loadPhotos` or with an explicit `load`.
    QStringList loadFolders(int n)
    {
        QStringList paths;
        for (int i = 0; i < n; ++i)
            paths.append(addFolder(QStringLiteral("F%1").arg(i)));
        return paths;
    }

    // The indexes of the picked photos, ascending.
    QList<int> pickedIndexes()
    {
        QList<int> out;
        // Walking the shown list in order, rather than the picked set, makes the result ascending
        // and leaves out picked paths that are not shown.
        for (int i = 0; i < browser().photos().size(); ++i) {
            if (browser().picked().contains(browser().photos().at(i)))
                out.append(i);
        }
        return out;
    }

    QList<int> tileIndexes()
    {
        QList<int> out;
        // Order follows `selectedFolders()`. A folder missing from `subfolders()` gives -1,
        // because `indexOf` returns -1 when nothing matches.
        for (const QString &folder : browser().folderTiles().selectedFolders())
            out.append(int(browser().subfolders().indexOf(folder)));
        return out;
    }

    // Gives -1 for any path not among the subfolders, including an empty focus or anchor. That
    // lets table rows write -1 for "no focus".
    int tileIndex(const QString &folder) { return int(browser().subfolders().indexOf(folder)); }
};

// Medium cells are 172 points and each column counts 14 more: 730 points hold exactly four columns.
constexpr double kFourColumns = 730;

} // namespace

TEST_F(Selection, GridNeighboursOfFourColumnsAndTenPhotos)
{
    loadPhotos(10);
    // With ten photos in four columns the rows are 0–3, 4–7 and 8–9. The assert stops the table
    // from running on a different layout.
    browser().gridGeometry().setGridWidth(kFourColumns);
    ASSERT_EQ(context().navigation().gridColumns(), 4);

    // An empty `target` means the move has nowhere to go.
    const struct {
        int from;
        D direction;
        std::optional<int> target;
    } rows[] = {
        {5, D::down, 9},
        {7, D::down, 9}, // row 1 of rows 0…2: 11 is past the end, the last photo is the target
        {9, D::down, std::nullopt},
        {8, D::down, std::nullopt}, // already on the last row
        {4, D::down, 8},
        {3, D::right, 4}, // past the row end onto the next row
        {4, D::left, 3},
        {0, D::left, std::nullopt},
        {9, D::right, std::nullopt},
        {2, D::up, std::nullopt},
        {6, D::up, 2},
        {9, D::up, 5},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(::testing::Message() << "from " << row.from << " direction " << int(row.direction));
        // Worked example: 5 down is 5+4 = 9. From 7, down is 11, which is past index 9; a row
        // below still exists, so the target is the last photo. From 8 there is no row below, so
        // the result is empty.
        EXPECT_EQ(context().navigation().gridTarget(row.from, row.direction), row.target);
    }
}

TEST_F(Selection, GridColumnsFollowTheWidthAndCellSize)
{
    // Each cell takes its size plus 14 points: medium 186, small 134, large 250. The count is
    // (width + 14) / cell, rounded down, and never less than one. For 730: 744 / 186 = 4. For 729:
    // 743 / 186 is just under 4, so 3.
    const struct {
        double width;
        ThumbSize size;
        int columns;
    } rows[] = {
        {0, ThumbSize::medium, 1},
        {-5, ThumbSize::medium, 1},
        {1000, ThumbSize::medium, 5}, // 1014 / 186
        {100, ThumbSize::large, 1}, // never fewer than one
        {1000, ThumbSize::small, 7}, // 1014 / 134
        {1000, ThumbSize::large, 4}, // 1014 / 250
        {730, ThumbSize::medium, 4},
        {729, ThumbSize::medium, 3},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        // Both width and size are set on every row, so no row depends on the one before it.
        browser().gridGeometry().setGridWidth(row.width);
        browser().setThumbSize(row.size);
        EXPECT_EQ(context().navigation().gridColumns(), row.columns);
    }
}

TEST_F(Selection, StepsWrapAroundAndArrowsFollowTheView)
{
    loadPhotos(4);
    // Four photos in four columns make a single row, which is why grid down goes nowhere.
    browser().gridGeometry().setGridWidth(kFourColumns);

    const struct {
        const char *rule;
        ViewMode mode;
        int from;
        D direction;
        int to;
    } rows[] = {
        {"loupe right from the last wraps to the first", ViewMode::loupe, 3, D::right, 0},
        {"loupe left from the first wraps to the last", ViewMode::loupe, 0, D::left, 3},
        {"loupe down steps forward", ViewMode::loupe, 1, D::down, 2},
        {"loupe up steps back", ViewMode::loupe, 1, D::up, 0},
        {"grid right at the row end goes nowhere", ViewMode::grid, 3, D::right, 3},
        {"grid down with one row goes nowhere", ViewMode::grid, 1, D::down, 1},
        {"grid left", ViewMode::grid, 2, D::left, 1},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        browser().setMode(row.mode);
        // `selectOnly` sets a fresh current photo before each move, whatever the earlier row left
        // behind.
        context().navigation().selectOnly(row.from);
        context().navigation().move(row.direction);
        // Where the move is refused, the current photo stays at `from`.
        EXPECT_EQ(browser().selection(), row.to);
    }

    // A single photo stays where it is.
    for (const QString &photo : browser().allPhotos().mid(1))
        QFile::remove(photo);
    // Only the first photo is left on disk, so after the reload next and previous have nothing to
    // step to and must land on the same photo.
    context().loader().load(dir.path());
    context().navigation().next();
    EXPECT_EQ(browser().selection(), 0);
    context().navigation().previous();
    EXPECT_EQ(browser().selection(), 0);
}

TEST_F(Selection, ArrowKeysInTheGridAlwaysEndAMultiSelection)
{
    loadPhotos(8);
    browser().gridGeometry().setGridWidth(kFourColumns);
    context().navigation().selectOnly(1);
    // The anchor stays at 1 and the current photo becomes 3.
    context().navigation().selectRange(3); // 1…3 picked, 3 current
    ASSERT_EQ(pickedIndexes(), QList<int>({1, 2, 3}));

    // Down from 3 is 7. The move both changes the current photo and drops every pick.
    context().navigation().move(D::down);
    EXPECT_EQ(browser().selection(), 7);
    EXPECT_TRUE(browser().picked().isEmpty());

    context().navigation().selectRange(5);
    // Picks 5…7 show that the arrow left the anchor at 7.
    ASSERT_EQ(pickedIndexes(), QList<int>({5, 6, 7}));
    // Eight photos make rows 0–3 and 4–7, so photo 5 is already on the last row and down has no
    // target.
    context().navigation().move(D::down); // an edge: the current photo alone stays selected
    EXPECT_EQ(browser().selection(), 5);
    EXPECT_TRUE(browser().picked().isEmpty());
}

TEST_F(Selection, ControlAndShiftClickSequences)
{
    struct Click {
        enum Kind { plain, ctrl, shift } kind;

        int index;
    };

    // An empty `picked` list means a single selection, where only `current` counts. Worked example
    // for the fourth row: plain 6, ctrl 1 picks {1, 6} with anchor 1; ctrl 4 picks {1, 4, 6} with
    // current and anchor 4; ctrl 4 again removes 4, so current falls to 1 and the anchor stays at
    // 4.
    const struct {
        const char *rule;
        QList<Click> clicks;
        QList<int> picked;
        int current;
        int anchor;
    } rows[] = {
        {"ctrl-click on the current photo alone changes nothing", {{Click::plain, 2}, {Click::ctrl, 2}}, {}, 2, 2},
        {"ctrl-click on another photo picks both, the clicked one current",
            {{Click::plain, 2}, {Click::ctrl, 5}},
            {2, 5},
            5,
            5},
        {"ctrl-click it again collapses to the first, which stays current",
            {{Click::plain, 2}, {Click::ctrl, 5}, {Click::ctrl, 5}},
            {},
            2,
            5},
        {"removing the current photo makes the first still picked current",
            {{Click::plain, 6}, {Click::ctrl, 1}, {Click::ctrl, 4}, {Click::ctrl, 4}},
            {1, 6},
            1,
            4},
        {"shift-click selects from the anchor", {{Click::plain, 2}, {Click::shift, 5}}, {2, 3, 4, 5}, 5, 2},
        {"shift-click backwards keeps the anchor",
            {{Click::plain, 4}, {Click::shift, 6}, {Click::shift, 1}},
            {1, 2, 3, 4},
            1,
            4},
        {"shift-click on the anchor itself empties the selection", {{Click::plain, 3}, {Click::shift, 3}}, {}, 3, 3},
        {"ctrl-click moves the anchor for the next shift-click",
            {{Click::plain, 0}, {Click::ctrl, 4}, {Click::shift, 6}},
            {4, 5, 6},
            6,
            4},
        {"a click outside the list is ignored", {{Click::plain, 2}, {Click::ctrl, 40}, {Click::shift, -1}}, {}, 2, 2},
    };

    // Eight photos mean that indexes 40 and -1 in the last row fall outside the list.
    loadPhotos(8);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Each row starts with a plain click, which resets the current photo and the anchor.
        // `deselectAll` clears the picks left by the row before.
        context().navigation().deselectAll();
        for (const Click &click : row.clicks) {
            // Plain click maps to `selectOnly`, ctrl to `toggleSelected`, and shift to
            // `selectRange` from the anchor.
            if (click.kind == Click::plain)
                context().navigation().selectOnly(click.index);
            else if (click.kind == Click::ctrl)
                context().navigation().toggleSelected(click.index);
            else
                context().navigation().selectRange(click.index);
        }
        EXPECT_EQ(pickedIndexes(), row.picked);
        EXPECT_EQ(browser().selection(), row.current);
        EXPECT_EQ(browser().selectionAnchor(), row.anchor);
    }
}

TEST_F(Selection, ShiftArrowsExtendFromTheAnchorInTheGridAndStepElsewhere)
{
    loadPhotos(10);
    browser().gridGeometry().setGridWidth(kFourColumns);
    context().navigation().selectOnly(5);
    // Extending right from 5 picks 5 and 6, with the anchor held at 5.
    context().navigation().extendSelection(D::right);
    context().navigation().extendSelection(D::down);
    // Photo 6 sits on row 1 (4–7), and row 2 (8–9) exists, so the move clamps to 9 and the range
    // from anchor 5 grows to 5…9.
    EXPECT_EQ(browser().selection(), 9); // 6 down is 10, past the end from row 1: the last photo
    EXPECT_EQ(pickedIndexes(), QList<int>({5, 6, 7, 8, 9}));
    EXPECT_EQ(browser().selectionAnchor(), 5);
    context().navigation().extendSelection(D::down); // nowhere to go: unchanged
    EXPECT_EQ(pickedIndexes(), QList<int>({5, 6, 7, 8, 9}));

    // In loupe view, shift-right steps like a plain arrow, wrapping from the last photo (9) to the
    // first.
    browser().setMode(ViewMode::loupe);
    context().navigation().extendSelection(D::right);
    EXPECT_EQ(browser().selection(), 0);
}

TEST_F(Selection, SelectAllKeepsTheCurrentPhotoAndCountsInTheToast)
{
    loadPhotos(37);
    context().navigation().selectOnly(11);
    // Select all picks every photo but leaves the current photo where it was. The anchor moves to
    // the first photo.
    context().navigation().selectAll();
    EXPECT_EQ(browser().picked().size(), 37);
    EXPECT_EQ(browser().selection(), 11);
    EXPECT_EQ(browser().selectionAnchor(), 0);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("37 photos selected"));
    expectToastFor(0.9);

    // Deselecting moves the anchor to the current photo, 11.
    context().navigation().deselectAll();
    EXPECT_TRUE(browser().picked().isEmpty());
    EXPECT_EQ(browser().selectionAnchor(), 11);
}

// Select all makes the shown list the multi-selection; what the commands act on follows every later change
// of the shown list or of the picked photos.
TEST_F(Selection, SelectAllTargetsTheShownListUntilItOrThePickedPhotosChange)
{
    const QStringList p = loadPhotos(6);
    // Select all makes the whole shown list both the selection and the command targets.
    context().navigation().selectAll();
    EXPECT_EQ(browser().selectedPhotos(), p);
    EXPECT_EQ(browser().actionTargets(), p);

    // Fewer photos shown: the picked ones still shown, in display order.
    browser().setPhotos({p[5], p[1], p[3]});
    // The shown list now has three photos. The selection keeps only those still shown, in the new
    // display order p5, p1, p3.
    EXPECT_EQ(browser().selectedPhotos(), QStringList({p[5], p[1], p[3]}));

    // Replacing the picked set ends select all; targets follow the new picks in display order.
    browser().setPicked({p[1], p[5]});
    EXPECT_EQ(browser().actionTargets(), QStringList({p[5], p[1]}));

    // Restoring the list and selecting all again, then setting two picks, checks that the picked
    // set wins over select all.
    browser().setPhotos(p);
    context().navigation().selectAll();
    browser().setPicked({p[0], p[2]});
    EXPECT_EQ(browser().selectedPhotos(), QStringList({p[0], p[2]}));

    // Picked from the shown list itself, from names of their own, and from both.
    const QStringList shown = browser().photos();
    // Builds a string with the same characters as the shown name but separate from the list's own
    // string, so the rows show that matching goes by content.
    const QString copy = QString(shown[4].constData(), shown[4].size()); // the same name in a string of its own

    // The last row adds a path outside the shown list; the selection drops it and keeps the two
    // shown photos.
    const struct {
        const char *how;
        QSet<QString> picked;
        QStringList selected;
    } rows[] = {
        {"the list's own strings", {shown[4], shown[1]}, {p[1], p[4]}},
        {"strings of their own", {copy, p[3]}, {p[3], p[4]}},
        {"both", {shown[5], copy, shown[0]}, {p[0], p[4], p[5]}},
        {"one photo no longer shown", {shown[2], QStringLiteral("/elsewhere/P02.jpg"), shown[3]}, {p[2], p[3]}},
    };

    for (const auto &row : rows) {
        browser().setPicked(row.picked);
        EXPECT_EQ(browser().selectedPhotos(), row.selected) << row.how;
    }
}

// Every reader of the multi-selection (the grid's cells by index and by photo, the commands' targets and
// counts, a context click's targets, the set) sees the same photos after select all and whatever follows it:
// a photo deselected, a range, a filter, another order, another folder, photos moved to the Trash.
TEST_F(Selection, EveryReaderSeesTheSamePhotosAfterSelectAllAndWhatFollows)
{
    using Step = std::function<void(AppContext &, const QStringList &p)>;

    // Worked examples from current 4, all 12 picked. Deselecting 7 moves the anchor there.
    // Deselecting the current photo moves current to 0, the first still picked. The reject filter
    // shows 2, 5, 8 and 9, narrows the picks to them, and makes 9 current. Setting the filter back
    // to all does not restore the other picks.
    const struct {
        const char *after;
        Step step;
        QList<int> picked; // indexes into the folder's photos, in name order
        int current; // index into the folder's photos
        int anchor; // index into the shown photos
    } rows[] = {
        {"select all alone", [](AppContext &, const QStringList &) {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4, 0},
        {"a photo deselected",
            [](AppContext &c, const QStringList &) {
                c.navigation().toggleSelected(7);
            },
            {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11},
            4,
            7},
        {"the current photo deselected",
            [](AppContext &c, const QStringList &) {
                c.navigation().toggleSelected(4);
            },
            {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11},
            0,
            4},
        {"a shift-click",
            [](AppContext &c, const QStringList &) {
                c.navigation().selectRange(9);
            },
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
            9,
            0},
        {"a filter on the rejects",
            [](AppContext &c, const QStringList &) {
                c.browser().setFilter(FlagFilter::rejects);
            },
            {2, 5, 8, 9},
            9,
            0},
        {"a filter on the rejects, then on all",
            [](AppContext &c, const QStringList &) {
                c.browser().setFilter(FlagFilter::rejects);
                c.browser().setFilter(FlagFilter::all);
            },
            {2, 5, 8, 9},
            9,
            0},
        {"the order reversed",
            [](AppContext &c, const QStringList &) {
                c.browser().setSortReversed(true);
            },
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
            4,
            0},
        {"a photo moved to the Trash by itself",
            [](AppContext &c, const QStringList &p) {
                // Trashing p6 alone leaves it in the picked set, but it is no longer shown, and
                // current moves to 7.
                c.fileActions().moveToTrash(p[6]);
            },
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, // it stays picked, and is no longer shown
            7,
            0},
        {"a photo deselected, a filter, then Delete of the picked",
            [](AppContext &c, const QStringList &) {
                // Deselecting 5, then filtering, leaves 2, 8 and 9 picked. Trashing with an empty
                // path acts on those, so no picks remain, and 5, the only reject left, becomes
                // current.
                c.navigation().toggleSelected(5);
                c.browser().setFilter(FlagFilter::rejects);
                c.fileActions().moveToTrash(QString());
            },
            {},
            5,
            0},
    };

    // Each row gets its own folder, shoot0/, shoot1/ and so on. Trashed files and reject tags from
    // an earlier row therefore never reach a later one.
    int folder = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.after);
        const QString name = QStringLiteral("shoot%1/").arg(folder++);
        QStringList p;
        for (int i = 0; i < 12; ++i)
            p.append(add(name + QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
        // Tags four photos as rejects, which the filter rows rely on.
        for (const int reject : {2, 5, 8, 9})
            ASSERT_TRUE(FileTags::write(p[reject], {QStringLiteral("Reject")}));
        // The browser persists across rows, and rows change the sort and the filter, so both are
        // reset before each load.
        browser().setSortReversed(false);
        browser().setFilter(FlagFilter::all);
        context().loader().load(dir.file(name));
        waitForLoad();
        // Every row starts from the same state: current photo 4, then select all.
        context().navigation().selectOnly(4);
        context().navigation().selectAll();
        row.step(context(), p);

        QSet<QString> picked;
        for (const int i : row.picked)
            picked.insert(p[i]);
        EXPECT_EQ(browser().current(), p[row.current]);
        EXPECT_EQ(browser().selectionAnchor(), row.anchor);
        const QStringList shown = browser().photos();
        QStringList selected;
        // The index and list readers are asked first: the set is built only for a caller that asks for it.
        for (int i = 0; i < shown.size(); ++i) {
            const bool isPicked = picked.contains(shown[i]);
            EXPECT_EQ(browser().isPickedAt(i), isPicked) << i;
            // The index and path forms of `isSelected` count the current photo as selected even
            // when it is not picked.
            EXPECT_EQ(browser().isSelected(i), isPicked || i == browser().selection()) << i;
            EXPECT_EQ(browser().isSelected(shown[i]), isPicked || i == browser().selection()) << i;
            EXPECT_EQ(browser().isPicked(shown[i]), isPicked) << i;
            if (isPicked)
                selected.append(shown[i]);
        }
        // With fewer than two picks there is no multi-selection, and readers report the current
        // photo alone.
        if (picked.size() < 2)
            selected = QStringList{browser().current()};
        EXPECT_EQ(browser().pickedCount(), picked.size());
        EXPECT_EQ(browser().hasMultipleSelected(), picked.size() > 1);
        EXPECT_EQ(browser().selectedPhotos(), selected);
        EXPECT_EQ(browser().actionTargets(), selected);
        for (const QString &clicked : shown) {
            const bool inSelection = picked.size() > 1 && picked.contains(clicked);
            // A context click on a photo inside a multi-selection targets the whole selection; any
            // other click targets the clicked photo alone.
            EXPECT_EQ(browser().targets(clicked), inSelection ? selected : QStringList{clicked});
        }
        // The set is read last, so every reader above was checked before anything asked for it.
        EXPECT_EQ(browser().picked(), picked);
        settleSidecars();
    }
}

// Select all again is no change of the selection; another folder ends it.
TEST_F(Selection, SelectAllAgainIsNoChangeAndAnotherFolderEndsIt)
{
    loadPhotos(5);
    context().navigation().selectAll();
    // The spy is attached after the first select all, so it counts only what the second one and
    // the folder change emit.
    QSignalSpy changed(&browser(), &Browser::pickedChanged);
    context().navigation().selectAll();
    EXPECT_EQ(changed.count(), 0);

    const QString other = add(QStringLiteral("other/Q.jpg"));
    add(QStringLiteral("other/R.jpg"));
    context().loader().load(dir.file(QStringLiteral("other")));
    waitForLoad();
    // Loading another folder emits exactly one `pickedChanged` and leaves no picks.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(browser().pickedCount(), 0);
    EXPECT_EQ(browser().selectedPhotos(), QStringList{other});
    // Only Q.jpg, at index 0, is current in the new folder, so index 1 is not selected.
    EXPECT_FALSE(browser().isSelected(1));
}

TEST_F(Selection, SelectAllNeedsTwoPhotos)
{
    loadPhotos(1);
    // With a single photo, select all changes nothing and shows no toast.
    context().navigation().selectAll();
    EXPECT_TRUE(browser().picked().isEmpty());
    EXPECT_TRUE(browser().toasts().flagToast().isEmpty());
}

TEST_F(Selection, ActionTargetsAndClickTargets)
{
    const QStringList p = loadPhotos(6);
    context().navigation().selectOnly(4);
    context().navigation().toggleSelected(1);
    // Photo 2 becomes current with 1, 2 and 4 picked.
    context().navigation().toggleSelected(2); // picked 1, 2, 4; current 2

    const struct {
        const char *rule;
        ViewMode mode;
        QStringList targets;
    } rows[] = {
        {"grid: the picked photos in display order", ViewMode::grid, {p[1], p[2], p[4]}},
        {"loupe: only the current photo", ViewMode::loupe, {p[2]}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        browser().setMode(row.mode);
        EXPECT_EQ(browser().actionTargets(), row.targets);
    }
    // Clicking a picked photo targets all three; clicking p5, which is not picked, targets p5
    // alone.
    EXPECT_EQ(browser().targets(p[4]), QStringList({p[1], p[2], p[4]}));
    EXPECT_EQ(browser().targets(p[5]), QStringList{p[5]});
    EXPECT_TRUE(browser().isSelected(p[1]));
    EXPECT_FALSE(browser().isSelected(p[3]));
    EXPECT_TRUE(browser().hasMultipleSelected());
}

TEST_F(Selection, TheCulledPhotoIsTheValidCandidateWhileTheRightPaneIsActive)
{
    const QStringList p = loadPhotos(4);
    context().navigation().selectOnly(1);
    browser().setMode(ViewMode::compare);
    // Compare view starts with p1 current and p2 as the candidate.
    browser().compare().setCandidateURL(p[2]);

    const struct {
        const char *rule;
        ComparePane pane;
        QString candidate;
        QStringList targets;
    } rows[] = {
        {"right pane: the candidate", ComparePane::right, p[2], {p[2]}},
        {"left pane: the current photo", ComparePane::left, p[2], {p[1]}},
        {"right pane, candidate is the current photo: nothing", ComparePane::right, p[1], {}},
        {"right pane, candidate not shown: nothing", ComparePane::right, dir.file(QStringLiteral("gone.jpg")), {}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // The pane is set before the candidate, and both are set on every row, so each row stands
        // alone.
        browser().compare().setActiveComparePane(row.pane);
        browser().compare().setCandidateURL(row.candidate);
        EXPECT_EQ(browser().actionTargets(), row.targets);
    }

    // A flag key with no valid candidate acts on nothing.
    context().culling().setFlag(Flag::pick);
    // The last row left the candidate off the shown list, so there is no target and the pick flag
    // lands on no photo.
    EXPECT_TRUE(browser().flags().isEmpty());
}

TEST_F(Selection, UpFromTheFirstPhotoRowLandsInTheLastTileRow)
{
    const QStringList folders = loadFolders(9);
    loadPhotos(6);
    // With a width of 700, nine tiles form rows 0–2, 3–5 and 6–8, and six photos form rows 0–2 and
    // 3–5.
    browser().gridGeometry().setGridWidth(700); // 3 tile columns, 3 photo columns of medium cells
    ASSERT_EQ(context().navigation().tileColumns(), 3);

    const struct {
        int photo;
        bool moved;
        int tile;
    } rows[] = {
        {2, true, 8}, {1, true, 7}, {0, true, 6}, {3, false, -1}, // second photo row
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.photo);
        browser().folderTiles().clearFolderSelection();
        // Pairing the tested photo with photo 5 makes it current inside a two-photo
        // multi-selection, so the test also checks that the move ends it.
        context().navigation().selectOnly(5);
        context().navigation().toggleSelected(row.photo); // picked with photo 5, and current
        // Up from photo column c lands on tile 6 + c, the same column in the last tile row. Photo
        // 3 is on the second photo row and stays in the photos.
        EXPECT_EQ(context().navigation().moveUpIntoFolders(), row.moved);
        if (row.moved) {
            EXPECT_EQ(tileIndexes(), QList<int>{row.tile});
            // Moving into the tiles clears the photo picks.
            EXPECT_TRUE(browser().picked().isEmpty());
        } else {
            EXPECT_FALSE(browser().folderTiles().hasFolderSelection());
        }
    }
    browser().setMode(ViewMode::loupe);
    context().navigation().selectOnly(0);
    // In loupe view, up from the first photo never reaches the tiles.
    EXPECT_FALSE(context().navigation().moveUpIntoFolders());
    // `folders` is kept only so the nine tiles exist.
    Q_UNUSED(folders);
}

TEST_F(Selection, ArrowKeysAmongTheTiles)
{
    const QStringList f = loadFolders(5);
    loadPhotos(3);
    // With 650 points, five tiles form rows F0 F1 F2 and F3 F4.
    browser().gridGeometry().setGridWidth(650); // 3 tile columns: rows F0 F1 F2 / F3 F4

    // Worked example: down from tile 2 is 5, past the last index 4, so the focus clamps to tile 4.
    // Shift-up from 4 moves to 1, and the range from anchor 4 covers 1…4.
    const struct {
        const char *rule;
        int start;
        D direction;
        bool extend;
        QList<int> tiles;
        int focus; // -1: the photos have the focus
    } rows[] = {
        {"right", 0, D::right, false, {1}, 1},
        {"down from row 0 past the end lands on the last tile", 2, D::down, false, {4}, 4},
        {"left at the first tile does nothing", 0, D::left, false, {0}, 0},
        {"shift-right extends from the anchor", 3, D::right, true, {3, 4}, 4},
        {"shift-up extends backwards", 4, D::up, true, {1, 2, 3, 4}, 1},
        {"right from the last tile goes to the first photo", 4, D::right, false, {}, -1},
        {"down from the last row goes to the first photo", 3, D::down, false, {}, -1},
        {"shift-right from the last tile does nothing", 4, D::right, true, {4}, 4},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Photo 2 is current before each row. A move out of the tiles therefore shows up as a jump
        // to photo 0, while staying among the tiles leaves it at 2.
        context().navigation().selectOnly(2);
        // `selectFolderOnly` sets the selection, focus and anchor to the start tile.
        context().navigation().selectFolderOnly(f[row.start]);
        context().navigation().moveFolderFocus(row.direction, row.extend);
        EXPECT_EQ(tileIndexes(), row.tiles);
        if (row.focus >= 0) {
            EXPECT_EQ(browser().folderTiles().folderFocus(), f[row.focus]);
            EXPECT_EQ(browser().selection(), 2);
        } else {
            EXPECT_TRUE(browser().folderTiles().folderFocus().isEmpty());
            EXPECT_EQ(browser().selection(), 0);
        }
    }

    // Without focus or selection nothing moves.
    browser().folderTiles().clearFolderSelection();
    // With no tile selected or focused, the move is ignored.
    context().navigation().moveFolderFocus(D::right, false);
    EXPECT_FALSE(browser().folderTiles().hasFolderSelection());
}

TEST_F(Selection, FolderTileClicks)
{
    const QStringList f = loadFolders(6);
    const QStringList p = loadPhotos(4);

    struct Click {
        int tile;
        Qt::KeyboardModifiers modifiers;
    };

    const struct {
        const char *rule;
        QList<Click> clicks;
        QList<int> tiles;
        int focus, anchor;
    } rows[] = {
        {"plain click selects the tile alone", {{1, Qt::NoModifier}, {3, Qt::NoModifier}}, {3}, 3, 3},
        {"ctrl adds and focuses", {{1, Qt::NoModifier}, {3, Qt::ControlModifier}}, {1, 3}, 3, 3},
        {"ctrl on a selected tile removes it, focus on the last still selected",
            {{1, Qt::NoModifier}, {4, Qt::ControlModifier}, {2, Qt::ControlModifier}, {4, Qt::ControlModifier}},
            {1, 2},
            2,
            4},
        {"ctrl removing the only tile leaves no focus", {{1, Qt::NoModifier}, {1, Qt::ControlModifier}}, {}, -1, 1},
        {"shift selects from the anchor", {{1, Qt::NoModifier}, {4, Qt::ShiftModifier}}, {1, 2, 3, 4}, 4, 1},
        {"ctrl+shift acts as ctrl", {{1, Qt::NoModifier}, {4, Qt::ControlModifier | Qt::ShiftModifier}}, {1, 4}, 4, 4},
        {"shift without anchor or focus is a plain click", {{5, Qt::ShiftModifier}}, {5}, 5, 5},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Clears the tiles before each row, so the first shift click in the last row has no anchor
        // or focus to start from.
        browser().folderTiles().clearFolderSelection();
        for (const Click &click : row.clicks)
            context().navigation().clickFolder(f[click.tile], click.modifiers, 1);
        EXPECT_EQ(tileIndexes(), row.tiles);
        // `tileIndex` gives -1 when the focus is empty, as in the row that removes the only tile.
        EXPECT_EQ(tileIndex(browser().folderTiles().folderFocus()), row.focus);
        EXPECT_EQ(tileIndex(browser().folderTiles().folderAnchor()), row.anchor);
    }

    // A tile click ends the photo multi-selection; a double click opens the folder.
    context().navigation().selectAll();
    // Any tile click, even a shift click, drops the photo multi-selection made by select all.
    context().navigation().clickFolder(f[0], Qt::ShiftModifier, 1);
    EXPECT_TRUE(browser().picked().isEmpty());
    // Selecting all tiles puts the focus on the last tile and the anchor on the first.
    context().navigation().selectAllFolders();
    // A folder inside the tile selection targets all selected tiles; a path outside it targets
    // itself.
    EXPECT_EQ(context().navigation().folderTargets(f[2]), f);
    EXPECT_EQ(context().navigation().folderTargets(dir.path()), QStringList{dir.path()});
    EXPECT_EQ(browser().folderTiles().folderFocus(), f.last());
    EXPECT_EQ(browser().folderTiles().folderAnchor(), f.first());
    // A double click opens F2. The load is asynchronous, so the check waits until `isLoading`
    // turns false.
    context().navigation().clickFolder(f[2], Qt::NoModifier, 2);
    QTRY_VERIFY(!context().loader().isLoading());
    EXPECT_EQ(browser().folder(), f[2]);
    EXPECT_EQ(browser().mode(), ViewMode::grid);
    // `p` is kept only so the photos exist.
    Q_UNUSED(p);
}

TEST_F(Selection, FolderRangeWithAnUnknownEndSelectsTheSecondEndAlone)
{
    const QStringList f = loadFolders(3);
    // `loadFolders` does not load, so the directory is loaded here to make the tiles known.
    context().loader().load(dir.path());
    // The first end is not a tile, so only the second end is selected and it becomes the anchor.
    context().navigation().selectFolderRange(dir.file(QStringLiteral("elsewhere")), f[1]);
    EXPECT_EQ(tileIndexes(), QList<int>{1});
    EXPECT_EQ(browser().folderTiles().folderAnchor(), f[1]);
    // A range from f2 to f0 selects all three tiles and moves the focus to f0, but the anchor
    // stays at f1, where the earlier call put it.
    context().navigation().selectFolderRange(f[2], f[0]);
    EXPECT_EQ(tileIndexes(), QList<int>({0, 1, 2}));
    EXPECT_EQ(browser().folderTiles().folderFocus(), f[0]);
    EXPECT_EQ(browser().folderTiles().folderAnchor(), f[1]); // not moved
}
