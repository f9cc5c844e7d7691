#pragma once

// The user commands by id: the one list of them, which the table (CommandTable.h) declares and every surface
// names. Adding a command starts here.

#include <QList>
#include <QString>

namespace quorl
{

// Every command id with its name, written once: the enum, toString() and the table's check at start-up
// (CommandSet::tableFaults) all expand this list.
#define QUORL_COMMAND_IDS(X)                                                                                           \
    /* Culling */                                                                                                      \
    X(rate) /* arg: the rating, 0 to 5 */                                                                              \
    X(pick)                                                                                                            \
    X(reject)                                                                                                          \
    X(unflag)                                                                                                          \
    X(rotateRight)                                                                                                     \
    X(rotateLeft)                                                                                                      \
    X(copyPhoto)                                                                                                       \
    /* Selection and navigation */                                                                                     \
    X(move) /* arg: the direction, as Navigation::Direction */                                                         \
    X(extend)                                                                                                          \
    X(folderFocus)                                                                                                     \
    X(folderExtend)                                                                                                    \
    X(selectAll)                                                                                                       \
    X(deselect) /* Ctrl+D: ends a multi-selection */                                                                   \
    X(deselectAll) /* Ctrl+Shift+A */                                                                                  \
    X(selectAllFolders)                                                                                                \
    X(clearFolderSelection)                                                                                            \
    X(openSelection) /* Return: the focused folder tile, or the current photo in the loupe */                          \
    X(spaceBar) /* the loupe, the grid or, in full screen, the next photo */                                           \
    X(escape) /* the Esc cascade */                                                                                    \
    X(nextPhoto)                                                                                                       \
    X(previousPhoto)                                                                                                   \
    /* Views and panels */                                                                                             \
    X(grid)                                                                                                            \
    X(loupe)                                                                                                           \
    X(compare)                                                                                                         \
    X(fullScreen) /* the full-screen photo viewer */                                                                   \
    X(actualSize)                                                                                                      \
    X(toggleInfo)                                                                                                      \
    X(toggleClipping)                                                                                                  \
    X(toggleSidebar)                                                                                                   \
    X(toggleFilmstrip)                                                                                                 \
    X(toggleAllPanels)                                                                                                 \
    X(toggleReviewProgress)                                                                                            \
    X(zoomIn)                                                                                                          \
    X(zoomOut)                                                                                                         \
    X(zoomToFit)                                                                                                       \
    X(windowFullScreen) /* the main window's own full-screen state */                                                  \
    /* Folders and favourites */                                                                                       \
    X(enclosingFolder)                                                                                                 \
    X(toggleFavorite) /* the open folder, or the folder a folder menu was opened on */                                 \
    X(addFavorite)                                                                                                     \
    X(refresh)                                                                                                         \
    X(openFolder)                                                                                                      \
    X(importPhotos)                                                                                                    \
    X(newFolder)                                                                                                       \
    X(moveFolderToTrash) /* the open folder */                                                                         \
    X(trashSelectedFolders)                                                                                            \
    X(renameSelectedFolder)                                                                                            \
    X(moveToTrash)                                                                                                     \
    X(renamePhoto)                                                                                                     \
    /* Application */                                                                                                  \
    X(undo)                                                                                                            \
    X(redo)                                                                                                            \
    X(cutText) /* the standard editing group, acting on the focused text field */                                      \
    X(copyText)                                                                                                        \
    X(pasteText)                                                                                                       \
    X(selectAllText)                                                                                                   \
    X(about)                                                                                                           \
    X(checkForUpdates)                                                                                                 \
    X(settings)                                                                                                        \
    X(closeWindow) /* the active window, whichever of Quorl's it is */                                                 \
    X(quit)                                                                                                            \
    /* The photo's own rows of the Photo and Image menus and of its context menu */                                    \
    X(openInLoupe) /* the clicked photo, from the grid */                                                              \
    X(compareThese) /* the two photos of the multi-selection */                                                        \
    X(compareWithSelected) /* the clicked photo with the current one */                                                \
    X(fullScreenPhoto) /* full screen on the clicked photo */                                                          \
    X(setDesktopPicture)                                                                                               \
    X(toggleAutoAdvance)                                                                                               \
    X(showFilter) /* arg: the FlagFilter */                                                                            \
    X(minimumRating) /* arg: the minimum, 0 to 5 */                                                                    \
    X(sortBy) /* arg: the PhotoSort */                                                                                 \
    X(reverseSortOrder)                                                                                                \
    X(openWithEditor) /* arg: the editor's position in the list */                                                     \
    X(configureEditors)                                                                                                \
    X(showInFileManager) /* the photos, or the folder a folder menu was opened on */                                   \
    X(downloadPhotos)                                                                                                  \
    X(freeUpSpace)                                                                                                     \
    X(copyTo) /* the clicked photo's targets */                                                                        \
    X(moveTo)                                                                                                          \
    X(copySelectedTo) /* the selected photos */                                                                        \
    X(moveSelectedTo)                                                                                                  \
    X(copyPicksTo)                                                                                                     \
    X(movePicksTo)                                                                                                     \
    X(trashRejects)                                                                                                    \
    /* The toolbar's cloud status menu: the open folder's photos */                                                    \
    X(downloadAll)                                                                                                     \
    X(downloadSelected)                                                                                                \
    X(freeUpSpaceForAll)                                                                                               \
    /* The send panel's buttons: the photos of its scope to its chosen destination */                                  \
    X(sendCopy)                                                                                                        \
    X(sendMove)                                                                                                        \
    X(sendExport)                                                                                                      \
    /* The rows of a folder tile's and a sidebar folder's menus */                                                     \
    X(openFolderItem)                                                                                                  \
    X(newFolderInside)                                                                                                 \
    X(renameFolder)                                                                                                    \
    X(trashFolder)                                                                                                     \
    X(refreshSubfolders)                                                                                               \
    /* The tray's menu */                                                                                              \
    X(importFromCard) /* arg: the card's position in the list of cards */                                              \
    X(showImportProgress)                                                                                              \
    X(showProgress)                                                                                                    \
    X(importFromFolder)                                                                                                \
    X(openMainWindow)                                                                                                  \
    X(traySettings)

enum class CommandId {
#define QUORL_COMMAND_ENUM(name) name,
    QUORL_COMMAND_IDS(QUORL_COMMAND_ENUM)
#undef QUORL_COMMAND_ENUM
};

#define QUORL_COMMAND_ONE(name) +1
inline constexpr int kCommandCount = 0 QUORL_COMMAND_IDS(QUORL_COMMAND_ONE);
#undef QUORL_COMMAND_ONE

// Every id, in declaration order.
QList<CommandId> allCommandIds();

// "rate", "folderFocus", "pick": the id's own name, for traces and test tables.
QString toString(CommandId id);
// The same with the argument of the commands whose keys give one: "rate3", "folderFocusLeft", "pick".
QString toString(CommandId id, int arg);

} // namespace quorl
