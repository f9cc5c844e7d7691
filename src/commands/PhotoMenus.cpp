/*
 * Builds the Photo and Image menus of the menu bar and a photo's context menu as lists of MenuRow
 * values, deciding titles, key equivalents, enabled and checked flags without any widget.
 * photoMenuState and photoContextState first gather a plain state from a Browser, the caller's
 * command state and the editor names; photoMenuRows, imageMenuRows and photoContextRows then turn
 * that state into rows. Rows that are command-table commands get their title and enabled flag from
 * CommandSet through commandRow. The other rows go through row and toggle, which keep an action
 * disabled while its command is not built, as isAvailable decides.
 */
#include "commands/PhotoMenus.h"

#include "app/ChoiceTitles.h"
#include "commands/CommandSet.h"
#include "model/Browser.h"
#include "model/CloudState.h"
#include "platform/CloudFiles.h"

namespace quorl
{

namespace
{

// The caller's enabled flag is combined with isAvailable, so a row whose command is not built
// stays disabled whatever the state says.
MenuRow row(const QString &title, PhotoAction action, bool enabled = true, int arg = 0)
{
    MenuRow r;
    r.title = title;
    r.action = action;
    r.arg = arg;
    r.enabled = enabled && isAvailable(action);
    return r;
}

// Passes true as the enabled flag, so only isAvailable can disable a toggle; the filter,
// rating-minimum and sort actions have no command, so their toggles are always enabled.
MenuRow toggle(const QString &title, PhotoAction action, bool checked, int arg = 0)
{
    MenuRow r = row(title, action, true, arg);
    r.checkable = true;
    r.checked = checked;
    return r;
}

// A submenu's enabled flag is only the caller's and is not derived from its children.
MenuRow submenu(const QString &title, QList<MenuRow> children, bool enabled = true)
{
    MenuRow r;
    r.kind = MenuRow::Kind::submenu;
    r.title = title;
    r.enabled = enabled;
    r.children = std::move(children);
    return r;
}

// The command a photo row stands for, whose "built yet" the row follows everywhere.
std::optional<CommandId> commandOf(PhotoAction action, int arg)
{
    // isAvailable is the only caller of this mapping; a row that carries a command id does not go
    // through it.
    switch (action) {
    case PhotoAction::selectAll:
        return CommandId::selectAll;
    case PhotoAction::deselect:
        return CommandId::deselect;
    case PhotoAction::pick:
        return CommandId::pick;
    case PhotoAction::unflag:
        return CommandId::unflag;
    case PhotoAction::reject:
        return CommandId::reject;
    case PhotoAction::rate:
        // The rating ids are taken to follow rate0 in order: arg 3 gives the id three past rate0.
        return CommandId(int(CommandId::rate0) + arg);
    case PhotoAction::rotateRight:
        return CommandId::rotateRight;
    case PhotoAction::rotateLeft:
        return CommandId::rotateLeft;
    case PhotoAction::copy:
        return CommandId::copyPhoto;
    case PhotoAction::rename:
        return CommandId::renamePhoto;
    case PhotoAction::moveToTrash:
        return CommandId::moveToTrash;
    // Actions without a command-table counterpart give nullopt, which isAvailable treats as
    // available.
    default:
        return std::nullopt;
    }
}

// A row of the menu bar that is a command: its title and enabled state are the command table's.
MenuRow commandRow(CommandId id, const CommandState &state, PhotoAction action, int arg = 0)
{
    // Sets both the action and the command, so the menu bar can run the row through the command
    // table. Enabled comes only from CommandSet::isEnabled and is not passed through isAvailable.
    MenuRow r;
    r.title = CommandSet::title(id, state);
    r.action = action;
    r.arg = arg;
    r.command = id;
    r.enabled = CommandSet::isEnabled(id, state);
    return r;
}

// The filters whose counts fill filterCounts, indexed by int(f), in the order of the Show submenu.
constexpr FlagFilter kFilters[] = {
    FlagFilter::all, FlagFilter::unreviewed, FlagFilter::picks, FlagFilter::unflagged, FlagFilter::rejects};
// The order of the Sort By submenu's rows.
constexpr PhotoSort kSorts[] = {PhotoSort::name, PhotoSort::dateTaken, PhotoSort::dateModified, PhotoSort::rating};

} // namespace

bool isAvailable(PhotoAction action)
{
    // Argument 0 stands for every rating, so the rate action is available exactly when rate0 is
    // built.
    const auto id = commandOf(action, 0);
    return !id || CommandSet::isBuilt(*id);
}

PhotoMenuState photoMenuState(const CommandState &commands, const Browser &browser, const QStringList &editorNames)
{
    PhotoMenuState s;
    // Copies the CommandState base, with the window fields the caller filled, into the derived
    // state before the browser's fields are added.
    static_cast<CommandState &>(s) = commands;
    s.autoAdvance = browser.autoAdvance();
    s.filter = browser.filter();
    s.minRating = browser.minRating();
    s.sortOrder = browser.sortOrder();
    s.sortReversed = browser.sortReversed();
    for (FlagFilter f : kFilters)
        s.filterCounts[int(f)] = browser.count(f);
    // Fills all six slots of minRatingCounts, one for each minimum from 0 to 5.
    for (int m = 0; m <= 5; ++m)
        s.minRatingCounts[m] = browser.countWithMinimumRating(m);
    s.editorNames = editorNames;
    return s;
}

QList<MenuRow> photoMenuRows(const PhotoMenuState &s)
{
    // A current photo gates the Rating submenu, Set as Desktop Picture and the two "Selected
    // Photo" rows.
    const bool current = s.hasCurrent;
    QList<MenuRow> rating;
    // Six rows, rate0 to rate5, each resolved by the command table, with arg carrying the rating.
    for (int r = 0; r <= 5; ++r)
        rating.append(commandRow(CommandId(int(CommandId::rate0) + r), s, PhotoAction::rate, r));

    QList<MenuRow> show;
    // Each title ends with the filter's count, so a count of 12 appends " (12)". The row is
    // checked when it is the browser's filter, and arg is int(f).
    for (FlagFilter f : kFilters)
        show.append(toggle(filterTitle(f) + QStringLiteral(" (%1)").arg(s.filterCounts[int(f)]),
                           PhotoAction::filter,
                           s.filter == f,
                           int(f)));
    QList<MenuRow> minimum;
    // The same pattern as the Show rows: arg is the minimum m, and the title ends with that
    // minimum's count.
    for (int m = 0; m <= 5; ++m)
        minimum.append(toggle(minimumRatingText(m) + QStringLiteral(" (%1)").arg(s.minRatingCounts[m]),
                              PhotoAction::minRating,
                              s.minRating == m,
                              m));
    QList<MenuRow> sort;
    for (PhotoSort o : kSorts)
        sort.append(toggle(sortTitle(o), PhotoAction::sortOrder, s.sortOrder == o, int(o)));
    sort.append(MenuRow::divider());
    sort.append(toggle(QStringLiteral("Reverse Order"), PhotoAction::sortReversed, s.sortReversed));

    // With pickedCount 3 the row reads "Copy 3 Selected Photos to…"; with 0 or 1 it reads "Copy
    // Selected Photo to…".
    const bool several = s.pickedCount >= 2;
    const QString selected = several ? QStringLiteral(" %1 Selected Photos to…").arg(s.pickedCount)
                                     : QStringLiteral(" Selected Photo to…");
    // Sending the selection needs a current photo and no running transfer. Sending the picks needs
    // at least one pick instead of a current photo.
    const bool canSend = current && !s.isTransferring;
    const bool canSendPicks = s.pickCount > 0 && !s.isTransferring;
    MenuRow copyPicks = row(QStringLiteral("Copy Picks to…"), PhotoAction::copyPicksTo, canSendPicks);
    // Only the copy variant gets Ctrl+Shift+E; the move variant has no key.
    copyPicks.shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);

    // The Show, Minimum Rating and Sort By submenus are always enabled. Rating is enabled only
    // with a current photo, even though its rows follow the command table.
    return {
        commandRow(CommandId::selectAll, s, PhotoAction::selectAll),
        commandRow(CommandId::deselect, s, PhotoAction::deselect),
        MenuRow::divider(),
        commandRow(CommandId::pick, s, PhotoAction::pick),
        commandRow(CommandId::unflag, s, PhotoAction::unflag),
        commandRow(CommandId::reject, s, PhotoAction::reject),
        submenu(QStringLiteral("Rating"), rating, current),
        MenuRow::divider(),
        commandRow(CommandId::rotateRight, s, PhotoAction::rotateRight),
        commandRow(CommandId::rotateLeft, s, PhotoAction::rotateLeft),
        row(QStringLiteral("Set as Desktop Picture"), PhotoAction::desktopPicture, current),
        MenuRow::divider(),
        toggle(QStringLiteral("Auto-Advance After Flagging or Rating"), PhotoAction::autoAdvance, s.autoAdvance),
        submenu(QStringLiteral("Show"), show),
        submenu(QStringLiteral("Minimum Rating"), minimum),
        submenu(QStringLiteral("Sort By"), sort),
        MenuRow::divider(),
        row(QStringLiteral("Copy") + selected, PhotoAction::copySelectedTo, canSend),
        row(QStringLiteral("Move") + selected, PhotoAction::moveSelectedTo, canSend),
        copyPicks,
        row(QStringLiteral("Move Picks to…"), PhotoAction::movePicksTo, canSendPicks),
        row(QStringLiteral("Move Rejects to Trash…"), PhotoAction::trashRejects, s.rejectCount > 0),
    };
}

QKeySequence editorShortcut(int index)
{
    // Index 0 to 8 gives Ctrl+Alt+1 to Ctrl+Alt+9; for example, index 2 gives Ctrl+Alt+3. A
    // negative index or one of 9 or more gives an empty sequence.
    if (index < 0 || index >= 9)
        return {};
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_1 + index));
}

QList<MenuRow> imageMenuRows(const PhotoMenuState &s)
{
    // The disabled text row serves as the heading of the editor rows.
    QList<MenuRow> rows{MenuRow::text(QStringLiteral("Open With"))};
    for (int i = 0; i < s.editorNames.size(); ++i) {
        // Editor rows need a current photo; arg is the editor's position, which openWith uses to
        // pick the editor.
        MenuRow editor = row(s.editorNames[i], PhotoAction::openWith, s.hasCurrent, i);
        editor.shortcut = editorShortcut(i);
        rows.append(editor);
    }
    // Without editors a placeholder line stands where the editor rows would be.
    if (s.editorNames.isEmpty())
        rows.append(MenuRow::text(QStringLiteral("No editors yet")));
    // Built here but appended after the divider, so Show in File Manager ends the menu below
    // Configure External Editors.
    MenuRow reveal = row(QStringLiteral("Show in File Manager"), PhotoAction::showInFileManager, s.hasCurrent);
    reveal.shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R);
    rows.append(row(QStringLiteral("Configure External Editors…"), PhotoAction::configureEditors));
    rows.append(MenuRow::divider());
    rows.append(reveal);
    return rows;
}

QString countSuffix(int targets)
{
    // Three targets give " 3 Photos"; one, zero or a negative count gives an empty string.
    return targets > 1 ? QStringLiteral(" %1 Photos").arg(targets) : QString();
}

PhotoContextState photoContextState(const Browser &browser,
                                    const QStringList &targets,
                                    bool hasOpen,
                                    const QStringList &editorNames)
{
    PhotoContextState s;
    s.targetCount = int(targets.size());
    s.hasOpen = hasOpen;
    s.photoCount = int(browser.photos().size());
    // Needs a non-empty folder path and a cloud provider for that folder.
    s.cloudFolder = !browser.folder().isEmpty() && CloudFiles::provider(browser.folder()).has_value();
    // Each target sets one of the two flags, so a mixed selection sets both and the menu shows
    // both Download and Free Up Space.
    for (const QString &t : targets) {
        if (browser.cloud().cloudOnly().contains(t))
            s.anyCloudOnly = true;
        else
            s.anyLocal = true;
    }
    s.editorNames = editorNames;
    return s;
}

QList<MenuRow> photoContextRows(const PhotoContextState &s)
{
    const int n = s.targetCount;
    const QString suffix = countSuffix(n);
    QList<MenuRow> rows;
    // The count heading appears only when several photos are targeted.
    if (n > 1)
        rows.append(MenuRow::text(QStringLiteral("%1 photos selected").arg(n)));
    // Open in Loupe needs a host that offers it and at most one target.
    if (s.hasOpen && n <= 1)
        rows.append(row(QStringLiteral("Open in Loupe"), PhotoAction::openInLoupe));
    // Offered only when exactly two photos are targeted.
    if (n == 2)
        rows.append(row(QStringLiteral("Compare These 2 Photos"), PhotoAction::compareThese));
    if (n <= 1) {
        // Enabled only when at least two photos are shown after the filter.
        rows.append(row(QStringLiteral("Compare with Selected Photo"), PhotoAction::compareWithSelected,
                        s.photoCount >= 2));
        rows.append(row(QStringLiteral("Full Screen"), PhotoAction::fullScreen));
    }
    rows.append(MenuRow::divider());
    rows.append(row(QStringLiteral("Pick") + suffix, PhotoAction::pick));
    rows.append(row(QStringLiteral("Unflag") + suffix, PhotoAction::unflag));
    rows.append(row(QStringLiteral("Reject") + suffix, PhotoAction::reject));
    // Unlike the Photo menu, these rating rows use row rather than commandRow: the titles are star
    // strings and only isAvailable can disable them.
    QList<MenuRow> rating{row(QStringLiteral("None"), PhotoAction::rate, true, 0)};
    for (int r = 1; r <= 5; ++r)
        rating.append(row(ratingStars(r), PhotoAction::rate, true, r));
    // Three targets give "Rate 3 Photos"; one target gives "Rating".
    rows.append(submenu(n >= 2 ? QStringLiteral("Rate") + suffix : QStringLiteral("Rating"), rating));
    rows.append(MenuRow::divider());
    rows.append(row(QStringLiteral("Rotate Right") + suffix, PhotoAction::rotateRight));
    rows.append(row(QStringLiteral("Rotate Left") + suffix, PhotoAction::rotateLeft));
    if (n <= 1)
        rows.append(row(QStringLiteral("Set as Desktop Picture"), PhotoAction::desktopPicture));
    rows.append(MenuRow::divider());
    rows.append(MenuRow::text(QStringLiteral("Open With")));
    for (int i = 0; i < s.editorNames.size(); ++i) {
        // Unlike the Image menu, editor rows here are enabled regardless of a current photo.
        MenuRow editor = row(s.editorNames[i], PhotoAction::openWith, true, i);
        editor.shortcut = editorShortcut(i);
        rows.append(editor);
    }
    rows.append(row(QStringLiteral("Configure Editors…"), PhotoAction::configureEditors));
    // The cloud section appears only in a cloud folder, and each row appears only when some target
    // needs it.
    if (s.cloudFolder) {
        rows.append(MenuRow::divider());
        if (s.anyCloudOnly)
            rows.append(row(QStringLiteral("Download") + suffix + QStringLiteral(" to This Computer"),
                            PhotoAction::download));
        if (s.anyLocal)
            rows.append(row(n > 1 ? QStringLiteral("Free Up Space for") + suffix : QStringLiteral("Free Up Space"),
                            PhotoAction::freeUpSpace));
    }
    rows.append(MenuRow::divider());
    // Renaming is offered only for a single target.
    if (n <= 1)
        rows.append(row(QStringLiteral("Rename…"), PhotoAction::rename));
    rows.append(row(QStringLiteral("Show in File Manager"), PhotoAction::showInFileManager));
    rows.append(row(QStringLiteral("Copy") + suffix, PhotoAction::copy));
    rows.append(row(QStringLiteral("Copy") + suffix + QStringLiteral(" to…"), PhotoAction::copyTo));
    rows.append(row(QStringLiteral("Move") + suffix + QStringLiteral(" to…"), PhotoAction::moveTo));
    rows.append(MenuRow::divider());
    rows.append(row(QStringLiteral("Move") + suffix + QStringLiteral(" to Trash"), PhotoAction::moveToTrash));
    return rows;
}

} // namespace quorl
