/*
 * Picks the detail view from counts and the mode, and decides whether the inspector shows. The
 * plain overloads hold the rules; the Browser overloads only read state and forward to them.
 */
#include "windowtexts/DetailChoice.h"

#include "browserstate/Browser.h"
#include "browserstate/Panels.h"

namespace quorl
{

DetailView chooseDetailView(int shownPhotos, int subfolders, int allPhotos, ViewMode mode)
{
    if (shownPhotos == 0 && subfolders == 0)
        return allPhotos > 0 ? DetailView::emptyFilter : DetailView::emptyFolder;
    if (mode == ViewMode::compare && shownPhotos > 1)
        return DetailView::compare;
    // Compare mode with one shown photo falls through to here and gets the loupe.
    if (mode != ViewMode::grid && shownPhotos > 0)
        return DetailView::loupe;
    return DetailView::grid;
}

DetailView chooseDetailView(const Browser &browser)
{
    return chooseDetailView(int(browser.photos().size()),
        int(browser.subfolders().size()),
        int(browser.allPhotos().size()),
        browser.mode());
}

bool inspectorShown(ViewMode mode, bool showInfo, bool hasCurrentPhoto)
{
    return mode == ViewMode::loupe && showInfo && hasCurrentPhoto;
}

bool inspectorShown(const Browser &browser)
{
    return inspectorShown(browser.mode(), browser.panels().showInfo(), !browser.current().isEmpty());
}

} // namespace quorl
