/*
 * Builds the empty detail column's titles from whether a folder is open and from the active
 * filter.
 */
#include "windowtexts/EmptyStateTexts.h"

#include "browserstate/ChoiceTitles.h"

namespace quorl::EmptyStateTexts
{

QString emptyFolderTitle(bool folderOpen)
{
    return folderOpen ? QStringLiteral("This folder is empty") : QStringLiteral("Open a folder to start");
}

QString emptyFilterTitle(FlagFilter filter, int minRating)
{
    // A flag filter wins even when a minimum rating is set.
    if (minRating <= 0 || filter != FlagFilter::all)
        return QStringLiteral("No ") + filterTitle(filter).toLower() + QStringLiteral(" in this folder");
    return QStringLiteral("No photos rated ") + minimumRatingText(minRating);
}

} // namespace quorl::EmptyStateTexts
