#pragma once

// The texts of the main window's toolbar: the Filter & Sort menu's rows, label and tooltip, the folder
// subtitle and the tooltips of the toolbar buttons, whose key hints name the keys of the buttons' commands.

#include "browserstate/BrowserTypes.h"

#include <QString>

namespace quorl
{

class Browser;

namespace ToolbarTexts
{

inline constexpr const char *kFilterSortTitle = "Filter & Sort";

// Whether the filter or the minimum rating hides photos.
bool isFiltering(FlagFilter filter, int minRating);
bool isFiltering(const Browser &browser);

// The sort title, then the minimum rating when above 0, then the filter unless it is all, joined by " · ".
QString filterSummary(PhotoSort sort, int minRating, FlagFilter filter);
QString filterSummary(const Browser &browser);
// "Filter & Sort — now: " and the summary.
QString filterSortTooltip(const QString &summary);

// A row of the Filter & Sort menu: its title, two spaces and the count in parentheses.
QString ratingRowTitle(int minimum, int count); // "Any Rating  (12)"
QString filterRowTitle(FlagFilter filter, int count); // "Picks  (3)"

// The folder subtitle: the parent's display name (when there is one), the subfolder count with
// " folders" (when there are any) and the shown photo count with " photos" (when there are any),
// joined by " · ". The count words stay plural, also for one.
QString subtitle(const QString &parentName, int subfolderCount, int photoCount);
QString subtitle(const Browser &browser);
// The name the folder title shows: the open folder's own name, "/" for the root, "Quorl" without one.
QString folderTitle(const QString &folder);

// "Enclosing folder (Alt+Up) — click the folder name for the whole path"
QString enclosingFolderTooltip();
// "Grid (G) · Loupe (L) · Compare (C)"
QString viewModeTooltip();
// "Import photos from a card or folder (Ctrl+Shift+I)"
QString importTooltip();

QString sidebarToggleTitle(bool sidebarShown); // "Hide Sidebar" / "Show Sidebar"
QString sidebarToggleTooltip(bool sidebarShown); // "Hide sidebar (S)" / "Show sidebar (S)"

} // namespace ToolbarTexts

} // namespace quorl
