/*
 * Builds the declarations for the viewing commands. Each entry pairs a command description (title
 * function, bare keys, shortcut, shown, enabled and keyEnabled predicates) with a perform callback
 * that gets ViewingServices and the state snapshot S. viewingCommands() fills one list through
 * addViews and then addPhotoViews, so that is the list's order. Titles and predicates read only S,
 * while perform acts through the browser, navigation, comparison and shell. Esc's title, enabled
 * state and action all come from escStage on the same snapshot, so the three agree. toggleInfo
 * also carries a keyPerform for its bare key, which behaves differently from its menu row.
 */
#include "commands/ViewingCommands.h"

#include "browserstate/Browser.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/ReviewMeter.h"
#include "browserstate/ZoomState.h"
#include "browsing/Navigation.h"
#include "shell/Shell.h"
#include "viewer/Comparison.h"

namespace quorl::CommandTable
{

namespace
{

using Commands = Declarations<ViewingServices>;

// One step of the menu's Zoom In; Zoom Out takes its reciprocal, so that in and out come back to the start.
constexpr double kZoomStep = 1.5;

// The Esc cascade: the first stage whose condition holds is what Esc does.
enum class EscStage { none, resetZoom, leaveFullScreen, closeCompare, clearFolders, grid, deselect, close, quit };

// Returns the first stage whose condition holds, in a fixed priority. Example: zoomed in, in full
// screen, in compare gives resetZoom; the next Esc gives leaveFullScreen, then closeCompare, then
// grid stages. Reordering the tests changes what Esc does in every state that matches more than
// one of them.
EscStage escStage(const S &s)
{
    // The same test that enables Zoom Out and Zoom to Fit, and resetZoom performs the same reset
    // as Zoom to Fit.
    if (s.zoom > 1)
        return EscStage::resetZoom;
    if (s.fullScreen)
        return EscStage::leaveFullScreen;
    if (s.mode == ViewMode::compare)
        return EscStage::closeCompare;
    // Only in the grid, and only while folder tiles are selected: their selection clears before
    // photo deselection is considered.
    if (s.mode == ViewMode::grid && s.folderTileCount > 0)
        return EscStage::clearFolders;
    // A loupe with no photos falls through, so Esc there can still reach close or quit.
    if (s.mode == ViewMode::loupe && s.photoCount > 0)
        return EscStage::grid;
    if (s.mode == ViewMode::grid && s.hasMultipleSelected)
        return EscStage::deselect;
    // With escQuits off and nothing earlier to undo, the stage is none and the Esc row is
    // disabled.
    if (!s.escQuits)
        return EscStage::none;
    // While the tray item is shown, Esc closes the main window instead of quitting the
    // application.
    return s.trayItemShown ? EscStage::close : EscStage::quit;
}

// Names what Esc will do right now. The none case falls through to the plain key name, which only
// shows on the disabled row. The int argument is unused.
QString escTitle(const S &s, int)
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

// Shared by Grid and Loupe, so that choosing a view from full screen first leaves full screen.
void leaveFullScreenIfOpen(Shell &shell, const S &s)
{
    if (s.fullScreen)
        shell.hideFullScreen();
}

// Compares the clicked photo with the current one. When the clicked photo is the current one, the
// secondary is left as it was. Compare mode is first dropped to loupe, so the toggle that follows
// starts from loupe rather than from an open compare.
void compareWithClicked(const ViewingServices &h, const QString &clicked)
{
    Browser &browser = h.browser;
    if (browser.current() != clicked)
        browser.compare().setSecondaryURL(clicked);
    if (browser.mode() == ViewMode::compare)
        browser.setMode(ViewMode::loupe);
    h.comparison.toggleCompare();
}

void addViews(Commands &list)
{
    list.append({.command = {.id = Id::spaceBar,
                     .title =
                         [](const S &s, int) {
                             // The title tests the same conditions as the action at 339, so it
                             // names what Space will do. In compare mode the title reads Grid, and
                             // Space goes to the grid.
                             if (s.fullScreen)
                                 return fixed("Next Photo");
                             return s.mode == ViewMode::grid ? fixed("Loupe") : fixed("Grid");
                         },
                     .keys = {QKeySequence(Qt::Key_Space)},
                     .folderTileKey = true,
                     .enabled = always},
        .perform = [](const ViewingServices &h, const S &s, int) {
            // Full screen takes precedence: Space advances there and leaves the view mode alone.
            if (s.fullScreen)
                h.navigation.next();
            else
                h.browser.setMode(s.mode == ViewMode::grid ? ViewMode::loupe : ViewMode::grid);
        }});
    list.append({.command = {.id = Id::escape,
                     .title = escTitle,
                     .keys = {QKeySequence(Qt::Key_Escape)},
                     .folderTileKey = true,
                     .enabled =
                         [](const S &s) {
                             // Disabling on none also keeps the Esc key from acting when there is
                             // nothing to do.
                             return escStage(s) != EscStage::none;
                         }},
        .perform = [](const ViewingServices &h, const S &s, int) {
            Browser &b = h.browser;
            // Re-derives the stage from the same snapshot the title was built from, so the action
            // matches the title shown.
            switch (escStage(s)) {
            case EscStage::resetZoom:
                b.zoomState().reset();
                break;
            case EscStage::leaveFullScreen:
                h.shell.hideFullScreen();
                break;
            case EscStage::closeCompare:
                b.setMode(ViewMode::loupe);
                break;
            case EscStage::clearFolders:
                b.folderTiles().clearFolderSelection();
                break;
            case EscStage::grid:
                b.setMode(ViewMode::grid);
                break;
            case EscStage::deselect:
                h.navigation.deselectAll();
                break;
            // Reached only while the tray item is shown (see escStage). Only the main window is
            // closed.
            case EscStage::close:
                h.shell.closeMainWindow();
                break;
            case EscStage::quit:
                h.shell.quit();
                break;
            case EscStage::none:
                break;
            }
        }});
    list.append({.command = {.id = Id::grid,
                     .title = titled("Grid"),
                     .keys = {QKeySequence(Qt::Key_G)},
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_1),
                     .hinted = true,
                     .folderTileKey = true,
                     .enabled = always},
        .perform = [](const ViewingServices &h, const S &s, int) {
            leaveFullScreenIfOpen(h.shell, s);
            h.browser.setMode(ViewMode::grid);
        }});
    list.append({.command = {.id = Id::loupe,
                     .title = titled("Loupe"),
                     .keys = {QKeySequence(Qt::Key_L)},
                     .hinted = true,
                     .folderTileKey = true,
                     .enabled = always,
                     .keyEnabled =
                         [](const S &s) {
                             // The Loupe menu row is always enabled, but the bare L key needs a
                             // current photo.
                             return s.hasCurrent;
                         }},
        .perform = [](const ViewingServices &h, const S &s, int) {
            leaveFullScreenIfOpen(h.shell, s);
            h.browser.setMode(ViewMode::loupe);
        }});
    list.append({.command = {.id = Id::compare,
                     .title =
                         [](const S &s, int) {
                             return s.mode == ViewMode::compare ? fixed("Close Compare") : fixed("Compare");
                         },
                     .keys = {QKeySequence(Qt::Key_C)},
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_2),
                     .hinted = true,
                     .enabled =
                         [](const S &s) {
                             // The menu row needs at least two photos. The key's gate differs, as
                             // the comment below explains.
                             return s.photoCount >= 2;
                         },
                     // The key reaches toggleCompare() also with too few photos: it refuses with a beep and a toast.
                     .keyEnabled =
                         [](const S &s) {
                             return !s.fullScreen && photoKeys(s);
                         }},
        .perform = [](const ViewingServices &h, const S &, int) {
            h.comparison.toggleCompare();
        }});
    list.append({.command = {.id = Id::fullScreen,
                     .title = titled("Distraction-Free Full Screen"),
                     .keys = {QKeySequence(Qt::Key_F)},
                     .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                     .enabled =
                         [](const S &s) {
                             // Stays enabled while in full screen even without a current photo, so
                             // the row can always leave it.
                             return s.hasCurrent || s.fullScreen;
                         },
                     .keyEnabled = photoKeys},
        .perform = [](const ViewingServices &h, const S &s, int) {
            // One command both enters and leaves, chosen by the snapshot's full-screen flag.
            if (s.fullScreen)
                h.shell.hideFullScreen();
            else
                h.shell.showFullScreen();
        }});
    list.append({.command = {.id = Id::actualSize,
                     .title = titled("Actual Size (100%)"),
                     .keys = {QKeySequence(Qt::Key_Z)},
                     .hinted = true,
                     .enabled =
                         [](const S &s) {
                             return s.canZoom;
                         },
                     .keyEnabled =
                         [](const S &s) {
                             return s.canZoom && photoKeys(s);
                         }},
        .perform = [](const ViewingServices &h, const S &, int) {
            // Acts on whichever surface the zoom state reports as active, so in compare the zoom
            // goes to the side in use.
            h.browser.zoomState().toggleActualSize(h.browser.zoomState().activeSurface());
        }});
    list.append({.command = {.id = Id::toggleInfo,
                     .title =
                         [](const S &s, int) {
                             return s.showInfo ? fixed("Hide Info") : fixed("Show Info");
                         },
                     .keys = {QKeySequence(Qt::Key_I)},
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_I),
                     .hinted = true,
                     .enabled = always,
                     .keyEnabled =
                         [](const S &s) {
                             return !s.fullScreen && s.hasCurrent && photoKeys(s);
                         }},
        .perform =
            [](const ViewingServices &h, const S &, int) {
                // The menu row toggles the panel and then always lands in loupe, also from compare
                // or the grid.
                h.browser.panels().setShowInfo(!h.browser.panels().showInfo());
                h.browser.setMode(ViewMode::loupe);
            },
        // The I key opens the info panel from the grid and toggles it in the loupe and compare view.
        .keyPerform =
            [](const ViewingServices &h, const S &s) {
                if (s.mode == ViewMode::grid) {
                    h.browser.panels().setShowInfo(true);
                    h.browser.setMode(ViewMode::loupe);
                } else {
                    h.browser.panels().setShowInfo(!h.browser.panels().showInfo());
                }
            }});
    list.append({.command = {.id = Id::toggleClipping,
                     .title =
                         [](const S &s, int) {
                             return s.showClipping ? fixed("Hide Clipping") : fixed("Show Clipping");
                         },
                     .keys = {QKeySequence(Qt::Key_J)},
                     .hinted = true,
                     .enabled =
                         [](const S &s) {
                             return s.hasCurrent;
                         },
                     .keyEnabled =
                         [](const S &s) {
                             return s.hasCurrent && photoKeys(s);
                         }},
        .perform = [](const ViewingServices &h, const S &s, int) {
            h.browser.panels().setShowClipping(!h.browser.panels().showClipping());
            // Showing clipping from the grid moves to loupe, except in full screen, where the mode
            // is left alone.
            if (s.mode == ViewMode::grid && !s.fullScreen)
                h.browser.setMode(ViewMode::loupe);
        }});
    list.append({.command = {.id = Id::toggleSidebar,
                     .title =
                         [](const S &s, int) {
                             return s.showSidebar ? fixed("Hide Sidebar") : fixed("Show Sidebar");
                         },
                     .keys = {QKeySequence(Qt::Key_S)},
                     .shortcut = QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S),
                     .hinted = true,
                     .folderTileKey = true,
                     .enabled = always,
                     .keyEnabled =
                         [](const S &s) {
                             return !s.fullScreen;
                         }},
        .perform = [](const ViewingServices &h, const S &, int) {
            h.browser.panels().setShowSidebar(!h.browser.panels().showSidebar());
        }});
    list.append({.command = {.id = Id::toggleFilmstrip,
                     .title =
                         [](const S &s, int) {
                             return s.showFilmstrip ? fixed("Hide Filmstrip") : fixed("Show Filmstrip");
                         },
                     .keys = {QKeySequence(Qt::SHIFT | Qt::Key_F)},
                     .shortcut = QKeySequence(Qt::Key_F6),
                     .hinted = true,
                     .enabled = always,
                     .keyEnabled =
                         [](const S &s) {
                             return !s.fullScreen && photoKeys(s);
                         }},
        .perform = [](const ViewingServices &h, const S &, int) {
            h.browser.panels().setShowFilmstrip(!h.browser.panels().showFilmstrip());
        }});
    list.append({.command = {.id = Id::toggleAllPanels,
                     .title =
                         [](const S &s, int) {
                             return s.allPanelsHidden ? fixed("Show Panels") : fixed("Hide All Panels");
                         },
                     .keys = {QKeySequence(Qt::Key_Tab)},
                     .hinted = true,
                     .folderTileKey = true,
                     .enabled = always,
                     .keyEnabled =
                         [](const S &s) {
                             return !s.fullScreen;
                         }},
        .perform = [](const ViewingServices &h, const S &, int) {
            h.browser.panels().toggleAllPanels();
        }});
    list.append({.command = {.id = Id::toggleReviewProgress,
                     .title =
                         [](const S &s, int) {
                             return s.showReviewProgress ? fixed("Hide Review Progress")
                                                         : fixed("Show Review Progress");
                         },
                     .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
                     .enabled = always},
        .perform = [](const ViewingServices &h, const S &, int) {
            // Review progress visibility is kept in the defaults through ReviewMeter's static
            // helpers, not in the panels.
            ReviewMeter::setShown(h.browser.defaults(), !ReviewMeter::isShown(h.browser.defaults()));
        }});
    list.append({.command = {.id = Id::zoomIn,
                     .title = titled("Zoom In"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Equal),
                     .enabled =
                         [](const S &s) {
                             return s.canZoom;
                         }},
        .perform = [](const ViewingServices &h, const S &, int) {
            // Multiplies the zoom by kZoomStep on the active surface. Example: 1 → 1.5 → 2.25; two
            // Zoom Outs at 1/1.5 return to 1.
            h.browser.zoomState().zoomBy(kZoomStep, QPointF(), h.browser.zoomState().activeSurface());
        }});
    list.append({.command = {.id = Id::zoomOut,
                     .title = titled("Zoom Out"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Minus),
                     .enabled =
                         [](const S &s) {
                             // Zoom Out is offered only above 1; the zoom-in step has no such
                             // bound here.
                             return s.zoom > 1;
                         }},
        .perform = [](const ViewingServices &h, const S &, int) {
            h.browser.zoomState().zoomBy(1 / kZoomStep, QPointF(), h.browser.zoomState().activeSurface());
        }});
    list.append({.command = {.id = Id::zoomToFit,
                     .title = titled("Zoom to Fit"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::Key_0),
                     .enabled =
                         [](const S &s) {
                             return s.zoom > 1;
                         }},
        .perform = [](const ViewingServices &h, const S &, int) {
            h.browser.zoomState().reset();
        }});
    list.append({.command = {.id = Id::windowFullScreen,
                     .title =
                         [](const S &s, int) {
                             // The window's own full screen, separate from the distraction-free
                             // full screen that fullScreen toggles with F.
                             return s.windowFullScreen ? fixed("Exit Full Screen") : fixed("Enter Full Screen");
                         },
                     .shortcut = QKeySequence(Qt::Key_F11),
                     .enabled = always},
        .perform = [](const ViewingServices &h, const S &, int) {
            h.shell.toggleWindowFullScreen();
        }});
}

// The rows of a photo's context menu that open, compare and show it.
void addPhotoViews(Commands &list)
{
    list.append({.command = {.id = Id::openInLoupe,
                     .title = titled("Open in Loupe"),
                     .shown =
                         [](const S &s) {
                             // Shown only when the target also offers Open.
                             return forOne(s) && s.target.offersOpen;
                         },
                     .enabled = onPhoto},
        .perform = [](const ViewingServices &h, const S &s, int) {
            // The target may no longer be among the photos; indexOf then gives -1, and nothing
            // happens.
            const int i = int(h.browser.photos().indexOf(s.target.item));
            if (i < 0)
                return;
            // Makes the clicked photo the only selection, so the loupe shows it.
            h.navigation.selectOnly(i);
            h.browser.setMode(ViewMode::loupe);
        }});
    list.append({.command = {.id = Id::compareThese,
                     .title = titled("Compare These 2 Photos"),
                     .shown =
                         [](const S &s) {
                             // Shown only when the menu's target counts exactly two photos.
                             return onPhoto(s) && s.target.count() == 2;
                         },
                     .enabled = onPhoto},
        .perform = [](const ViewingServices &h, const S &, int) {
            h.comparison.toggleCompare();
        }});
    list.append({.command = {.id = Id::compareWithSelected,
                     .title = titled("Compare with Selected Photo"),
                     .shown = forOne,
                     .enabled =
                         [](const S &s) {
                             // Needs at least two photos, so there is a second one to compare
                             // with.
                             return onPhoto(s) && s.photoCount >= 2;
                         }},
        .perform = [](const ViewingServices &h, const S &s, int) {
            compareWithClicked(h, s.target.item);
        }});
    list.append(
        {.command = {.id = Id::fullScreenPhoto, .title = titled("Full Screen"), .shown = forOne, .enabled = onPhoto},
            .perform = [](const ViewingServices &h, const S &s, int) {
                // Unlike Open in Loupe, a missing target does not stop the row: full screen still
                // opens on the current selection.
                const int index = int(h.browser.photos().indexOf(s.target.item));
                if (index >= 0)
                    h.browser.setSelection(index);
                h.shell.showFullScreen();
            }});
}

} // namespace

Declarations<ViewingServices> viewingCommands()
{
    Commands list;
    addViews(list);
    addPhotoViews(list);
    return list;
}

} // namespace quorl::CommandTable
