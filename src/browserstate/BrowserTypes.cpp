/*
 * Converts the shared enums to and from their stored text, names flags for toasts, decides which
 * photos a filter shows, and maps thumbnail sizes to widths. Each fromString function runs the one
 * fromText template over a list of cases, so a case's text is written only in its toString switch,
 * and parsing a text gives back the case that prints it.
 */
#include "browserstate/BrowserTypes.h"

namespace quorl
{

namespace
{

// Tries the cases in order and returns the first whose toString equals the text exactly, with case
// counting: "Pick" gives nullopt for Flag because toString(Flag::pick) is "pick".
template <typename Enum, std::size_t N>
std::optional<Enum> fromText(const QString &text, const std::array<Enum, N> &cases)
{
    for (Enum value : cases) {
        if (toString(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace

QString toString(Flag value)
{
    switch (value) {
    case Flag::none:
        return QStringLiteral("none");
    case Flag::pick:
        return QStringLiteral("pick");
    case Flag::reject:
        return QStringLiteral("reject");
    }
    return {};
}

QString toString(FlagFilter value)
{
    switch (value) {
    case FlagFilter::all:
        return QStringLiteral("all");
    case FlagFilter::unreviewed:
        return QStringLiteral("unreviewed");
    case FlagFilter::picks:
        return QStringLiteral("picks");
    case FlagFilter::unflagged:
        return QStringLiteral("unflagged");
    case FlagFilter::rejects:
        return QStringLiteral("rejects");
    }
    return {};
}

QString toString(ViewMode value)
{
    switch (value) {
    case ViewMode::grid:
        return QStringLiteral("grid");
    case ViewMode::loupe:
        return QStringLiteral("loupe");
    case ViewMode::compare:
        return QStringLiteral("compare");
    }
    return {};
}

QString toString(PhotoSort value)
{
    switch (value) {
    case PhotoSort::name:
        return QStringLiteral("name");
    case PhotoSort::dateTaken:
        return QStringLiteral("dateTaken");
    case PhotoSort::dateModified:
        return QStringLiteral("dateModified");
    case PhotoSort::rating:
        return QStringLiteral("rating");
    }
    return {};
}

QString toString(ComparePane value)
{
    return value == ComparePane::left ? QStringLiteral("left") : QStringLiteral("right");
}

std::optional<Flag> flagFromString(const QString &text)
{
    // Flags and view modes have no menu-order array, so their cases are listed here; a case left
    // out of such a list could never be parsed.
    return fromText(text, std::array{Flag::none, Flag::pick, Flag::reject});
}

std::optional<FlagFilter> flagFilterFromString(const QString &text)
{
    return fromText(text, kAllFlagFilters);
}

std::optional<ViewMode> viewModeFromString(const QString &text)
{
    return fromText(text, std::array{ViewMode::grid, ViewMode::loupe, ViewMode::compare});
}

std::optional<PhotoSort> photoSortFromString(const QString &text)
{
    return fromText(text, kAllPhotoSorts);
}

QString flagLabel(Flag flag)
{
    switch (flag) {
    case Flag::pick:
        return QStringLiteral("Pick");
    case Flag::reject:
        return QStringLiteral("Rejected");
    case Flag::none:
        break;
    }
    // Flag::none breaks out of the switch, so it is named "Unflagged" here.
    return QStringLiteral("Unflagged");
}

// The rating counts only for unreviewed, which needs both no flag and rating 0. So an unflagged
// photo rated 3 passes unflagged but not unreviewed.
bool matches(FlagFilter filter, Flag flag, int rating)
{
    switch (filter) {
    case FlagFilter::all:
        return true;
    case FlagFilter::unreviewed:
        return flag == Flag::none && rating == 0;
    case FlagFilter::picks:
        return flag == Flag::pick;
    case FlagFilter::unflagged:
        return flag == Flag::none;
    case FlagFilter::rejects:
        return flag == Flag::reject;
    }
    return true;
}

// The table is indexed by the enum's underlying value (small 0, medium 1, large 2), so its order
// must follow ThumbSize: medium gives 172.
int cellWidth(ThumbSize size)
{
    static constexpr int widths[] = {120, 172, 236};
    return widths[static_cast<int>(size)];
}

int thumbnailPixels(ThumbSize size)
{
    static constexpr int pixels[] = {256, 384, 512};
    return pixels[static_cast<int>(size)];
}

} // namespace quorl
