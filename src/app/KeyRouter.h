#pragma once

// The gate between the keyboard and the commands of the main window and the full-screen viewer. The router
// decides whether a key may reach the commands (which window, text fields, popups) and turns it into a key
// sequence; the command table (CommandSet) decides which command takes it, which keys reach the commands
// while folder tiles hold the keyboard, and what happens. The single-key culling commands (digits, letters, Space, Tab,
// Return, Esc, arrows) are reached only this way: the menus show them after their titles but do not handle them. Every
// key press of the application passes the router first (the application delegate installs it as an event monitor); a
// key it consumes goes no further, every other key continues to its window, its focus widget and the menu
// shortcuts unchanged.
//
// Its own keys act only while the main or the full-screen window is the active window, never while a text
// field is being edited there, and never while a popup (menu, combo box list) is open, so that Esc closing a
// context menu is the menu's alone. Alt and Meta combinations pass on to the menus' key equivalents, which
// the router serves wherever the main window's menu bar does not (MenuKeys).

#include "commands/CommandId.h"
#include "commands/CommandSet.h"
#include "commands/CommandState.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWindow;

namespace quorl
{
class AppCommands;
class AppWindows;
} // namespace quorl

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

// Where a key goes: to a command, or (no command) consumed with no action, as the keys of the folder-tile
// context that would act on a photo the user does not see as selected.
struct Routed {
    std::optional<CommandId> command;
    int arg = 0; // the command's argument: the rating of a digit, the direction of an arrow
};

// The key sequence a key press stands for in the command table: digits by position (also typed with Shift,
// as on AZERTY), keypad Enter as Return, letters by their character, plain, with Shift, Ctrl or Ctrl+Shift
// (Ctrl+A/C/D by position under non-Latin layouts). Which of them reach a command is the table's to say.
// None for keys the router never takes.
std::optional<QKeySequence> keySequence(const KeyInput &key);

// Every key sequence keySequence() gives for some key press: the only keys a command's router keys can be.
QList<QKeySequence> deliverableKeys();

// The keys of the table the router never delivers, each named: "rate3: Alt+3 never reaches the commands"; a
// command declared with one would show a hint that no key press keeps. Empty for a sound table, as the
// application checks at start.
QStringList undeliverableKeys(const QList<CommandSet::KeyBinding> &keys);

// What the key does in this state: no value when it passes on. Reads only. A command whose feature is not
// built yet, or whose rule does not hold, does not take its key: the key passes on.
std::optional<Routed> route(const KeyInput &key, const CommandState &state);

// "rate3", "consume", "pass": for traces and failure messages.
QString toString(const std::optional<Routed> &routed);

// Whether a key press delivered to window reaches the commands: no popup is open (X11 delivers keys to the
// window under an open menu, which passes them on to the menu), the window is the main or the full-screen
// window of windows, and its focus widget is no text field, text view, spin box or editable combo box.
bool isListening(const AppWindows &windows, QWindow *window);

// Which menu key equivalents (Ctrl+Q, Ctrl+Alt+R, F6…) the router serves in a window: none in the main window,
// whose menu bar serves them itself; every command's in the full-screen viewer, which stands in front of it;
// the application-wide commands' in every other window of Quorl, so that quitting, closing, opening a folder,
// the import and Settings answer their keys there whether or not the main window is open. A key equivalent
// is consumed only when its command is shown and enabled now, and never while the focus widget takes the
// key for itself (a text field's Ctrl+Z), a menu is open or a modal dialog is in front.
enum class MenuKeys { none, all, application };
MenuKeys menuKeys(const AppWindows &windows, const QWindow *window);

// The key sequences a key press may stand for as a menu key equivalent: itself, and with Ctrl its letter by
// position under a non-Latin layout. Empty for a modifier alone.
QList<QKeySequence> menuKeySequences(const QKeyEvent &event);

// The menu row a key press delivered to window runs there, with the state its rule was read in; none when
// the key passes on.
struct MenuKeyRun {
    CommandSet::MenuKey row;
    CommandState state;
};

std::optional<MenuKeyRun> menuKey(
    const AppCommands &commands, const AppWindows &windows, QWindow *window, const QKeyEvent &event);

// A ShortcutOverride answers whether the key will be consumed (accepted then, so that no menu shortcut
// takes it first) and changes nothing; a KeyPress is acted on. Each is taken once, as it reaches its
// window. True when the event is consumed.
bool handle(const AppCommands &commands, const AppWindows &windows, QWindow *window, QKeyEvent *event);

// The middle button over the main or full-screen window opens full screen on the current photo or leaves it.
bool handleMiddleClick(const AppCommands &commands, const AppWindows &windows, QWindow *window, QMouseEvent *event);

} // namespace quorl::KeyRouter
