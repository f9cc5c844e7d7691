#pragma once

// The browser states the command tables are read in, all on one small folder: three photos and three
// subfolders. A table names the scenes it reads; each is entered on a context that has just been made, so
// nothing one scene did is left for the next.

#include "TestSupport.h"
#include "browser/Browser.h"
#include "browser/FolderTiles.h"
#include "browser/Panels.h"
#include "browser/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "context/AppContext.h"
#include "viewer/Comparison.h"

#include <QDir>

namespace quorl::test
{

enum class Scene {
    noFolder,
    photoSelected,
    threePicked,
    twoPicked,
    twoTiles,
    threeTiles,
    tilesInLoupe,
    loupe,
    loupeZoomed,
    compare,
    transferring,
    panelsHidden
};

inline const char *sceneName(Scene scene)
{
    static const char *const names[] = {"no folder",
        "a photo selected",
        "three picked",
        "two picked",
        "two folder tiles",
        "three folder tiles",
        "tiles selected, loupe shown",
        "loupe at zoom 1",
        "loupe zoomed",
        "compare",
        "transfer",
        "panels hidden"};
    return names[int(scene)];
}

class SceneFolder
{
public:
    SceneFolder()
    {
        for (const char *file : {"a.jpg", "b.jpg", "c.jpg"})
            writeImage(photos.file(QString::fromLatin1(file)));
        for (const char *sub : {"Sub1", "Sub2", "Sub3"})
            QDir().mkpath(photos.file(QString::fromLatin1(sub)));
    }

    // Every scene but noFolder opens the folder in the grid first, which selects its first photo.
    void enter(AppContext &context, Scene scene) const
    {
        if (scene == Scene::noFolder)
            return;
        Browser &b = context.browser();
        context.loader().load(photos.path());
        b.setMode(ViewMode::grid);
        const QSet<QString> two = {photos.file("Sub1"), photos.file("Sub2")};
        switch (scene) {
        case Scene::threePicked:
            context.navigation().selectAll();
            break;
        case Scene::twoPicked:
            context.navigation().extendSelection(Navigation::Direction::right);
            break;
        case Scene::twoTiles:
            b.folderTiles().setSelectedFolderTiles(two);
            break;
        case Scene::threeTiles:
            b.folderTiles().setSelectedFolderTiles(two + QSet<QString>{photos.file("Sub3")});
            break;
        case Scene::tilesInLoupe:
            b.folderTiles().setSelectedFolderTiles(two);
            b.setMode(ViewMode::loupe);
            break;
        case Scene::loupe:
            b.setMode(ViewMode::loupe);
            break;
        case Scene::loupeZoomed:
            b.setMode(ViewMode::loupe);
            b.zoomState().setZoom(2);
            break;
        case Scene::compare:
            context.comparison().toggleCompare();
            break;
        case Scene::transferring:
            b.setIsTransferring(true);
            break;
        case Scene::panelsHidden:
            b.panels().toggleAllPanels();
            break;
        case Scene::noFolder:
        case Scene::photoSelected:
            break;
        }
    }

    TempDir photos;
};

} // namespace quorl::test
