#pragma once

// Which view fills the main window's detail column. The rule reads only published browser state, so the
// window follows every change of it; it never changes the mode itself.

#include "browserstate/BrowserTypes.h"

namespace quorl
{

class Browser;

enum class DetailView { emptyFilter, emptyFolder, compare, loupe, grid };

// The first rule that holds wins:
// 1. nothing shown, no subfolders, but the folder has photos (the filter hides them all): emptyFilter;
// 2. nothing shown and no subfolders (no folder open, or an empty one): emptyFolder;
// 3. compare mode with two or more shown photos: compare;
// 4. loupe mode, or compare with a single shown photo, with photos shown: loupe (the mode stays compare);
// 5. otherwise grid: grid mode, or subfolders but no shown photos, which show as folder tiles.
DetailView chooseDetailView(int shownPhotos, int subfolders, int allPhotos, ViewMode mode);
DetailView chooseDetailView(const Browser &browser);

// The info panel stands beside the detail column in the loupe with a current photo while it is switched
// on (Browser::showInfo); the grid and the compare view never show it, without changing the switch.
bool inspectorShown(ViewMode mode, bool showInfo, bool hasCurrentPhoto);
bool inspectorShown(const Browser &browser);

} // namespace quorl
