#pragma once

// Small value types the whole application shares. A photo is named by the absolute path of the file a
// view shows (the other files of its RAW+JPEG group are its companions).

#include <QHashFunctions>
#include <QRectF>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

namespace quorl
{

enum class Flag { none, pick, reject };
enum class FlagFilter { all, unreviewed, picks, unflagged, rejects };
enum class ViewMode { grid, loupe, compare };
enum class ThumbSize { small = 0, medium = 1, large = 2 };
enum class PhotoSort { name, dateTaken, dateModified, rating };
enum class ComparePane { left, right };

// The places a photo can be zoomed; each reports its geometry to the browser. The zoom code gives them
// their behaviour.
enum class ZoomSurface { loupe, fullScreen, compareLeft, compareRight };

inline size_t qHash(ZoomSurface surface, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(surface), seed);
}

// What a zoom surface reports: its frame in window content coordinates (origin top left), the aspect
// ratio of the image it shows (0 until one is shown) and the photo's displayed width in pixels (0 until
// read). An absent entry reads as all zero.
struct ZoomGeometry {
    QRectF frame;
    double aspect = 0;
    double pixelWidth = 0;
};

// Raw values: what any stored form uses. fromString gives nullopt for a text that is no case.
QString toString(Flag value);
QString toString(FlagFilter value);
QString toString(ViewMode value);
QString toString(PhotoSort value);
QString toString(ComparePane value);
std::optional<Flag> flagFromString(const QString &text);
std::optional<FlagFilter> flagFilterFromString(const QString &text);
std::optional<ViewMode> viewModeFromString(const QString &text);
std::optional<PhotoSort> photoSortFromString(const QString &text);

// Menu order of the cases.
inline constexpr std::array kAllFlagFilters{
    FlagFilter::all, FlagFilter::unreviewed, FlagFilter::picks, FlagFilter::unflagged, FlagFilter::rejects};
inline constexpr std::array kAllPhotoSorts{
    PhotoSort::name, PhotoSort::dateTaken, PhotoSort::dateModified, PhotoSort::rating};
inline constexpr std::array kAllThumbSizes{ThumbSize::small, ThumbSize::medium, ThumbSize::large};

// The flag as toasts and undo titles name it: "Pick", "Rejected", "Unflagged".
QString flagLabel(Flag flag);

// Whether a photo with this flag and rating (0 = unrated) is shown under the filter.
bool matches(FlagFilter filter, Flag flag, int rating);

// Grid cell width in points and thumbnail request in pixels, by size.
int cellWidth(ThumbSize size); // 120, 172, 236
int thumbnailPixels(ThumbSize size); // 256, 384, 512

} // namespace quorl
