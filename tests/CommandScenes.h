#pragma once

// The browser states the command tables are read in, all on one small folder: three photos and three
// subfolders. A table names the scenes it reads; each is entered on a context that has just been made, so
// nothing one scene did is left for the next.

#include "TestSupport.h"
#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "context/AppContext.h"
#include "viewer/Comparison.h"

#include <QDir>

namespace quorl::test
{

enum class TableScene {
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

inline const char *tableSceneName(TableScene scene)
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
    void enter(AppContext &context, TableScene scene) const
    {
        if (scene == TableScene::noFolder)
            return;
        Browser &b = context.browser();
        context.loader().load(photos.path());
        b.setMode(ViewMode::grid);
        const QSet<QString> two = {photos.file("Sub1"), photos.file("Sub2")};
        switch (scene) {
        case TableScene::threePicked:
            context.navigation().selectAll();
            break;
        case TableScene::twoPicked:
            context.navigation().extendSelection(Navigation::Direction::right);
            break;
        case TableScene::twoTiles:
            b.folderTiles().setSelectedFolderTiles(two);
            break;
        case TableScene::threeTiles:
            b.folderTiles().setSelectedFolderTiles(two + QSet<QString>{photos.file("Sub3")});
            break;
        case TableScene::tilesInLoupe:
            b.folderTiles().setSelectedFolderTiles(two);
            b.setMode(ViewMode::loupe);
            break;
        case TableScene::loupe:
            b.setMode(ViewMode::loupe);
            break;
        case TableScene::loupeZoomed:
            b.setMode(ViewMode::loupe);
            b.zoomState().setZoom(2);
            break;
        case TableScene::compare:
            context.comparison().toggleCompare();
            break;
        case TableScene::transferring:
            b.setIsTransferring(true);
            break;
        case TableScene::panelsHidden:
            b.panels().toggleAllPanels();
            break;
        case TableScene::noFolder:
        case TableScene::photoSelected:
            break;
        }
    }

    TempDir photos;
};

} // namespace quorl::test
