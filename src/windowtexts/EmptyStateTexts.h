#pragma once

// What the detail column says when it has nothing to show, and the one action it offers.

#include "browserstate/BrowserTypes.h"

#include <QString>

namespace quorl::EmptyStateTexts
{

inline constexpr const char *kFolderHint = "Pick a folder in the sidebar, drop one here, or choose one.";
inline constexpr const char *kOpenFolder = "Open Folder\u2026";
inline constexpr const char *kShowAllPhotos = "Show All Photos";

// "Open a folder to start" with no folder open, "This folder is empty" for an open folder with neither
// photos nor subfolders.
QString emptyFolderTitle(bool folderOpen);

// Why the filter leaves nothing: a flag filter wins over a minimum rating ("No picks in this folder");
// with every flag allowed, the minimum rating: "No photos rated ★★★ & up", five stars without " & up".
QString emptyFilterTitle(FlagFilter filter, int minRating);

} // namespace quorl::EmptyStateTexts
