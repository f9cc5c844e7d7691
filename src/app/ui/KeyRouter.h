#pragma once

// The one keyboard map of the main window and the full-screen viewer. The single-key culling commands
// (digits, letters, Space, Tab, Return, Esc, arrows) live only here: the menus show them after their
// titles but do not handle them. Every key press of the application passes the router first (the
// application delegate installs it as an event monitor); a key it consumes goes no further, every other key
// continues to its window, its focus widget and the menu shortcuts unchanged.
//
// It acts only while the main or the full-screen window is the active window, never while a text field
// is being edited there, and never while a popup (menu, combo box list) is open, so that Esc closing a
// context menu is the menu's alone. Ctrl stands where the maps say Command; Alt and Meta combinations pass.

#include "browser/Browser.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWindow;

namespace quorl::KeyRouter
{

// The keys the maps name by position, the same on every keyboard layout: the digit row and the keypad
// digits rate also where the row types "&é\"'(", and A, C and D work with Ctrl under a non-Latin layout.
enum class Key { other, digit, keypadDigit, returnKey, enter, tab, space, escape, left, right, down, up, a, c, d };

// The modifier combinations the maps tell apart; keypad and caps lock never count.
enum class Modifiers { none, shift, ctrl, ctrlShift, other };

// What the router reads of a key press.
struct KeyInput {
    Key key = Key::other;
    int digit = -1; // 0…9 for digit and keypadDigit
    Modifiers modifiers = Modifiers::none;
    QString characters; // the key's character ignoring modifiers, lower-cased; empty for keys without one
    QString typed; // the text the key typed, Shift applied, not lower-cased
};

KeyInput input(const QKeyEvent &event);
// The same with the platform's habit given: whether native scan codes are evdev codes plus 8 (X11, Wayland).
KeyInput input(const QKeyEvent &event, bool evdevScanCodes);

// One effect of a key on the browser or the windows.
struct Step {
    enum Op {
        rate, // value: 0…5
        flag, // value: Flag
        move, // value: Browser::Direction
        moveUpOrIntoFolders, // the up arrow: into the folder tiles from the first photo row, else move up
        extendSelection, // value: Browser::Direction
        moveFolderFocus, // value: Browser::Direction; extend
        goTo, // folder
        setMode, // value: ViewMode
        toggleAllPanels,
        next,
        resetZoom,
        leaveFullScreen,
        showFullScreen,
        clearFolderSelection,
        deselectAll,
        selectAll,
        selectAllFolders,
        closeMainWindow,
        quit,
        rotate, // value: 1 clockwise, 0 counter-clockwise
        toggleActualSize, // value: ZoomSurface
        toggleCompare,
        toggleClipping,
        toggleSidebar,
        toggleFilmstrip,
        toggleInfo,
        showInfo,
        copy,
    };

    Op op;
    int value = 0;
    bool extend = false;
    QString folder;

    bool operator==(const Step &) const = default;
};

using Steps = QList<Step>;

// The state outside the browser that the maps read; the two settings are read only by the Esc cascade's
// last stages, when it reaches them.
struct Situation {
    bool fullScreen = false;
    std::function<bool()> escQuits; // "escQuitsFromGrid"
    std::function<bool()> trayItemShown; // Esc closes the main window instead of quitting
};

Situation currentSituation();

// What the key does in this state: no value when it passes on, else the steps to run in order (an empty
// list: consumed without any effect). Reads only.
std::optional<Steps> route(const KeyInput &key, const Browser &browser, const Situation &situation);

void perform(const Steps &steps, Browser &browser);

// "rate 3", "mode loupe", "leave full screen": for traces and failure messages.
QString toString(const Step &step);
// The steps joined by ", "; "pass" for no value and "consume" for an empty list.
QString toString(const std::optional<Steps> &steps);

// Whether a key press delivered to window reaches the maps: no popup is open (X11 delivers keys to the
// window under an open menu, which passes them on to the menu), the window is the main or the full-screen
// window, and its focus widget is no text field, text view, spin box or editable combo box.
bool isListening(QWindow *window);

// A ShortcutOverride answers whether the key will be consumed (accepted then, so that no menu shortcut
// takes it first) and changes nothing; a KeyPress is acted on. Each is taken once, as it reaches its
// window. True when the event is consumed.
bool handle(QWindow *window, QKeyEvent *event);

// The middle button over the main or full-screen window opens full screen on the current photo or leaves it.
bool handleMiddleClick(QWindow *window, QMouseEvent *event);

} // namespace quorl::KeyRouter
