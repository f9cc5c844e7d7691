/*
 * Tests the menu rows built from a CommandState: the photo context menu, the photo menu bar, the
 * image menu and the escaping of menu text. Each test fills a state, builds rows and compares them
 * as text. read flattens rows into marked lines, titles keeps the top-level titles, and find
 * searches nested rows by title. contextOn and openFolder give the starting states. Rows for
 * renaming, the clipboard, the Trash and rotation are checked against CommandSet::isBuilt rather
 * than a fixed enabled flag.
 */
#include "TestSupport.h"
#include "commands/CommandSet.h"
#include "commands/Menus.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// A menu as the user reads it: "-" for a divider, "[x] " before a checked row, "(off) " before a disabled
// one, a submenu's title followed by its rows in braces.
QStringList read(const QList<MenuRow> &rows)
{
    QStringList lines;
    for (const MenuRow &row : rows) {
        if (row.kind == MenuRow::Kind::divider) {
            lines.append(QStringLiteral("-"));
            continue;
        }
        QString line = row.title;
        // The check mark goes on first and "(off) " in front of it, so a disabled checked row
        // reads "(off) [x] Title"; only checkable rows get a mark.
        if (row.checkable && row.checked)
            line.prepend(QStringLiteral("[x] "));
        if (!row.enabled)
            line.prepend(QStringLiteral("(off) "));
        // Only the row's shortcut field shows here; the menu bar's keys in parentheses are part of
        // the titles themselves.
        if (!row.shortcut.isEmpty())
            line += QStringLiteral(" <") + row.shortcut.toString() + QLatin1Char('>');
        lines.append(line);
        // Children are read recursively and joined with " | " inside braces on the line after the
        // submenu's title, as in "{None  (0) | ★  (1) | …}".
        if (row.kind == MenuRow::Kind::submenu)
            lines.append(QStringLiteral("{") + read(row.children).join(QStringLiteral(" | ")) + QLatin1Char('}'));
    }
    return lines;
}

// Searches depth first: a row's own title is tried before its children, and the first match wins.
// The pointer points into rows, so it lives only as long as that list; nullptr when no row
// matches.
const MenuRow *find(const QList<MenuRow> &rows, const QString &title)
{
    for (const MenuRow &row : rows) {
        if (row.title == title)
            return &row;
        if (const MenuRow *inner = find(row.children, title))
            return inner;
    }
    return nullptr;
}

// The state of a photo's context menu opened on one of targets photos.
CommandState contextOn(int targets)
{
    CommandState state;
    state.target.kind = MenuTarget::Kind::photo;
    // std::max makes zero or fewer targets still give one photo, so first() below always has an
    // item; paths run "/photos/0.jpg", "/photos/1.jpg" and so on.
    for (int i = 0; i < std::max(targets, 1); ++i)
        state.target.items.append(QStringLiteral("/photos/%1.jpg").arg(i));
    state.target.item = state.target.items.first();
    return state;
}

QStringList titles(const QList<MenuRow> &rows)
{
    QStringList list;
    for (const MenuRow &row : rows) {
        // Dividers are skipped, and submenus give only their own title, not their children.
        if (row.kind != MenuRow::Kind::divider)
            list.append(row.title);
    }
    return list;
}

} // namespace

TEST(PhotoContextMenuTest, RowsForOneTwoAndThreeTargets)
{
    struct Case {
        const char *name;
        int targets;
        bool hasOpen;
        QStringList expected;
    };

    const QStringList oneTail{QStringLiteral("Pick"),
        QStringLiteral("Unflag"),
        QStringLiteral("Reject"),
        QStringLiteral("Rating"),
        QStringLiteral("Rotate Right"),
        QStringLiteral("Rotate Left"),
        QStringLiteral("Set as Desktop Picture"),
        QStringLiteral("Open With"),
        QStringLiteral("Configure Editors…"),
        QStringLiteral("Rename…"),
        QStringLiteral("Show in File Manager"),
        QStringLiteral("Copy"),
        QStringLiteral("Copy to…"),
        QStringLiteral("Move to…"),
        QStringLiteral("Move to Trash")};
    // Rows for n targets: each flag, rating and rotation row gains " n Photos", as in "Pick 2
    // Photos" and "Copy 2 Photos to…". Rename, Set as Desktop Picture and the single target's
    // Rating submenu do not appear, and Rate takes its place.
    const auto many = [](int n, QStringList head) {
        const QString s = QStringLiteral(" %1 Photos").arg(n);
        return head
            + QStringList{QStringLiteral("Pick") + s,
                QStringLiteral("Unflag") + s,
                QStringLiteral("Reject") + s,
                QStringLiteral("Rate") + s,
                QStringLiteral("Rotate Right") + s,
                QStringLiteral("Rotate Left") + s,
                QStringLiteral("Open With"),
                QStringLiteral("Configure Editors…"),
                QStringLiteral("Show in File Manager"),
                QStringLiteral("Copy") + s,
                QStringLiteral("Copy") + s + QStringLiteral(" to…"),
                QStringLiteral("Move") + s + QStringLiteral(" to…"),
                QStringLiteral("Move") + s + QStringLiteral(" to Trash")};
    };
    // offersOpen adds "Open in Loupe" for one target; two targets get a count header and "Compare
    // These 2 Photos", three only the header.
    const Case cases[] = {
        {"one in the grid",
            1,
            true,
            QStringList{QStringLiteral("Open in Loupe"),
                QStringLiteral("Compare with Selected Photo"),
                QStringLiteral("Full Screen")}
                + oneTail},
        {"one in the loupe",
            1,
            false,
            QStringList{QStringLiteral("Compare with Selected Photo"), QStringLiteral("Full Screen")} + oneTail},
        {"two", 2, true, many(2, {QStringLiteral("2 photos selected"), QStringLiteral("Compare These 2 Photos")})},
        {"three", 3, true, many(3, {QStringLiteral("3 photos selected")})},
    };
    for (const Case &c : cases) {
        CommandState state = contextOn(c.targets);
        state.target.offersOpen = c.hasOpen;
        state.photoCount = 10;
        EXPECT_EQ(titles(photoContextRows(state)), c.expected) << c.name;
    }
}

TEST(PhotoContextMenuTest, RatingRowsAndWhatStaysDisabled)
{
    CommandState state = contextOn(1);
    state.photoCount = 1; // the filter hides the others
    const QList<MenuRow> rows = photoContextRows(state);
    const MenuRow *rating = find(rows, QStringLiteral("Rating"));
    ASSERT_TRUE(rating);
    EXPECT_EQ(titles(rating->children),
        (QStringList{QStringLiteral("None"),
            QStringLiteral("★"),
            QStringLiteral("★★"),
            QStringLiteral("★★★"),
            QStringLiteral("★★★★"),
            QStringLiteral("★★★★★")}));
    // The submenu's rows all run the rate command, its argument the number of stars: 0 for None up
    // to 5.
    EXPECT_EQ(rating->children.first().command, CommandId::rate);
    EXPECT_EQ(rating->children.first().arg, 0);
    EXPECT_EQ(rating->children.last().command, CommandId::rate);
    EXPECT_EQ(rating->children.last().arg, 5);
    EXPECT_FALSE(find(rows, QStringLiteral("Compare with Selected Photo"))->enabled)
        << "one shown photo has nothing to compare with";
    EXPECT_TRUE(find(rows, QStringLiteral("Full Screen"))->enabled);
    // Renaming, the clipboard and the Trash follow the command table's word on whether they are built.
    EXPECT_EQ(find(rows, QStringLiteral("Rename…"))->enabled, CommandSet::isBuilt(CommandId::renamePhoto));
    EXPECT_EQ(find(rows, QStringLiteral("Copy"))->enabled, CommandSet::isBuilt(CommandId::copyPhoto));
    EXPECT_EQ(find(rows, QStringLiteral("Move to Trash"))->enabled, CommandSet::isBuilt(CommandId::moveToTrash));
}

TEST(PhotoContextMenuTest, TheCloudGroupFollowsTheTargetsStates)
{
    struct Case {
        const char *name;
        bool cloudFolder, anyCloudOnly, anyLocal;
        int targets;
        QStringList rows; // between "Configure Editors…" and "Show in File Manager"
    };

    // Outside cloud storage only a divider and Rename sit there. Online-only photos get a download
    // row counting the targets, and local ones get Free Up Space, with "for 2 Photos" once several
    // targets are meant. A mix gets both.
    const Case cases[] = {
        {"outside cloud storage", false, true, true, 1, {QStringLiteral("-"), QStringLiteral("Rename…")}},
        {"all online-only",
            true,
            true,
            false,
            3,
            {QStringLiteral("-"), QStringLiteral("Download 3 Photos to This Computer"), QStringLiteral("-")}},
        {"all local",
            true,
            false,
            true,
            1,
            {QStringLiteral("-"), QStringLiteral("Free Up Space"), QStringLiteral("-"), QStringLiteral("Rename…")}},
        {"a mix",
            true,
            true,
            true,
            2,
            {QStringLiteral("-"),
                QStringLiteral("Download 2 Photos to This Computer"),
                QStringLiteral("Free Up Space for 2 Photos"),
                QStringLiteral("-")}},
    };
    for (const Case &c : cases) {
        CommandState state = contextOn(c.targets);
        state.target.cloudFolder = c.cloudFolder;
        state.target.anyCloudOnly = c.anyCloudOnly;
        state.target.anyLocal = c.anyLocal;
        QStringList lines;
        for (const QString &line : read(photoContextRows(state)))
            lines.append(line.startsWith(QStringLiteral("(off) ")) ? line.mid(6) : line);
        // One past the editors row, so mid takes the rows strictly between the two titles.
        const qsizetype from = lines.indexOf(QStringLiteral("Configure Editors…")) + 1;
        const qsizetype to = lines.indexOf(QStringLiteral("Show in File Manager"));
        EXPECT_EQ(lines.mid(from, to - from), c.rows) << c.name;
    }
}

TEST(PhotoContextMenuTest, EditorsTakeTheirPositionAsShortcut)
{
    CommandState state = contextOn(1);
    state.editorNames = {QStringLiteral("GIMP"), QStringLiteral("Pen & Ink")};
    const QStringList lines = read(photoContextRows(state));
    // The header is disabled, so it is found with its "(off) " marker; the editors follow with
    // Ctrl+Alt and their position counted from 1.
    const qsizetype at = lines.indexOf(QStringLiteral("(off) Open With"));
    ASSERT_GE(at, 0) << "the section's header is plain text";
    EXPECT_EQ(lines.mid(at, 4),
        (QStringList{QStringLiteral("(off) Open With"),
            QStringLiteral("GIMP <Ctrl+Alt+1>"),
            QStringLiteral("Pen & Ink <Ctrl+Alt+2>"),
            QStringLiteral("Configure Editors…")}));
    // The index counts from 0, so 9 stands for the tenth editor though the state lists only two.
    EXPECT_TRUE(CommandSet::shortcut(CommandId::openWithEditor, state, 9).isEmpty())
        << "the tenth editor's position is no single key";
}

namespace
{

// An open folder of 12 photos with 2 picks and 1 reject. The filter and rating counts feed the
// numbers in the submenus, where unset entries read 0. minRatingCounts[2] = 17 exceeds the photo
// count and still shows as "★★ & up (17)".
CommandState openFolder()
{
    CommandState s;
    s.hasFolder = true;
    s.photoCount = 12;
    s.hasCurrent = true;
    s.pickCount = 2;
    s.rejectCount = 1;
    s.filterCounts[0] = 12;
    s.minRatingCounts[0] = 12;
    s.minRatingCounts[2] = 17;
    return s;
}

} // namespace

TEST(PhotoMenuBarTest, WithNoFolderOnlyTheChoicesStayUsable)
{
    // A default state has no folder; only the auto-advance switch and the Show, Minimum Rating and
    // Sort By submenus stay enabled.
    const QList<MenuRow> rows = photoMenuRows(CommandState{});
    QStringList enabled;
    for (const MenuRow &row : rows) {
        if (row.kind != MenuRow::Kind::divider && row.enabled)
            enabled.append(row.title);
    }
    EXPECT_EQ(enabled,
        (QStringList{QStringLiteral("Auto-Advance After Flagging or Rating"),
            QStringLiteral("Show"),
            QStringLiteral("Minimum Rating"),
            QStringLiteral("Sort By")}));
}

TEST(PhotoMenuBarTest, RowsOfAnOpenFolder)
{
    // The filter, minimum rating, sort order and reversal set here show as the checked rows of
    // their submenus. With pickedCount left unset, Deselect is off and the copy and move rows name
    // one selected photo.
    CommandState state = openFolder();
    state.filter = FlagFilter::picks;
    state.minRating = 2;
    state.sortOrder = PhotoSort::rating;
    state.sortReversed = true;
    // Rotation follows the command table's word on whether it is built.
    const QString rotation = CommandSet::isBuilt(CommandId::rotateRight) ? QString() : QStringLiteral("(off) ");
    // Only Copy Picks carries a shortcut field; the other keys are written into the titles.
    EXPECT_EQ(read(photoMenuRows(state)),
        (QStringList{QStringLiteral("Select All Photos  (Ctrl+A)"),
            QStringLiteral("(off) Deselect  (Ctrl+D or Ctrl+Shift+A)"),
            QStringLiteral("-"),
            QStringLiteral("Pick  (P)"),
            QStringLiteral("Unflag  (U)"),
            QStringLiteral("Reject  (X)"),
            QStringLiteral("Rating"),
            QStringLiteral("{None  (0) | ★  (1) | ★★  (2) | ★★★  (3) | ★★★★  (4) | ★★★★★  (5)}"),
            QStringLiteral("-"),
            rotation + QStringLiteral("Rotate Right  (R)"),
            rotation + QStringLiteral("Rotate Left  (Shift+R)"),
            QStringLiteral("Set as Desktop Picture"),
            QStringLiteral("-"),
            QStringLiteral("[x] Auto-Advance After Flagging or Rating"),
            QStringLiteral("Show"),
            QStringLiteral("{All Photos (12) | Unreviewed (0) | [x] Picks (0) | Unflagged (0) | Rejects (0)}"),
            QStringLiteral("Minimum Rating"),
            QStringLiteral("{Any Rating (12) | ★ & up (0) | [x] ★★ & up (17) | ★★★ & up (0) | ★★★★ & up (0) | "
                           "★★★★★ (0)}"),
            QStringLiteral("Sort By"),
            QStringLiteral("{Name | Date Taken | Date Modified | [x] Rating | - | [x] Reverse Order}"),
            QStringLiteral("-"),
            QStringLiteral("Copy Selected Photo to…"),
            QStringLiteral("Move Selected Photo to…"),
            QStringLiteral("Copy Picks to… <Ctrl+Shift+E>"),
            QStringLiteral("Move Picks to…"),
            QStringLiteral("Move Rejects to Trash…")}));
}

TEST(PhotoMenuBarTest, CountsModeAndARunningTransfer)
{
    CommandState state = openFolder();
    // A pickedCount of 2 makes the copy and move titles count the selection and enables Deselect.
    state.pickedCount = 2;
    state.mode = ViewMode::loupe;
    QList<MenuRow> rows = photoMenuRows(state);
    EXPECT_TRUE(find(rows, QStringLiteral("Copy 2 Selected Photos to…")));
    EXPECT_TRUE(find(rows, QStringLiteral("Move 2 Selected Photos to…")));
    EXPECT_TRUE(find(rows, QStringLiteral("Deselect  (Ctrl+D or Ctrl+Shift+A)"))->enabled);
    EXPECT_FALSE(find(rows, QStringLiteral("Select All Photos  (Ctrl+A)"))->enabled) << "not in the loupe";

    // A running transfer disables the four copy and move rows, while flagging and trashing rejects
    // stay enabled.
    state.isTransferring = true;
    rows = photoMenuRows(state);
    // find matches the bare title; the shortcut that read appends is no part of it.
    for (const char *title :
        {"Copy 2 Selected Photos to…", "Move 2 Selected Photos to…", "Copy Picks to…", "Move Picks to…"})
        EXPECT_FALSE(find(rows, QString::fromUtf8(title))->enabled) << title;
    EXPECT_TRUE(find(rows, QStringLiteral("Pick  (P)"))->enabled);
    EXPECT_TRUE(find(rows, QStringLiteral("Move Rejects to Trash…"))->enabled) << "no transfer";

    // A fresh state, so the transfer flag and the selection above do not carry over.
    state = openFolder();
    state.pickCount = 0;
    state.rejectCount = 0;
    rows = photoMenuRows(state);
    EXPECT_FALSE(find(rows, QStringLiteral("Copy Picks to…"))->enabled) << "no picks";
    EXPECT_FALSE(find(rows, QStringLiteral("Move Rejects to Trash…"))->enabled) << "no rejects";
}

TEST(ImageMenuTest, EditorsNoEditorsAndTheCurrentPhoto)
{
    CommandState state;
    // With no current photo and no editors, a disabled placeholder row stands under the header,
    // and Show in File Manager is off though its shortcut is listed.
    EXPECT_EQ(read(imageMenuRows(state)),
        (QStringList{QStringLiteral("(off) Open With"),
            QStringLiteral("(off) No editors yet"),
            QStringLiteral("Configure External Editors…"),
            QStringLiteral("-"),
            QStringLiteral("(off) Show in File Manager <Ctrl+Alt+R>")}));
    // A current photo enables Show in File Manager, and the editors replace the placeholder with
    // Ctrl+Alt shortcuts by position.
    state.hasCurrent = true;
    state.editorNames = {QStringLiteral("darktable"), QStringLiteral("A & B")};
    EXPECT_EQ(read(imageMenuRows(state)),
        (QStringList{QStringLiteral("(off) Open With"),
            QStringLiteral("darktable <Ctrl+Alt+1>"),
            QStringLiteral("A & B <Ctrl+Alt+2>"),
            QStringLiteral("Configure External Editors…"),
            QStringLiteral("-"),
            QStringLiteral("Show in File Manager <Ctrl+Alt+R>")}));
}

TEST(MenuTextTest, AnAmpersandShowsAsItself)
{
    // Every "&" is doubled, since Qt menus take a single one as a mnemonic marker and show "&&" as
    // one ampersand; an already doubled pair becomes four.
    EXPECT_EQ(menuText(QStringLiteral("★★ & up (17)")), QStringLiteral("★★ && up (17)"));
    EXPECT_EQ(menuText(QStringLiteral("A && B")), QStringLiteral("A &&&& B"));
    EXPECT_EQ(menuText(QStringLiteral("Pick")), QStringLiteral("Pick"));
}
