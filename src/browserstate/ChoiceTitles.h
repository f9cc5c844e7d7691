#pragma once

// The titles under which the browser's choices appear in the toolbar's Filter & Sort menu, the empty
// filter view, the Photo menu and the photo context menu: one wording everywhere.

#include "browserstate/BrowserTypes.h"

#include <QString>

namespace quorl
{

QString filterTitle(FlagFilter filter); // "All Photos", "Unreviewed", "Picks", "Unflagged", "Rejects"
QString sortTitle(PhotoSort sort); // "Name", "Date Taken", "Date Modified", "Rating"
QString viewModeTitle(ViewMode mode); // "Grid", "Loupe", "Compare"
// A rating of n stars: "★" n times; empty for 0 or less.
QString ratingStars(int rating);
// A minimum rating: "Any Rating" below 1, otherwise the stars followed by " & up" below 5.
QString minimumRatingText(int minimum);

} // namespace quorl
