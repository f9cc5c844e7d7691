/*
 * Maps the browser's flag filter, sort order and view mode to fixed English titles, and builds
 * star strings for a rating and a minimum rating from one star character.
 */
#include "browserstate/ChoiceTitles.h"

namespace quorl
{

QString filterTitle(FlagFilter filter)
{
    switch (filter) {
    case FlagFilter::all:
        return QStringLiteral("All Photos");
    case FlagFilter::unreviewed:
        return QStringLiteral("Unreviewed");
    case FlagFilter::picks:
        return QStringLiteral("Picks");
    case FlagFilter::unflagged:
        return QStringLiteral("Unflagged");
    case FlagFilter::rejects:
        return QStringLiteral("Rejects");
    }
    // Reached only for a value outside the listed cases, which gets an empty title.
    return {};
}

QString sortTitle(PhotoSort sort)
{
    switch (sort) {
    case PhotoSort::name:
        return QStringLiteral("Name");
    case PhotoSort::dateTaken:
        return QStringLiteral("Date Taken");
    case PhotoSort::dateModified:
        return QStringLiteral("Date Modified");
    case PhotoSort::rating:
        return QStringLiteral("Rating");
    }
    return {};
}

QString viewModeTitle(ViewMode mode)
{
    switch (mode) {
    case ViewMode::grid:
        return QStringLiteral("Grid");
    case ViewMode::loupe:
        return QStringLiteral("Loupe");
    case ViewMode::compare:
        return QStringLiteral("Compare");
    }
    return {};
}

QString ratingStars(int rating)
{
    // A rating of 3 gives three stars; 0 or a negative rating gives an empty string.
    return rating > 0 ? QString(rating, QChar(0x2605)) : QString();
}

QString minimumRatingText(int minimum)
{
    if (minimum < 1)
        return QStringLiteral("Any Rating");
    // From 5 up there is no " & up" suffix, so 5 gives five stars alone; 3 goes on to give three
    // stars followed by " & up".
    if (minimum >= 5)
        return ratingStars(minimum);
    return ratingStars(minimum) + QStringLiteral(" & up");
}

} // namespace quorl
