// The commands of culling, selection and navigation, the views and panels, and the browser's choices.

#include "browserstate/Browser.h"
#include "browserstate/ChoiceTitles.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/ReviewMeter.h"
#include "browserstate/ZoomState.h"
#include "browsing/Culling.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "commands/CommandTable.h"
#include "files/PhotoClipboard.h"
#include "files/Rotation.h"
#include "shell/Shell.h"
#include "viewer/Comparison.h"

#include <iterator>

namespace quorl::CommandTable
{

namespace
{

// One step of the menu's Zoom In; Zoom Out takes its reciprocal, so that in and out come back to the start.
constexpr double kZoomStep = 1.5;

// The Esc cascade: the first stage whose condition holds is what Esc does.
enum class EscStage { none, resetZoom, leaveFullScreen, closeCompare, clearFolders, grid, deselect, close, quit };

// Picks the one thing Esc does now by testing stages in a fixed order and returning the first that
// holds, so the order is the priority. The Esc command's title, enabled state and action all call
// this with the same argument, so the menu text always names what the key will do. For example,
// zoomed in while in full screen gives resetZoom; a second Esc then gives leaveFullScreen. In
// loupe with no photos, the grid stage is skipped and the cascade falls through to the quit
// checks.
EscStage escStage(const S &s)
{
    // Strictly greater than one: a zoom of exactly 1 does not count as zoomed in, which is the
    // same test Zoom Out and Zoom to Fit use for being enabled.
    if (s.zoom > 1)
        return EscStage::resetZoom;
    if (s.fullScreen)
        return EscStage::leaveFullScreen;
    if (s.mode == ViewMode::compare)
        return EscStage::closeCompare;
    // In the grid, clearing the folder tiles comes before deselecting photos, so with both present
    // the first Esc clears folders and a second one deselects.
    if (s.mode == ViewMode::grid && s.folderTileCount > 0)
        return EscStage::clearFolders;
    if (s.mode == ViewMode::loupe && s.photoCount > 0)
        return EscStage::grid;
    if (s.mode == ViewMode::grid && s.hasMultipleSelected)
        return EscStage::deselect;
    // With escQuits off, the cascade ends with none, which disables the Esc command because its
    // enabled test compares against none.
    if (!s.escQuits)
        return EscStage::none;
    // When the tray item is shown, the last stage only closes the main window; without it, Esc
    // quits.
    return s.trayItemShown ? EscStage::close : EscStage::quit;
}

// Builds the Esc row's title from the same stage the action will take; the int argument is
// ignored. Only the none stage falls through to the plain "Esc" title.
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

// A picker row's count after its title: " (3)" in the menu bar, "  (3)" in the Filter & Sort menu.
QString countText(const S &s, int count)
{
    // The count is printed as given, so a zero count still shows, for example " (0)".
    return (s.filterSortMenu ? QStringLiteral("  (") : QStringLiteral(" (")) + QString::number(count)
        + QLatin1Char(')');
}

// Only calls hideFullScreen() when full screen is on; the Grid and Loupe commands call this before
// switching mode so the mode change is not hidden behind full screen.
void leaveFullScreenIfOpen(Shell &shell, const S &s)
{
    if (s.fullScreen)
        shell.hideFullScreen();
}

// A photo command of the menu bar acts on the current photo; a context row on its clicked photo.
bool hasPhoto(const S &s)
{
    // True when either a context row is on a photo or there is a current photo, so the same test
    // serves both the menu bar and the context menu.
    return onPhoto(s) || s.hasCurrent;
}

// A context row that is offered for one target only.
bool forOne(const S &s)
{
    // True only for a context row on a photo whose target holds at most one item.
    return onPhoto(s) && s.target.count() <= 1;
}

// Makes the clicked photo the second photo of a comparison and toggles compare. The secondary URL
// is only replaced when the clicked photo is not the current one. If compare mode is already open,
// the mode is first set to loupe, so the following toggleCompare() is always called from a mode
// other than compare.
void compareWithClicked(AppContext &h, const QString &clicked)
{
    Browser &browser = h.browser();
    if (browser.current() != clicked)
        browser.compare().setSecondaryURL(clicked);
    if (browser.mode() == ViewMode::compare)
        browser.setMode(ViewMode::loupe);
    h.comparison().toggleCompare();
}

void addCulling(Commands &list)
{
    // Binds the keys 0 to 5 to the rate command, each carrying its digit as the argument; this
    // relies on Qt's digit key codes being consecutive, so value 3 gives Qt::Key_3 with argument
    // 3.
    QList<CommandSet::KeyBinding> digits;
    for (int value = 0; value <= 5; ++value)
        digits.append({QKeySequence(Qt::Key_0 + value), Id::rate, value});
    // One rate command serves all six ratings through its argument: the title is "None" for 0 and
    // ratingStars(value) otherwise.
    list.append({.id = Id::rate,
        .title =
            [](const S &, int value) {
                return value == 0 ? fixed("None") : ratingStars(value);
            },
        .argKeys = digits,
        .hinted = true,
        .enabled = hasPhoto,
        .keyEnabled = photoKeys,
        .perform =
            [](AppContext &h, const S &s, int value) {
                // The argument is checked again here because perform receives whatever int the row
                // or key carries; anything outside 0 to 5 does nothing.
                if (value < 0 || value > 5)
                    return;
                // Three paths: outside a context row the rating goes to setRating(value) alone; on
                // a photo, a non-empty list from many(s) uses the list overload; otherwise the
                // single clicked item is rated.
                if (!onPhoto(s))
                    h.culling().setRating(value);
                else if (const QStringList list = many(s); !list.isEmpty())
                    h.culling().setRating(value, list);
                else
                    h.culling().setRating(value, s.target.item);
            }});

    // Pick, Reject and Unflag differ only in id, title, key and flag, so one loop over this local
    // table builds all three; Unflag sets Flag::none.
    const struct {
        Id id;
        const char *title;
        Qt::Key key;
        Flag flag;
    } flags[] = {
        {Id::pick, "Pick", Qt::Key_P, Flag::pick},
        {Id::reject, "Reject", Qt::Key_X, Flag::reject},
        {Id::unflag, "Unflag", Qt::Key_U, Flag::none},
    };

    for (const auto &f : flags) {
        // The flag and title are copied into locals and captured by value, because the lambdas are
        // stored in list and outlive the local flags array and the loop reference f. The title
        // points at a string literal, which stays valid.
        const Flag flag = f.flag;
        const char *title = f.title;
        list.append({.id = f.id,
            .title =
                [title](const S &s, int) {
                    return fixed(title) + countSuffix(s);
                },
            .keys = {QKeySequence(f.key)},
            .hinted = true,
            .enabled = hasPhoto,
            .keyEnabled = photoKeys,
            .perform =
                [flag](AppContext &h, const S &s, int) {
                    // Unlike rating and rotation, flagging passes s.target.items directly on a
                    // context row, and the no-argument setFlag() otherwise.
                    if (onPhoto(s))
                        h.culling().setFlag(flag, s.target.items);
                    else
                        h.culling().setFlag(flag);
                }});
    }

    // Builds Rotate Right on R and Rotate Left on Shift+R from one body; clockwise is captured by
    // value into each lambda.
    for (const bool clockwise : {true, false}) {
        list.append({.id = clockwise ? Id::rotateRight : Id::rotateLeft,
            .title =
                [clockwise](const S &s, int) {
                    return (clockwise ? fixed("Rotate Right") : fixed("Rotate Left")) + countSuffix(s);
                },
            .keys = {clockwise ? QKeySequence(Qt::Key_R) : QKeySequence(Qt::SHIFT | Qt::Key_R)},
            .hinted = true,
            .enabled = hasPhoto,
            .keyEnabled = photoKeys,
            .perform =
                [clockwise](AppContext &h, const S &s, int) {
                    // Same three-way choice as rating: no context row rotates through the
                    // no-argument call, an empty many(s) list rotates the single clicked item, and
                    // a non-empty list rotates the list.
                    if (!onPhoto(s)) {
                        h.rotation().rotate(clockwise);
                        return;
                    }
                    const QStringList list = many(s);
                    if (list.isEmpty())
                        h.rotation().rotate(clockwise, s.target.item);
                    else
                        h.rotation().rotate(clockwise, list);
                }});
    }

    // Copy takes the plain Ctrl+C key through keys, while the menu shows Ctrl+Shift+C as its
    // shortcut. The key is only enabled with a current photo and without folder keys, so Ctrl+C is
    // not taken while folder keys apply. The title is "Copy" plus the count suffix on a context
    // row and "Copy Photo" in the menu bar.
    list.append({.id = Id::copyPhoto,
        .title =
            [](const S &s, int) {
                return onPhoto(s) ? fixed("Copy") + countSuffix(s) : fixed("Copy Photo");
            },
        .keys = {QKeySequence(Qt::CTRL | Qt::Key_C)},
        .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        .hinted = true,
        .enabled = hasPhoto,
        .keyEnabled =
            [](const S &s) {
                return s.hasCurrent && !s.folderKeys();
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                if (!onPhoto(s))
                    h.clipboard().copy();
                else if (const QStringList list = many(s); !list.isEmpty())
                    h.clipboard().copy(list);
                else
                    h.clipboard().copy(s.target.item);
            }});
}

// The arrows' commands: a direction is the argument, as Navigation::Direction.
std::optional<Navigation::Direction> direction(int arg)
{
    // The valid range is 0 to int(down); the names and arrows tables below are indexed by the same
    // int, so their order must follow the order of Navigation::Direction. For example, -1 or 4
    // give nullopt.
    if (arg < 0 || arg > int(Navigation::Direction::down))
        return std::nullopt;
    return Navigation::Direction(arg);
}

// "Left", "Right", "Up", "Down".
QString directionName(int arg)
{
    static const char *const names[] = {"Left", "Right", "Up", "Down"};
    // An argument out of range gives an empty name, so a title such as "Move " is left without a
    // direction.
    return direction(arg) ? QLatin1String(names[arg]) : QString();
}

// The arrow of each direction, with the modifiers given, reaching the command with that direction.
QList<CommandSet::KeyBinding> arrowKeys(Id id, Qt::KeyboardModifiers modifiers)
{
    // Builds four bindings to the same command id, each carrying int(d) as its argument, so the
    // arrow reaches perform with its direction; for example, Shift with the up arrow gives the
    // extend command the argument int(up).
    static const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    QList<CommandSet::KeyBinding> keys;
    for (const Navigation::Direction d : {Navigation::Direction::left,
             Navigation::Direction::right,
             Navigation::Direction::up,
             Navigation::Direction::down})
        keys.append({QKeySequence(modifiers | arrows[int(d)]), id, int(d)});
    return keys;
}

void addSelection(Commands &list)
{
    // Wraps the folderKeys() member so it can be used as an enabled test.
    const auto folderKeys = [](const S &s) {
        return s.folderKeys();
    };
    // Move and Extend Selection use the same arrow keys as Folder and Extend Folder Selection
    // below; the photo pair is enabled by photoKeys, the folder pair by folderKeys and
    // folderTileKey.
    list.append({.id = Id::move,
        .title =
            [](const S &, int d) {
                return QStringLiteral("Move ") + directionName(d);
            },
        .argKeys = arrowKeys(Id::move, Qt::NoModifier),
        .enabled = photoKeys,
        .perform =
            [](AppContext &h, const S &s, int d) {
                // An argument that is not a direction does nothing.
                const auto dir = direction(d);
                if (!dir)
                    return;
                // The up arrow leaves the first photo row for the folder tiles above it.
                if (*dir == Navigation::Direction::up && !s.fullScreen && h.navigation().moveUpIntoFolders())
                    return;
                // Reached when the arrow is not up, in full screen, or when moveUpIntoFolders()
                // returned false and so did not take the key.
                h.navigation().move(*dir);
            }});
    list.append({.id = Id::extend,
        .title =
            [](const S &, int d) {
                return QStringLiteral("Extend Selection ") + directionName(d);
            },
        .argKeys = arrowKeys(Id::extend, Qt::ShiftModifier),
        .enabled = photoKeys,
        .perform =
            [](AppContext &h, const S &, int d) {
                if (const auto dir = direction(d))
                    h.navigation().extendSelection(*dir);
            }});
    // Folder focus and Extend Folder Selection share moveFolderFocus(); the second argument is
    // false here to move the focus and true below to extend the folder selection.
    list.append({.id = Id::folderFocus,
        .title =
            [](const S &, int d) {
                return QStringLiteral("Folder ") + directionName(d);
            },
        .argKeys = arrowKeys(Id::folderFocus, Qt::NoModifier),
        .folderTileKey = true,
        .enabled = folderKeys,
        .perform =
            [](AppContext &h, const S &, int d) {
                if (const auto dir = direction(d))
                    h.navigation().moveFolderFocus(*dir, false);
            }});
    list.append({.id = Id::folderExtend,
        .title =
            [](const S &, int d) {
                return QStringLiteral("Extend Folder Selection ") + directionName(d);
            },
        .argKeys = arrowKeys(Id::folderExtend, Qt::ShiftModifier),
        .folderTileKey = true,
        .enabled = folderKeys,
        .perform =
            [](AppContext &h, const S &, int d) {
                if (const auto dir = direction(d))
                    h.navigation().moveFolderFocus(*dir, true);
            }});

    // Grid mode outside full screen; shared by the key tests of the select and deselect commands
    // below.
    const auto gridKeys = [](const S &s) {
        return s.mode == ViewMode::grid && !s.fullScreen;
    };
    // The menu row needs at least two photos in the grid, but the key needs only one. Ctrl+A is
    // also bound to Select All Folders; the key tests differ on folderContext(), so at most one of
    // the two takes the key at a time.
    list.append({.id = Id::selectAll,
        .title = titled("Select All Photos"),
        .keys = {QKeySequence(Qt::CTRL | Qt::Key_A)},
        .hinted = true,
        .enabled =
            [](const S &s) {
                return s.photoCount >= 2 && s.mode == ViewMode::grid;
            },
        .keyEnabled =
            [gridKeys](const S &s) {
                return gridKeys(s) && !s.folderContext() && s.photoCount > 0;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.navigation().selectAll();
            }});
    // The menu row is enabled by at least two picked photos, while the key needs more than one
    // selected photo in the grid. hintAlso links this row's hint to Deselect All.
    list.append({.id = Id::deselect,
        .title = titled("Deselect"),
        .keys = {QKeySequence(Qt::CTRL | Qt::Key_D)},
        .hinted = true,
        .hintAlso = Id::deselectAll,
        .enabled =
            [](const S &s) {
                return s.pickedCount >= 2;
            },
        .keyEnabled =
            [gridKeys](const S &s) {
                return gridKeys(s) && s.hasMultipleSelected;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.navigation().deselectAll();
            }});
    // Ctrl+Shift+A is shared with Deselect Folders below and split the same way, by
    // folderContext().
    list.append({.id = Id::deselectAll,
        .title = titled("Deselect All"),
        .keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        .enabled =
            [gridKeys](const S &s) {
                return gridKeys(s) && !s.folderContext() && s.photoCount > 0;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.navigation().deselectAll();
            }});
    // Enabled only with folderContext() in the grid outside full screen, the opposite of Select
    // All Photos' key test.
    list.append({.id = Id::selectAllFolders,
        .title = titled("Select All Folders"),
        .keys = {QKeySequence(Qt::CTRL | Qt::Key_A)},
        .enabled =
            [gridKeys](const S &s) {
                return gridKeys(s) && s.folderContext();
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.navigation().selectAllFolders();
            }});
    list.append({.id = Id::clearFolderSelection,
        .title = titled("Deselect Folders"),
        .keys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        .enabled =
            [gridKeys](const S &s) {
                return gridKeys(s) && s.folderContext();
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().folderTiles().clearFolderSelection();
            }});
    // Return opens the focused folder tile when folder keys apply, otherwise switches to loupe.
    list.append({.id = Id::openSelection,
        .title =
            [](const S &s, int) {
                return s.folderKeys() ? fixed("Open Folder") : fixed("Open in Loupe");
            },
        .keys = {QKeySequence(Qt::Key_Return)},
        .folderTileKey = true,
        .enabled =
            [](const S &s) {
                return s.folderKeys() || (s.mode == ViewMode::grid && s.hasCurrent && !s.fullScreen);
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                Browser &b = h.browser();
                // Without folder keys, Return only switches to the loupe, which its enabled test
                // allows only in the grid with a current photo outside full screen.
                if (!s.folderKeys()) {
                    b.setMode(ViewMode::loupe);
                    return;
                }
                // The focused tile wins; with no focus the first selected folder is used, since
                // value(0) gives an empty string on an empty list. With neither, nothing is
                // opened.
                QString folder = b.folderTiles().folderFocus();
                if (folder.isEmpty())
                    folder = b.folderTiles().selectedFolders().value(0);
                if (!folder.isEmpty())
                    h.opener().goTo(folder);
            }});
    // Space advances in full screen and otherwise switches between grid and loupe. From compare
    // mode it goes to the grid, because only grid mode maps to loupe; the title follows the same
    // rule and reads "Grid" there.
    list.append({.id = Id::spaceBar,
        .title =
            [](const S &s, int) {
                if (s.fullScreen)
                    return fixed("Next Photo");
                return s.mode == ViewMode::grid ? fixed("Loupe") : fixed("Grid");
            },
        .keys = {QKeySequence(Qt::Key_Space)},
        .folderTileKey = true,
        .enabled = always,
        .perform =
            [](AppContext &h, const S &s, int) {
                if (s.fullScreen)
                    h.navigation().next();
                else
                    h.browser().setMode(s.mode == ViewMode::grid ? ViewMode::loupe : ViewMode::grid);
            }});
    // Enabled only when some stage applies; perform computes the stage again from the same
    // argument, so it does what the title said.
    list.append({.id = Id::escape,
        .title = escTitle,
        .keys = {QKeySequence(Qt::Key_Escape)},
        .folderTileKey = true,
        .enabled =
            [](const S &s) {
                return escStage(s) != EscStage::none;
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                Browser &b = h.browser();
                switch (escStage(s)) {
                case EscStage::resetZoom:
                    b.zoomState().reset();
                    break;
                case EscStage::leaveFullScreen:
                    h.shell().hideFullScreen();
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
                    h.navigation().deselectAll();
                    break;
                case EscStage::close:
                    h.shell().closeMainWindow();
                    break;
                case EscStage::quit:
                    h.shell().quit();
                    break;
                case EscStage::none:
                    break;
                }
            }});
    // Next and Previous Photo have only menu shortcuts, Ctrl with the right or left arrow, and no
    // plain keys.
    list.append({.id = Id::nextPhoto,
        .title = titled("Next Photo"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Right),
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.navigation().next();
        }});
    list.append({.id = Id::previousPhoto,
        .title = titled("Previous Photo"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Left),
        .enabled = always,
        .perform = [](AppContext &h, const S &, int) {
            h.navigation().previous();
        }});
}

void addViews(Commands &list)
{
    // G or Ctrl+1; full screen is left before the mode is set.
    list.append({.id = Id::grid,
        .title = titled("Grid"),
        .keys = {QKeySequence(Qt::Key_G)},
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_1),
        .hinted = true,
        .folderTileKey = true,
        .enabled = always,
        .perform = [](AppContext &h, const S &s, int) {
            leaveFullScreenIfOpen(h.shell(), s);
            h.browser().setMode(ViewMode::grid);
        }});
    // The menu row is always enabled, but the L key only with a current photo.
    list.append({.id = Id::loupe,
        .title = titled("Loupe"),
        .keys = {QKeySequence(Qt::Key_L)},
        .hinted = true,
        .folderTileKey = true,
        .enabled = always,
        .keyEnabled =
            [](const S &s) {
                return s.hasCurrent;
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                leaveFullScreenIfOpen(h.shell(), s);
                h.browser().setMode(ViewMode::loupe);
            }});
    // The title names the action for the current mode; the menu row needs at least two photos.
    list.append({.id = Id::compare,
        .title =
            [](const S &s, int) {
                return s.mode == ViewMode::compare ? fixed("Close Compare") : fixed("Compare");
            },
        .keys = {QKeySequence(Qt::Key_C)},
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_2),
        .hinted = true,
        .enabled =
            [](const S &s) {
                return s.photoCount >= 2;
            },
        // The key reaches toggleCompare() also with too few photos: it refuses with a beep and a toast.
        .keyEnabled =
            [](const S &s) {
                return !s.fullScreen && photoKeys(s);
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.comparison().toggleCompare();
            }});
    // Toggles the distraction-free full screen; it stays enabled while full screen is on even
    // without a current photo, so it can always be left.
    list.append({.id = Id::fullScreen,
        .title = titled("Distraction-Free Full Screen"),
        .keys = {QKeySequence(Qt::Key_F)},
        .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
        .enabled =
            [](const S &s) {
                return s.hasCurrent || s.fullScreen;
            },
        .keyEnabled = photoKeys,
        .perform =
            [](AppContext &h, const S &s, int) {
                if (s.fullScreen)
                    h.shell().hideFullScreen();
                else
                    h.shell().showFullScreen();
            }});
    // Z toggles actual size on the zoom state's active surface, and only while zooming is
    // possible.
    list.append({.id = Id::actualSize,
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
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().zoomState().toggleActualSize(h.browser().zoomState().activeSurface());
            }});
    list.append({.id = Id::toggleInfo,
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
            },
        .perform =
            [](AppContext &h, const S &, int) {
                // The flag is read back from the panels, not from the argument, so the toggle
                // follows the current panel state.
                h.browser().panels().setShowInfo(!h.browser().panels().showInfo());
                h.browser().setMode(ViewMode::loupe);
            },
        // The I key opens the info panel from the grid and toggles it in the loupe and compare view.
        .keyPerform =
            [](AppContext &h, const S &s) {
                if (s.mode == ViewMode::grid) {
                    h.browser().panels().setShowInfo(true);
                    h.browser().setMode(ViewMode::loupe);
                } else {
                    h.browser().panels().setShowInfo(!h.browser().panels().showInfo());
                }
            }});
    // J toggles clipping display; only from the grid outside full screen does it also switch to
    // the loupe, so other modes keep their view.
    list.append({.id = Id::toggleClipping,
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
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                h.browser().panels().setShowClipping(!h.browser().panels().showClipping());
                if (s.mode == ViewMode::grid && !s.fullScreen)
                    h.browser().setMode(ViewMode::loupe);
            }});
    // S toggles the sidebar and works among folder tiles too; the menu row also has Ctrl+Meta+S.
    list.append({.id = Id::toggleSidebar,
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
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().panels().setShowSidebar(!h.browser().panels().showSidebar());
            }});
    // Shift+F toggles the filmstrip as a key, and F6 as the menu shortcut.
    list.append({.id = Id::toggleFilmstrip,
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
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().panels().setShowFilmstrip(!h.browser().panels().showFilmstrip());
            }});
    // Tab hides or shows all panels at once through toggleAllPanels(), which works among folder
    // tiles but not in full screen.
    list.append({.id = Id::toggleAllPanels,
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
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().panels().toggleAllPanels();
            }});
    // Review progress is stored in the browser's defaults through ReviewMeter, and perform reads
    // the current value from there rather than from s.showReviewProgress.
    list.append({.id = Id::toggleReviewProgress,
        .title =
            [](const S &s, int) {
                return s.showReviewProgress ? fixed("Hide Review Progress") : fixed("Show Review Progress");
            },
        .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
        .enabled = always,
        .perform =
            [](AppContext &h, const S &, int) {
                ReviewMeter::setShown(h.browser().defaults(), !ReviewMeter::isShown(h.browser().defaults()));
            }});
    // Zooms in by kZoomStep, passing a default QPointF and the active surface.
    list.append({.id = Id::zoomIn,
        .title = titled("Zoom In"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Equal),
        .enabled =
            [](const S &s) {
                return s.canZoom;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().zoomState().zoomBy(kZoomStep, QPointF(), h.browser().zoomState().activeSurface());
            }});
    // Passes 1 / kZoomStep, about 0.667; enabled only while zoom is above 1, so it is never
    // offered at fit.
    list.append({.id = Id::zoomOut,
        .title = titled("Zoom Out"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Minus),
        .enabled =
            [](const S &s) {
                return s.zoom > 1;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().zoomState().zoomBy(1 / kZoomStep, QPointF(), h.browser().zoomState().activeSurface());
            }});
    // Resets the zoom state, the same call Esc makes in its first stage, with the same zoom > 1
    // test.
    list.append({.id = Id::zoomToFit,
        .title = titled("Zoom to Fit"),
        .shortcut = QKeySequence(Qt::CTRL | Qt::Key_0),
        .enabled =
            [](const S &s) {
                return s.zoom > 1;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().zoomState().reset();
            }});
    // F11 toggles the window's own full screen through toggleWindowFullScreen(), separate from the
    // distraction-free full screen of the F key.
    list.append({.id = Id::windowFullScreen,
        .title =
            [](const S &s, int) {
                return s.windowFullScreen ? fixed("Exit Full Screen") : fixed("Enter Full Screen");
            },
        .shortcut = QKeySequence(Qt::Key_F11),
        .enabled = always,
        .perform =
            [](AppContext &h, const S &, int) {
                h.shell().toggleWindowFullScreen();
            }});
}

// The rows of a photo's context menu that open, compare and show it, and the browser's choices the Photo
// menu offers.
void addPhotoViews(Commands &list)
{
    // Shown only for a single target that offers opening; a target missing from the photos gives
    // index -1 and does nothing, otherwise it becomes the only selection before loupe opens.
    list.append({.id = Id::openInLoupe,
        .title = titled("Open in Loupe"),
        .shown =
            [](const S &s) {
                return forOne(s) && s.target.offersOpen;
            },
        .enabled = onPhoto,
        .perform =
            [](AppContext &h, const S &s, int) {
                const int i = int(h.browser().photos().indexOf(s.target.item));
                if (i < 0)
                    return;
                h.navigation().selectOnly(i);
                h.browser().setMode(ViewMode::loupe);
            }});
    // Shown only when the context target holds exactly two items; perform calls toggleCompare()
    // without passing them.
    list.append({.id = Id::compareThese,
        .title = titled("Compare These 2 Photos"),
        .shown =
            [](const S &s) {
                return onPhoto(s) && s.target.count() == 2;
            },
        .enabled = onPhoto,
        .perform =
            [](AppContext &h, const S &, int) {
                h.comparison().toggleCompare();
            }});
    // Shown for a single target and enabled only with at least two photos, so there is something
    // to compare with.
    list.append({.id = Id::compareWithSelected,
        .title = titled("Compare with Selected Photo"),
        .shown = forOne,
        .enabled =
            [](const S &s) {
                return onPhoto(s) && s.photoCount >= 2;
            },
        .perform =
            [](AppContext &h, const S &s, int) {
                compareWithClicked(h, s.target.item);
            }});
    // Selects the clicked photo when it is found, then shows full screen either way; a missing
    // photo keeps the existing selection.
    list.append({.id = Id::fullScreenPhoto,
        .title = titled("Full Screen"),
        .shown = forOne,
        .enabled = onPhoto,
        .perform = [](AppContext &h, const S &s, int) {
            const int index = int(h.browser().photos().indexOf(s.target.item));
            if (index >= 0)
                h.browser().setSelection(index);
            h.shell().showFullScreen();
        }});

    // The check mark shows s.autoAdvance, while perform flips the value read from the browser.
    list.append({.id = Id::toggleAutoAdvance,
        .title = titled("Auto-Advance After Flagging or Rating"),
        .enabled = always,
        .checked =
            [](const S &s, int) {
                return s.autoAdvance;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().setAutoAdvance(!h.browser().autoAdvance());
            }});
    // One command serves every flag filter through its argument, cast to FlagFilter. The count is
    // taken from s.filterCounts only when the argument indexes it, and is 0 otherwise, so an
    // out-of-range filter still gets a title ending in a zero count.
    list.append({.id = Id::showFilter,
        .title =
            [](const S &s, int filter) {
                const int count = filter >= 0 && filter < int(std::size(s.filterCounts)) ? s.filterCounts[filter] : 0;
                return filterTitle(FlagFilter(filter)) + countText(s, count);
            },
        .enabled = always,
        .checked =
            [](const S &s, int filter) {
                return s.filter == FlagFilter(filter);
            },
        .perform =
            [](AppContext &h, const S &, int filter) {
                h.browser().setFilter(FlagFilter(filter));
            }});
    // Same pattern for the minimum rating: the argument is the minimum, the count comes from
    // s.minRatingCounts when in range and is 0 otherwise, and the row is checked when it equals
    // s.minRating.
    list.append({.id = Id::minimumRating,
        .title =
            [](const S &s, int minimum) {
                const int count =
                    minimum >= 0 && minimum < int(std::size(s.minRatingCounts)) ? s.minRatingCounts[minimum] : 0;
                return minimumRatingText(minimum) + countText(s, count);
            },
        .enabled = always,
        .checked =
            [](const S &s, int minimum) {
                return s.minRating == minimum;
            },
        .perform =
            [](AppContext &h, const S &, int minimum) {
                h.browser().setMinRating(minimum);
            }});
    // Sort rows carry a PhotoSort as their argument and show no count.
    list.append({.id = Id::sortBy,
        .title =
            [](const S &, int sort) {
                return sortTitle(PhotoSort(sort));
            },
        .enabled = always,
        .checked =
            [](const S &s, int sort) {
                return s.sortOrder == PhotoSort(sort);
            },
        .perform =
            [](AppContext &h, const S &, int sort) {
                h.browser().setSortOrder(PhotoSort(sort));
            }});
    // Checked from s.sortReversed; perform flips the value read from the browser.
    list.append({.id = Id::reverseSortOrder,
        .title = titled("Reverse Order"),
        .enabled = always,
        .checked =
            [](const S &s, int) {
                return s.sortReversed;
            },
        .perform =
            [](AppContext &h, const S &, int) {
                h.browser().setSortReversed(!h.browser().sortReversed());
            }});
}

} // namespace

// Appends the four groups to list in a fixed order: culling, selection, views, then photo views.
void addBrowserCommands(Commands &list)
{
    addCulling(list);
    addSelection(list);
    addViews(list);
    addPhotoViews(list);
}

} // namespace quorl::CommandTable
