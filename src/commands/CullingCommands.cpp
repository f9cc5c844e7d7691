/*
 * Declares the culling commands: rating, picking, rejecting, unflagging, rotating, copying the
 * photo and toggling auto-advance. Each entry pairs a command description (id, title function,
 * keys, enabled tests) with an action on CullingServices. Titles and tests read only the
 * CommandState passed in, while actions call the culling, rotation, clipboard or browser service.
 * Most actions branch the same way: off a photo they call the service with no paths, and on a
 * photo they pass the list many() gives, or the target's single item when that list is empty.
 */
#include "commands/CullingCommands.h"

#include "browserstate/Browser.h"
#include "browserstate/ChoiceTitles.h"
#include "browsing/Culling.h"
#include "files/PhotoClipboard.h"
#include "files/Rotation.h"

namespace quorl::CommandTable
{

namespace
{

using Commands = Declarations<CullingServices>;

// One rate command serves all six ratings; the rating travels as the int argument, from a digit
// key's binding or from a menu row's arg.
void addCulling(Commands &list)
{
    // Keys 0 to 5 each bind to rate with their own digit as the argument: Qt::Key_0 + 3 is
    // Qt::Key_3, so pressing 3 runs rate with 3.
    QList<CommandSet::KeyBinding> digits;
    for (int value = 0; value <= 5; ++value)
        digits.append({QKeySequence(Qt::Key_0 + value), Id::rate, value});
    list.append({.command = {.id = Id::rate,
                     .title =
                         [](const S &, int value) {
                             // Argument 0 is titled None and any other value by its stars, so the
                             // rating rows name 0 to 5.
                             return value == 0 ? fixed("None") : ratingStars(value);
                         },
                     .argKeys = digits,
                     .hinted = true,
                     .enabled = hasPhoto,
                     .keyEnabled = photoKeys},
        .perform = [](const CullingServices &h, const S &s, int value) {
            // The argument can come from any binding or row, so values outside 0 to 5 are dropped
            // before they reach the culling service.
            if (value < 0 || value > 5)
                return;
            if (!onPhoto(s))
                h.culling.setRating(value);
            else if (const QStringList list = many(s); !list.isEmpty())
                h.culling.setRating(value, list);
            else
                h.culling.setRating(value, s.target.item);
        }});

    // The three flag commands differ only in these four fields, so one loop declares them all.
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
        // The flag and title are copied into locals captured by value, because the lambdas are
        // stored in the list and run long after the loop variable f is gone; the title points at a
        // string literal.
        const Flag flag = f.flag;
        const char *title = f.title;
        list.append({.command = {.id = f.id,
                         .title =
                             [title](const S &s, int) {
                                 return fixed(title) + countSuffix(s);
                             },
                         .keys = {QKeySequence(f.key)},
                         .hinted = true,
                         .enabled = hasPhoto,
                         .keyEnabled = photoKeys},
            .perform = [flag](const CullingServices &h, const S &s, int) {
                // Unlike rating, flagging on a photo passes the target's items straight through,
                // without many().
                if (onPhoto(s))
                    h.culling.setFlag(flag, s.target.items);
                else
                    h.culling.setFlag(flag);
            }});
    }

    // The two rotations share one declaration: true gives rotateRight on R, and false gives
    // rotateLeft on Shift+R.
    for (const bool clockwise : {true, false}) {
        list.append({.command = {.id = clockwise ? Id::rotateRight : Id::rotateLeft,
                         .title =
                             [clockwise](const S &s, int) {
                                 return (clockwise ? fixed("Rotate Right") : fixed("Rotate Left")) + countSuffix(s);
                             },
                         .keys = {clockwise ? QKeySequence(Qt::Key_R) : QKeySequence(Qt::SHIFT | Qt::Key_R)},
                         .hinted = true,
                         .enabled = hasPhoto,
                         .keyEnabled = photoKeys},
            .perform = [clockwise](const CullingServices &h, const S &s, int) {
                if (!onPhoto(s)) {
                    h.rotation.rotate(clockwise);
                    return;
                }
                const QStringList list = many(s);
                if (list.isEmpty())
                    h.rotation.rotate(clockwise, s.target.item);
                else
                    h.rotation.rotate(clockwise, list);
            }});
    }

    list.append({.command = {.id = Id::copyPhoto,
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
                             // Ctrl+C, a router key, reaches this command only while there is a
                             // current photo and folderKeys() is false; the menu key equivalent is
                             // Ctrl+Shift+C instead.
                             return s.hasCurrent && !s.folderKeys();
                         }},
        .perform = [](const CullingServices &h, const S &s, int) {
            if (!onPhoto(s))
                h.clipboard.copy();
            else if (const QStringList list = many(s); !list.isEmpty())
                h.clipboard.copy(list);
            else
                h.clipboard.copy(s.target.item);
        }});
}

void addAutoAdvance(Commands &list)
{
    list.append({.command = {.id = Id::toggleAutoAdvance,
                     .title = titled("Auto-Advance After Flagging or Rating"),
                     .enabled = always,
                     .checked =
                         [](const S &s, int) {
                             return s.autoAdvance;
                         }},
        .perform = [](const CullingServices &h, const S &, int) {
            // The toggle flips the browser's own value at the moment it runs, while the checkmark
            // reads the state's autoAdvance.
            h.browser.setAutoAdvance(!h.browser.autoAdvance());
        }});
}

} // namespace

// Rating, flags, rotation and copying come before auto-advance; this append order is the module's
// order of declarations.
Declarations<CullingServices> cullingCommands()
{
    Commands list;
    addCulling(list);
    addAutoAdvance(list);
    return list;
}

} // namespace quorl::CommandTable
