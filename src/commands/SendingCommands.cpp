/*
 * Declares the sending commands of the command table: opening photos in an external editor,
 * configuring editors, and copying, moving or exporting photos. Each entry pairs a command's
 * title, shortcut, visibility and enabled rule with a perform function that calls the
 * SendingServices (editors, transfers, shell and browser). Titles and rules read only the state;
 * perform functions read the services as well. Several perform functions fall back to the
 * browser's selection or picks rather than the menu target.
 */
#include "commands/SendingCommands.h"

#include "browserstate/Browser.h"
#include "platform/Counts.h"
#include "send/EditorStore.h"
#include "send/Transfers.h"
#include "shell/Shell.h"

namespace quorl::CommandTable
{

namespace
{

using Commands = Declarations<SendingServices>;

// Ctrl+Alt and the editor's position from 1; none from the tenth on, where the position is no single key.
QKeySequence editorShortcut(int index)
{
    // Index 0 to 8 maps to Ctrl+Alt+1 to Ctrl+Alt+9; any other index gives no shortcut.
    if (index < 0 || index >= 9)
        return {};
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_1 + index));
}

void addEditors(Commands &list)
{
    list.append({.command = {.id = Id::openWithEditor,
                     .title =
                         [](const S &s, int editor) {
                             // QStringList::value gives an empty title for an index outside the
                             // editor names instead of failing.
                             return s.editorNames.value(editor);
                         },
                     .argShortcut = editorShortcut,
                     .enabled = hasPhoto},
        .perform = [](const SendingServices &h, const S &s, int editor) {
            const auto &editors = h.editors.editors();
            // An index outside the store's editors does nothing. On a photo target the target's
            // items are opened; elsewhere the browser's action targets are opened.
            if (editor >= 0 && editor < editors.size())
                h.editors.open(onPhoto(s) ? s.target.items : h.browser.actionTargets(), editors[editor]);
        }});
    list.append({.command = {.id = Id::configureEditors,
                     .title =
                         [](const S &s, int) {
                             // The photo context menu gets the shorter title.
                             return onPhoto(s) ? fixed("Configure Editors…") : fixed("Configure External Editors…");
                         },
                     .enabled = always},
        .perform = [](const SendingServices &h, const S &, int) {
            h.shell.showWindow(Scene::settings, true);
        }});
}

void addTransfers(Commands &list)
{
    // Registers copy and then move, capturing the flag by value so that each entry keeps its own
    // variant.
    for (const bool move : {false, true}) {
        list.append({.command = {.id = move ? Id::moveTo : Id::copyTo,
                         .title =
                             [move](const S &s, int) {
                                 return (move ? fixed("Move") : fixed("Copy")) + countSuffix(s) + fixed(" to…");
                             },
                         .shown = onPhoto,
                         .enabled = onPhoto},
            .perform = [move](const SendingServices &h, const S &s, int) {
                // Shown and enabled only on a photo target, and acts on that target's items.
                h.transfers.transfer(s.target.items, move, QStringLiteral("photo"));
            }});
    }
    for (const bool move : {false, true}) {
        list.append({.command = {.id = move ? Id::moveSelectedTo : Id::copySelectedTo,
                         .title =
                             [move](const S &s, int) {
                                 // Two or more picked photos give a count such as " 3 Selected
                                 // Photos to…"; fewer give the singular title.
                                 const QString selected = s.pickedCount >= 2
                                     ? QStringLiteral(" %1 Selected Photos to…").arg(Counts::number(s.pickedCount))
                                     : QStringLiteral(" Selected Photo to…");
                                 return (move ? fixed("Move") : fixed("Copy")) + selected;
                             },
                         .enabled =
                             [](const S &s) {
                                 // Needs a current photo and no running transfer.
                                 return s.hasCurrent && !s.isTransferring;
                             }},
            .perform = [move](const SendingServices &h, const S &, int) {
                // Acts on the browser's selected photos, not on the menu target.
                h.transfers.transfer(h.browser.selectedPhotos(), move, QStringLiteral("photo"));
            }});
    }
    for (const bool move : {false, true}) {
        // Only copy gets Ctrl+Shift+E. Both variants need at least one pick and no running
        // transfer.
        list.append({.command = {.id = move ? Id::movePicksTo : Id::copyPicksTo,
                         .title = move ? titled("Move Picks to…") : titled("Copy Picks to…"),
                         .shortcut = move ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
                         .enabled =
                             [](const S &s) {
                                 return s.pickCount > 0 && !s.isTransferring;
                             }},
            .perform = [move](const SendingServices &h, const S &, int) {
                h.transfers.transferPicks(move);
            }});
    }
    // The send panel's buttons act on the photos of its scope and the destination it chose (none: a folder
    // panel asks), with the backup locations in parallel. Their titles are the buttons' own.
    const auto sendsNow = [](const S &s) {
        // True only for a send-panel target that has at least one item.
        return s.target.kind == MenuTarget::Kind::sendPanel && s.target.count() > 0;
    };
    for (const bool move : {false, true}) {
        list.append({.command = {.id = move ? Id::sendMove : Id::sendCopy,
                         .title = move ? titled("Move") : titled("Copy"),
                         .enabled =
                             [sendsNow](const S &s) {
                                 // Copy and Move also need the target to exist; Export does not.
                                 return sendsNow(s) && s.target.exists;
                             }},
            .perform = [move](const SendingServices &h, const S &s, int) {
                // Passes the panel's noun and item along with the items, unlike the photo
                // transfers, which use "photo".
                h.transfers.transfer(s.target.items, move, s.target.noun, s.target.item, true);
            }});
    }
    // Enabled by sendsNow alone.
    list.append({.command = {.id = Id::sendExport, .title = titled("Export"), .enabled = sendsNow},
        .perform = [](const SendingServices &h, const S &s, int) {
            h.transfers.export_(s.target.items);
        }});
}

} // namespace

Declarations<SendingServices> sendingCommands()
{
    // The commands are declared in this order: editors first, then transfers.
    Commands list;
    addEditors(list);
    addTransfers(list);
    return list;
}

} // namespace quorl::CommandTable
