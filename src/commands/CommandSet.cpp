#include "commands/CommandSet.h"

#include "app/ReviewMeter.h"
#include "model/Browser.h"
#include "chrome/Prefs.h"
#include "browser/Culling.h"
#include "browser/Favorites.h"
#include "browser/FolderLoader.h"
#include "browser/FolderOpener.h"
#include "browser/Navigation.h"
#include "context/AppContext.h"
#include "files/FolderActions.h"
#include "files/PhotoClipboard.h"
#include "files/PhotoFileActions.h"
#include "files/Rotation.h"
#include "viewer/Comparison.h"
#include "model/FolderTiles.h"
#include "model/Panels.h"
#include "model/UndoHistory.h"
#include "model/ZoomState.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace quorl
{

namespace
{

using S = CommandState;
using Id = CommandId;

// Commands whose feature is not built yet. They stay disabled on every surface and their keys pass on
// unconsumed; the change that builds a feature takes its commands off this list.
constexpr std::array<Id, 0> kNotBuiltYet{};

// One step of the menu's Zoom In; Zoom Out takes its reciprocal, so that in and out come back to the start.
constexpr double kZoomStep = 1.5;

bool always(const S &)
{
    return true;
}

// The photo keys: outside the folder-tile keys, where the router swallows every key but the arrows and
// its pass-through set.
bool photoKeys(const S &s)
{
    return !s.folderKeys();
}

QString fixed(const char *text)
{
    return QString::fromUtf8(text);
}

std::function<QString(const S &)> titled(const char *text)
{
    return [text](const S &) {
        return fixed(text);
    };
}

// The Esc cascade: the first stage whose condition holds is what Esc does.
enum class EscStage { none, resetZoom, leaveFullScreen, closeCompare, clearFolders, grid, deselect, close, quit };

EscStage escStage(const S &s)
{
    if (s.zoom > 1)
        return EscStage::resetZoom;
    if (s.fullScreen)
        return EscStage::leaveFullScreen;
    if (s.mode == ViewMode::compare)
        return EscStage::closeCompare;
    if (s.mode == ViewMode::grid && s.folderTileCount > 0)
        return EscStage::clearFolders;
    if (s.mode == ViewMode::loupe && s.photoCount > 0)
        return EscStage::grid;
    if (s.mode == ViewMode::grid && s.hasMultipleSelected)
        return EscStage::deselect;
    if (!s.escQuits)
        return EscStage::none;
    return s.trayItemShown ? EscStage::close : EscStage::quit;
}

QString escTitle(const S &s)
{
    switch (escStage(s)) {
    case EscStage::resetZoom:
        return fixed("Zoom to Fit");
    case EscStage::leaveFullScreen:
        return fixed("Leave Full Screen");
    case EscStage::closeCompare:
        return fixed("Close Compare");
    case EscStage::clearFolders:
        return fixed("Clear Folder Selection");
    case EscStage::grid:
        return fixed("Grid");
    case EscStage::deselect:
        return fixed("Deselect");
    case EscStage::close:
        return fixed("Close Window");
    case EscStage::quit:
        return fixed("Quit Quorl");
    case EscStage::none:
        break;
    }
    return fixed("Esc");
}

void leaveFullScreenIfOpen(CommandShell &shell, const S &s)
{
    if (s.fullScreen)
        shell.hideFullScreen();
}

QList<Command> makeCommands()
{
    QList<Command> list;
    const auto add = [&list](Command c) {
        if (!c.enabled)
            c.enabled = always;
        list.append(std::move(c));
    };

    // ---- Culling ----
    static const char *const ratingTitles[] = {"None  (0)", "★  (1)", "★★  (2)", "★★★  (3)", "★★★★  (4)", "★★★★★  (5)"};
    for (int value = 0; value <= 5; ++value) {
        add({Id(int(Id::rate0) + value),
            titled(ratingTitles[value]),
            {QKeySequence(Qt::Key_0 + value)},
            {},
            [](const S &s) {
                return s.hasCurrent;
            },
            photoKeys,
            {},
            [value](AppContext &c, CommandShell &, const S &) {
                c.culling().setRating(value);
            }});
    }

    const struct {
        Id id;
        const char *title;
        Qt::Key key;
        Flag flag;
    } flags[] = {
        {Id::pick, "Pick  (P)", Qt::Key_P, Flag::pick},
        {Id::reject, "Reject  (X)", Qt::Key_X, Flag::reject},
        {Id::unflag, "Unflag  (U)", Qt::Key_U, Flag::none},
    };

    for (const auto &f : flags) {
        const Flag flag = f.flag;
        add({f.id,
            titled(f.title),
            {QKeySequence(f.key)},
            {},
            [](const S &s) {
                return s.hasCurrent;
            },
            photoKeys,
            {},
            [flag](AppContext &c, CommandShell &, const S &) {
                c.culling().setFlag(flag);
            }});
    }
    add({Id::rotateRight,
        titled("Rotate Right  (R)"),
        {QKeySequence(Qt::Key_R)},
        {},
        [](const S &s) {
            return s.hasCurrent;
        },
        photoKeys,
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.rotation().rotate(true);
        }});
    add({Id::rotateLeft,
        titled("Rotate Left  (Shift+R)"),
        {QKeySequence(Qt::SHIFT | Qt::Key_R)},
        {},
        [](const S &s) {
            return s.hasCurrent;
        },
        photoKeys,
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.rotation().rotate(false);
        }});
    add({Id::copyPhoto,
        titled("Copy Photo  (Ctrl+C)"),
        {QKeySequence(Qt::CTRL | Qt::Key_C)},
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        [](const S &s) {
            return s.hasCurrent;
        },
        [](const S &s) {
            return s.hasCurrent && !s.folderKeys();
        },
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.clipboard().copy();
        }});

    // ---- Selection and navigation ----
    static const char *const directions[] = {"Left", "Right", "Up", "Down"};
    static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    static constexpr Navigation::Direction towards[] = {
        Navigation::Direction::left, Navigation::Direction::right, Navigation::Direction::up, Navigation::Direction::down};
    for (int d = 0; d < 4; ++d) {
        const QString name = QLatin1String(directions[d]);
        const Navigation::Direction dir = towards[d];
        add({Id(int(Id::moveLeft) + d),
            [name](const S &) {
                return QStringLiteral("Move ") + name;
            },
            {QKeySequence(arrows[d])},
            {},
            photoKeys,
            {},
            {},
            [dir](AppContext &c, CommandShell &, const S &s) {
                // The up arrow leaves the first photo row for the folder tiles above it.
                if (dir == Navigation::Direction::up && !s.fullScreen && c.navigation().moveUpIntoFolders())
                    return;
                c.navigation().move(dir);
            }});
        add({Id(int(Id::extendLeft) + d),
            [name](const S &) {
                return QStringLiteral("Extend Selection ") + name;
            },
            {QKeySequence(Qt::SHIFT | arrows[d])},
            {},
            photoKeys,
            {},
            {},
            [dir](AppContext &c, CommandShell &, const S &) {
                c.navigation().extendSelection(dir);
            }});
        add({Id(int(Id::folderFocusLeft) + d),
            [name](const S &) {
                return QStringLiteral("Folder ") + name;
            },
            {QKeySequence(arrows[d])},
            {},
            [](const S &s) {
                return s.folderKeys();
            },
            {},
            {},
            [dir](AppContext &c, CommandShell &, const S &) {
                c.navigation().moveFolderFocus(dir, false);
            }});
        add({Id(int(Id::folderExtendLeft) + d),
            [name](const S &) {
                return QStringLiteral("Extend Folder Selection ") + name;
            },
            {QKeySequence(Qt::SHIFT | arrows[d])},
            {},
            [](const S &s) {
                return s.folderKeys();
            },
            {},
            {},
            [dir](AppContext &c, CommandShell &, const S &) {
                c.navigation().moveFolderFocus(dir, true);
            }});
    }

    const auto gridKeys = [](const S &s) {
        return s.mode == ViewMode::grid && !s.fullScreen;
    };
    add({Id::selectAll,
        titled("Select All Photos  (Ctrl+A)"),
        {QKeySequence(Qt::CTRL | Qt::Key_A)},
        {},
        [](const S &s) {
            return s.photoCount >= 2 && s.mode == ViewMode::grid;
        },
        [gridKeys](const S &s) {
            return gridKeys(s) && !s.folderContext() && s.photoCount > 0;
        },
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.navigation().selectAll();
        }});
    add({Id::deselect,
        titled("Deselect  (Ctrl+D or Ctrl+Shift+A)"),
        {QKeySequence(Qt::CTRL | Qt::Key_D)},
        {},
        [](const S &s) {
            return s.pickedCount >= 2;
        },
        [gridKeys](const S &s) {
            return gridKeys(s) && s.hasMultipleSelected;
        },
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.navigation().deselectAll();
        }});
    add({Id::deselectAll,
        titled("Deselect All"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {},
        [gridKeys](const S &s) {
            return gridKeys(s) && !s.folderContext() && s.photoCount > 0;
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.navigation().deselectAll();
        }});
    add({Id::selectAllFolders,
        titled("Select All Folders"),
        {QKeySequence(Qt::CTRL | Qt::Key_A)},
        {},
        [gridKeys](const S &s) {
            return gridKeys(s) && s.folderContext();
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.navigation().selectAllFolders();
        }});
    add({Id::clearFolderSelection,
        titled("Deselect Folders"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {},
        [gridKeys](const S &s) {
            return gridKeys(s) && s.folderContext();
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().folderTiles().clearFolderSelection();
        }});
    add({Id::openSelection,
        [](const S &s) {
            return s.folderKeys() ? fixed("Open Folder") : fixed("Open in Loupe");
        },
        {QKeySequence(Qt::Key_Return)},
        {},
        [](const S &s) {
            return s.folderKeys() || (s.mode == ViewMode::grid && s.hasCurrent && !s.fullScreen);
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &s) {
            if (!s.folderKeys()) {
                c.browser().setMode(ViewMode::loupe);
                return;
            }
            QString folder = c.browser().folderTiles().folderFocus();
            if (folder.isEmpty())
                folder = c.browser().folderTiles().selectedFolders().value(0);
            if (!folder.isEmpty())
                c.opener().goTo(folder);
        }});
    add({Id::spaceBar,
        [](const S &s) {
            if (s.fullScreen)
                return fixed("Next Photo");
            return s.mode == ViewMode::grid ? fixed("Loupe") : fixed("Grid");
        },
        {QKeySequence(Qt::Key_Space)},
        {},
        always,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &s) {
            if (s.fullScreen)
                c.navigation().next();
            else
                c.browser().setMode(s.mode == ViewMode::grid ? ViewMode::loupe : ViewMode::grid);
        }});
    add({Id::escape,
        escTitle,
        {QKeySequence(Qt::Key_Escape)},
        {},
        [](const S &s) {
            return escStage(s) != EscStage::none;
        },
        {},
        {},
        [](AppContext &c, CommandShell &shell, const S &s) {
            switch (escStage(s)) {
            case EscStage::resetZoom:
                c.browser().zoomState().reset();
                break;
            case EscStage::leaveFullScreen:
                shell.hideFullScreen();
                break;
            case EscStage::closeCompare:
                c.browser().setMode(ViewMode::loupe);
                break;
            case EscStage::clearFolders:
                c.browser().folderTiles().clearFolderSelection();
                break;
            case EscStage::grid:
                c.browser().setMode(ViewMode::grid);
                break;
            case EscStage::deselect:
                c.navigation().deselectAll();
                break;
            case EscStage::close:
                shell.closeMainWindow();
                break;
            case EscStage::quit:
                shell.quit();
                break;
            case EscStage::none:
                break;
            }
        }});
    add({Id::nextPhoto,
        titled("Next Photo"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_Right),
        always,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.navigation().next();
        }});
    add({Id::previousPhoto,
        titled("Previous Photo"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_Left),
        always,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.navigation().previous();
        }});

    // ---- Views and panels ----
    add({Id::grid,
        titled("Grid  (G)"),
        {QKeySequence(Qt::Key_G)},
        QKeySequence(Qt::CTRL | Qt::Key_1),
        always,
        {},
        {},
        [](AppContext &c, CommandShell &shell, const S &s) {
            leaveFullScreenIfOpen(shell, s);
            c.browser().setMode(ViewMode::grid);
        }});
    add({Id::loupe,
        titled("Loupe  (L)"),
        {QKeySequence(Qt::Key_L)},
        {},
        always,
        [](const S &s) {
            return s.hasCurrent;
        },
        {},
        [](AppContext &c, CommandShell &shell, const S &s) {
            leaveFullScreenIfOpen(shell, s);
            c.browser().setMode(ViewMode::loupe);
        }});
    add({Id::compare,
        [](const S &s) {
            return s.mode == ViewMode::compare ? fixed("Close Compare  (C)") : fixed("Compare  (C)");
        },
        {QKeySequence(Qt::Key_C)},
        QKeySequence(Qt::CTRL | Qt::Key_2),
        [](const S &s) {
            return s.photoCount >= 2;
        },
        // The key reaches toggleCompare() also with too few photos: it refuses with a beep and a toast.
        [](const S &s) {
            return !s.fullScreen && photoKeys(s);
        },
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.comparison().toggleCompare();
        }});
    add({Id::fullScreen,
        titled("Distraction-Free Full Screen"),
        {QKeySequence(Qt::Key_F)},
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
        [](const S &s) {
            return s.hasCurrent || s.fullScreen;
        },
        photoKeys,
        {},
        [](AppContext &, CommandShell &shell, const S &s) {
            if (s.fullScreen)
                shell.hideFullScreen();
            else
                shell.showFullScreen();
        }});
    add({Id::actualSize,
        titled("Actual Size (100%)  (Z)"),
        {QKeySequence(Qt::Key_Z)},
        {},
        [](const S &s) {
            return s.canZoom;
        },
        [](const S &s) {
            return s.canZoom && photoKeys(s);
        },
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().zoomState().toggleActualSize(c.browser().zoomState().activeSurface());
        }});
    add({Id::toggleInfo,
        [](const S &s) {
            return s.showInfo ? fixed("Hide Info  (I)") : fixed("Show Info  (I)");
        },
        {QKeySequence(Qt::Key_I)},
        QKeySequence(Qt::CTRL | Qt::Key_I),
        always,
        [](const S &s) {
            return !s.fullScreen && s.hasCurrent && photoKeys(s);
        },
        [](const S &s) {
            return s.showInfo;
        },
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().panels().setShowInfo(!c.browser().panels().showInfo());
            c.browser().setMode(ViewMode::loupe);
        },
        // The I key opens the info panel from the grid and toggles it in the loupe and compare view.
        [](AppContext &c, CommandShell &, const S &s) {
            if (s.mode == ViewMode::grid) {
                c.browser().panels().setShowInfo(true);
                c.browser().setMode(ViewMode::loupe);
            } else {
                c.browser().panels().setShowInfo(!c.browser().panels().showInfo());
            }
        }});
    add({Id::toggleClipping,
        [](const S &s) {
            return s.showClipping ? fixed("Hide Clipping  (J)") : fixed("Show Clipping  (J)");
        },
        {QKeySequence(Qt::Key_J)},
        {},
        [](const S &s) {
            return s.hasCurrent;
        },
        [](const S &s) {
            return s.hasCurrent && photoKeys(s);
        },
        [](const S &s) {
            return s.showClipping;
        },
        [](AppContext &c, CommandShell &, const S &s) {
            c.browser().panels().setShowClipping(!c.browser().panels().showClipping());
            if (s.mode == ViewMode::grid && !s.fullScreen)
                c.browser().setMode(ViewMode::loupe);
        }});
    add({Id::toggleSidebar,
        [](const S &s) {
            return s.showSidebar ? fixed("Hide Sidebar  (S)") : fixed("Show Sidebar  (S)");
        },
        {QKeySequence(Qt::Key_S)},
        QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S),
        always,
        [](const S &s) {
            return !s.fullScreen;
        },
        [](const S &s) {
            return s.showSidebar;
        },
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().panels().setShowSidebar(!c.browser().panels().showSidebar());
        }});
    add({Id::toggleFilmstrip,
        [](const S &s) {
            return s.showFilmstrip ? fixed("Hide Filmstrip  (Shift+F)") : fixed("Show Filmstrip  (Shift+F)");
        },
        {QKeySequence(Qt::SHIFT | Qt::Key_F)},
        QKeySequence(Qt::Key_F6),
        always,
        [](const S &s) {
            return !s.fullScreen && photoKeys(s);
        },
        [](const S &s) {
            return s.showFilmstrip;
        },
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().panels().setShowFilmstrip(!c.browser().panels().showFilmstrip());
        }});
    add({Id::toggleAllPanels,
        [](const S &s) {
            return s.allPanelsHidden ? fixed("Show Panels  (Tab)") : fixed("Hide All Panels  (Tab)");
        },
        {QKeySequence(Qt::Key_Tab)},
        {},
        always,
        [](const S &s) {
            return !s.fullScreen;
        },
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().panels().toggleAllPanels();
        }});
    add({Id::toggleReviewProgress,
        [](const S &s) {
            return s.showReviewProgress ? fixed("Hide Review Progress") : fixed("Show Review Progress");
        },
        {},
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
        always,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            ReviewMeter::setShown(c.browser().defaults(), !ReviewMeter::isShown(c.browser().defaults()));
        }});
    add({Id::zoomIn,
        titled("Zoom In"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_Equal),
        [](const S &s) {
            return s.canZoom;
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().zoomState().zoomBy(kZoomStep, QPointF(), c.browser().zoomState().activeSurface());
        }});
    add({Id::zoomOut,
        titled("Zoom Out"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_Minus),
        [](const S &s) {
            return s.zoom > 1;
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().zoomState().zoomBy(1 / kZoomStep, QPointF(), c.browser().zoomState().activeSurface());
        }});
    add({Id::zoomToFit,
        titled("Zoom to Fit"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_0),
        [](const S &s) {
            return s.zoom > 1;
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.browser().zoomState().reset();
        }});
    add({Id::windowFullScreen,
        [](const S &s) {
            return s.windowFullScreen ? fixed("Exit Full Screen") : fixed("Enter Full Screen");
        },
        {},
        QKeySequence(Qt::Key_F11),
        always,
        {},
        [](const S &s) {
            return s.windowFullScreen;
        },
        [](AppContext &, CommandShell &shell, const S &) {
            shell.toggleWindowFullScreen();
        }});

    // ---- Folders and favourites ----
    const auto hasFolder = [](const S &s) {
        return s.hasFolder;
    };
    add({Id::enclosingFolder,
        titled("Enclosing Folder"),
        {},
        QKeySequence(Qt::ALT | Qt::Key_Up),
        [](const S &s) {
            return s.hasParentFolder;
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            const QString parent = c.browser().parentFolder();
            if (parent.isEmpty())
                return;
            c.loader().load(parent);
            c.browser().setMode(ViewMode::grid);
        }});
    add({Id::toggleFavorite,
        [](const S &s) {
            return s.hasFolder && s.folderIsFavorite ? fixed("Remove from Favorites") : fixed("Add to Favorites");
        },
        {},
        QKeySequence(Qt::CTRL | Qt::META | Qt::Key_T),
        hasFolder,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            const QString folder = c.browser().folder();
            if (folder.isEmpty())
                return;
            // Asked again at the click: the list may have changed since the title was drawn.
            if (c.browser().isFavorite(folder))
                c.favorites().removeFavorite(folder);
            else
                c.favorites().addFavorite(folder);
        }});
    add({Id::addFavorite, titled("Add Favorite…"), {}, {}, always, {}, {}, [](AppContext &c, CommandShell &, const S &) {
             c.favorites().chooseFavorite();
         }});
    add({Id::refresh,
        titled("Refresh"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_R),
        hasFolder,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.loader().reload();
        }});
    add({Id::openFolder,
        titled("Open…"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_O),
        always,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.opener().chooseFolder();
        }});
    add({Id::importPhotos,
        titled("Import Photos…"),
        {},
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
        always,
        {},
        {},
        [](AppContext &, CommandShell &shell, const S &) {
            shell.openImportWindow();
        }});
    add({Id::newFolder,
        titled("New Folder…"),
        {},
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
        hasFolder,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.folderActions().createFolder(std::nullopt);
        }});
    add({Id::moveFolderToTrash,
        titled("Move Folder to Trash…"),
        {},
        {},
        hasFolder,
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.folderActions().trashFolder(std::nullopt);
        }});
    add({Id::trashSelectedFolders,
        [](const S &s) {
            return s.folderTileCount == 1 ? fixed("Move Folder to Trash…")
                                          : QStringLiteral("Move %1 Folders to Trash…").arg(s.folderTileCount);
        },
        {},
        QKeySequence(Qt::Key_Delete),
        [](const S &s) {
            return s.folderContext();
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.folderActions().trashFolders(c.browser().folderTiles().selectedFolders());
        }});
    add({Id::renameSelectedFolder,
        titled("Rename Folder…"),
        {},
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        [](const S &s) {
            return s.folderContext() && s.folderTileCount == 1;
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            if (const QStringList folders = c.browser().folderTiles().selectedFolders(); folders.size() == 1)
                c.folderActions().renameFolder(folders.first());
        }});
    add({Id::moveToTrash,
        titled("Move to Trash"),
        {},
        QKeySequence(Qt::Key_Delete),
        [](const S &s) {
            return !s.folderContext() && s.hasCurrent;
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.fileActions().moveToTrash();
        }});
    add({Id::renamePhoto,
        titled("Rename…"),
        {},
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        [](const S &s) {
            return !s.folderContext() && s.hasCurrent && s.pickedCount <= 1;
        },
        {},
        {},
        [](AppContext &c, CommandShell &, const S &) {
            c.folderActions().renamePhoto();
        }});

    // ---- Application ----
    add({Id::undo,
        [](const S &s) {
            return s.undoTitle;
        },
        {},
        QKeySequence(Qt::CTRL | Qt::Key_Z),
        always,
        {},
        {},
        [](AppContext &c, CommandShell &shell, const S &) {
            if (!shell.forwardTextUndo(false))
                c.browser().undoHistory().undo();
        }});
    add({Id::redo,
        [](const S &s) {
            return s.redoTitle;
        },
        {},
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
        always,
        {},
        {},
        [](AppContext &c, CommandShell &shell, const S &) {
            if (!shell.forwardTextUndo(true))
                c.browser().undoHistory().redo();
        }});
    add({Id::about, titled("About Quorl"), {}, {}, always, {}, {}, [](AppContext &, CommandShell &shell, const S &) {
             shell.showAbout();
         }});
    add({Id::checkForUpdates,
        titled("Check for Updates…"),
        {},
        {},
        always,
        {},
        {},
        [](AppContext &, CommandShell &shell, const S &) {
            shell.checkForUpdates();
        }});
    add({Id::settings,
        titled("Settings…"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_Comma),
        always,
        {},
        {},
        [](AppContext &, CommandShell &shell, const S &) {
            shell.openSettings();
        }});
    add({Id::quit,
        titled("Quit Quorl"),
        {},
        QKeySequence(Qt::CTRL | Qt::Key_Q),
        always,
        {},
        {},
        [](AppContext &, CommandShell &shell, const S &) {
            shell.quit();
        }});

    std::sort(list.begin(), list.end(), [](const Command &a, const Command &b) {
        return int(a.id) < int(b.id);
    });
    return list;
}

} // namespace

QList<CommandId> allCommandIds()
{
    QList<CommandId> ids;
    for (int i = 0; i <= int(CommandId::quit); ++i)
        ids.append(CommandId(i));
    return ids;
}

QString toString(CommandId id)
{
    static const char *const names[] = {"rate0",
        "rate1",
        "rate2",
        "rate3",
        "rate4",
        "rate5",
        "pick",
        "reject",
        "unflag",
        "rotateRight",
        "rotateLeft",
        "copyPhoto",
        "moveLeft",
        "moveRight",
        "moveUp",
        "moveDown",
        "extendLeft",
        "extendRight",
        "extendUp",
        "extendDown",
        "folderFocusLeft",
        "folderFocusRight",
        "folderFocusUp",
        "folderFocusDown",
        "folderExtendLeft",
        "folderExtendRight",
        "folderExtendUp",
        "folderExtendDown",
        "selectAll",
        "deselect",
        "deselectAll",
        "selectAllFolders",
        "clearFolderSelection",
        "openSelection",
        "spaceBar",
        "escape",
        "nextPhoto",
        "previousPhoto",
        "grid",
        "loupe",
        "compare",
        "fullScreen",
        "actualSize",
        "toggleInfo",
        "toggleClipping",
        "toggleSidebar",
        "toggleFilmstrip",
        "toggleAllPanels",
        "toggleReviewProgress",
        "zoomIn",
        "zoomOut",
        "zoomToFit",
        "windowFullScreen",
        "enclosingFolder",
        "toggleFavorite",
        "addFavorite",
        "refresh",
        "openFolder",
        "importPhotos",
        "newFolder",
        "moveFolderToTrash",
        "trashSelectedFolders",
        "renameSelectedFolder",
        "moveToTrash",
        "renamePhoto",
        "undo",
        "redo",
        "about",
        "checkForUpdates",
        "settings",
        "quit"};
    static_assert(std::size(names) == std::size_t(CommandId::quit) + 1, "a name for every command");
    return QString::fromLatin1(names[int(id)]);
}

QString menuText(const QString &title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

bool Command::isEnabled(const CommandState &state) const
{
    return enabled(state);
}

bool Command::isKeyEnabled(const CommandState &state) const
{
    return keyEnabled ? keyEnabled(state) : enabled(state);
}

namespace CommandSet
{

const QList<Command> &all()
{
    static const QList<Command> commands = makeCommands();
    return commands;
}

const Command &command(CommandId id)
{
    const Command &c = all().at(int(id));
    Q_ASSERT(c.id == id);
    return c;
}

bool isBuilt(CommandId id)
{
    return std::find(kNotBuiltYet.begin(), kNotBuiltYet.end(), id) == kNotBuiltYet.end();
}

CommandState snapshot(const Browser &b)
{
    CommandState s;
    s.hasFolder = !b.folder().isEmpty();
    s.hasParentFolder = !b.parentFolder().isEmpty();
    s.folderIsFavorite = s.hasFolder && b.isFavorite(b.folder());
    s.mode = b.mode();
    s.photoCount = int(b.photos().size());
    s.hasCurrent = !b.current().isEmpty();
    s.pickedCount = int(b.picked().size());
    s.hasMultipleSelected = b.hasMultipleSelected();
    s.folderTileCount = int(b.folderTiles().selectedFolderTiles().size());
    s.pickCount = b.count(Flag::pick);
    s.rejectCount = b.count(Flag::reject);
    s.zoom = b.zoomState().zoom();
    s.canZoom = b.zoomState().canZoom();
    s.showInfo = b.panels().showInfo();
    s.showClipping = b.panels().showClipping();
    s.showSidebar = b.panels().showSidebar();
    s.showFilmstrip = b.panels().showFilmstrip();
    s.allPanelsHidden = b.panels().allPanelsHidden();
    s.showReviewProgress = ReviewMeter::isShown(b.defaults());
    s.undoTitle = b.undoHistory().undoTitle();
    s.redoTitle = b.undoHistory().redoTitle();
    s.isTransferring = b.isTransferring();
    s.fullScreen = b.isFullScreenOpen();
    s.escQuits = Prefs::escQuits(b.defaults());
    return s;
}

bool isEnabled(CommandId id, const CommandState &state)
{
    return isBuilt(id) && command(id).isEnabled(state);
}

bool isKeyEnabled(CommandId id, const CommandState &state)
{
    return isBuilt(id) && command(id).isKeyEnabled(state);
}

QString title(CommandId id, const CommandState &state)
{
    return command(id).title(state);
}

std::optional<CommandId> commandForKey(const QKeySequence &key, const CommandState &state)
{
    for (const Command &c : all()) {
        if (c.keys.contains(key) && isKeyEnabled(c.id, state))
            return c.id;
    }
    return std::nullopt;
}

void perform(CommandId id, AppContext &context, CommandShell &shell, const CommandState &state, Trigger trigger)
{
    const Command &c = command(id);
    if (trigger == Trigger::key && c.keyPerform)
        c.keyPerform(context, shell, state);
    else
        c.perform(context, shell, state);
}

} // namespace CommandSet

} // namespace quorl
