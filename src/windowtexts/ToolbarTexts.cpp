/*
 * Builds the toolbar's strings. The overloads with plain parameters hold the rules; the Browser
 * overloads read state and forward. A menu row's title comes from a fresh CommandState holding
 * only that row's count, passed to CommandSet, so the row reads as the menu command's own title.
 * The tooltips append the commands' key hints from CommandSet.
 */
#include "windowtexts/ToolbarTexts.h"

#include "browserstate/Browser.h"
#include "browserstate/ChoiceTitles.h"
#include "commands/CommandSet.h"
#include "library/Location.h"
#include "platform/Counts.h"

#include <QDir>
#include <QStringList>

#include <iterator>

namespace quorl::ToolbarTexts
{

namespace
{

// The separator shared by the summary, the subtitle and the view mode tooltip.
const QString kJoin = QStringLiteral(" \u00b7 ");

} // namespace

bool isFiltering(FlagFilter filter, int minRating)
{
    // Only minRating 0 together with filter all hides nothing.
    return minRating > 0 || filter != FlagFilter::all;
}

bool isFiltering(const Browser &browser)
{
    return isFiltering(browser.filter(), browser.minRating());
}

QString filterSummary(PhotoSort sort, int minRating, FlagFilter filter)
{
    // The sort title always comes first. A minimum rating of 3 plus a non-all filter gives three
    // parts; neither gives the sort title alone.
    QStringList parts{sortTitle(sort)};
    if (minRating > 0)
        parts.append(minimumRatingText(minRating));
    if (filter != FlagFilter::all)
        parts.append(filterTitle(filter));
    return parts.join(kJoin);
}

QString filterSummary(const Browser &browser)
{
    return filterSummary(browser.sortOrder(), browser.minRating(), browser.filter());
}

QString filterSortTooltip(const QString &summary)
{
    return QStringLiteral("Filter & Sort \u2014 now: ") + summary;
}

QString ratingRowTitle(int minimum, int count)
{
    // The title reads its count from this state; filterSortMenu selects the menu's row form.
    CommandState state;
    state.filterSortMenu = true;
    // A minimum outside the array leaves every count at its default instead of writing past the
    // end.
    if (minimum >= 0 && minimum < int(std::size(state.minRatingCounts)))
        state.minRatingCounts[minimum] = count;
    return CommandSet::title(CommandId::minimumRating, state, minimum);
}

QString filterRowTitle(FlagFilter filter, int count)
{
    CommandState state;
    state.filterSortMenu = true;
    // The filter's enum value is its index into filterCounts.
    state.filterCounts[int(filter)] = count;
    return CommandSet::title(CommandId::showFilter, state, int(filter));
}

QString subtitle(const QString &parentName, int subfolderCount, int photoCount)
{
    QStringList parts;
    if (!parentName.isEmpty())
        parts.append(parentName);
    if (subfolderCount > 0)
        parts.append(Counts::number(subfolderCount) + QStringLiteral(" folders")); // plural for one too
    if (photoCount > 0)
        parts.append(Counts::number(photoCount) + QStringLiteral(" photos"));
    return parts.join(kJoin);
}

QString subtitle(const Browser &browser)
{
    const QString parent = browser.parentFolder();
    // An empty parent gives no name part: subtitle("Pictures", 3, 0) gives "Pictures · 3 folders".
    return subtitle(parent.isEmpty() ? QString() : Location::displayName(parent),
        int(browser.subfolders().size()),
        int(browser.photos().size()));
}

QString folderTitle(const QString &folder)
{
    // With no folder open, the title falls back to the application's name.
    if (folder.isEmpty())
        return QStringLiteral("Quorl");
    return Location::displayName(folder);
}

QString enclosingFolderTooltip()
{
    return QStringLiteral("Enclosing folder ") + CommandSet::keyHint(CommandId::enclosingFolder)
        + QStringLiteral(" \u2014 click the folder name for the whole path");
}

QString viewModeTooltip()
{
    return QStringLiteral("Grid ") + CommandSet::keyHint(CommandId::grid) + kJoin + QStringLiteral("Loupe ")
        + CommandSet::keyHint(CommandId::loupe) + kJoin + QStringLiteral("Compare ")
        + CommandSet::keyHint(CommandId::compare);
}

QString importTooltip()
{
    return QStringLiteral("Import photos from a card or folder ") + CommandSet::keyHint(CommandId::importPhotos);
}

QString sidebarToggleTitle(bool sidebarShown)
{
    CommandState state;
    state.showSidebar = sidebarShown;
    // The command's own title, without the key hint the menu bar adds: the button's tooltip names the key.
    return CommandSet::bareTitle(CommandId::toggleSidebar, state);
}

QString sidebarToggleTooltip(bool sidebarShown)
{
    // The words are in lower case here, unlike the command title that sidebarToggleTitle returns.
    return (sidebarShown ? QStringLiteral("Hide sidebar ") : QStringLiteral("Show sidebar "))
        + CommandSet::keyHint(CommandId::toggleSidebar);
}

} // namespace quorl::ToolbarTexts
