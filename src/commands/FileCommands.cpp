/*
 * Declares the file commands: creating, renaming and trashing folders and photos, setting the
 * desktop picture, showing items in the file manager, moving photos in and out of cloud storage,
 * and trashing rejects. Each entry pairs a description (titles, key equivalents, shown and enabled
 * tests read from the CommandState) with an action on FileServices. Commands for what the user
 * selected in the grid read that selection from the browser when they run, while the context-menu
 * rows act on the state's target. Every folder trash passes the undo key's text along.
 */
#include "commands/FileCommands.h"

#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "files/CloudWatch.h"
#include "files/FolderActions.h"
#include "files/PhotoFileActions.h"
#include "platform/Counts.h"

namespace quorl::CommandTable
{

namespace
{

using Commands = Declarations<FileServices>;

// The key the questions before a folder goes to the Trash name for taking it back.
QString undoKey()
{
    // Looked up on each trash rather than once, so the text follows whatever key hintKey finds for
    // undo at that moment.
    return keyText(CommandSet::hintKey(Id::undo));
}

void addFolders(Commands &list)
{
    list.append({.command = {.id = Id::newFolder,
                     .title = titled("New Folder…"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
                     .enabled = hasFolder},
        .perform = [](const FileServices &h, const S &, int) {
            // No parent folder is given here; the folder menu's newFolderInside passes its row's
            // folder instead.
            h.folderActions.createFolder(std::nullopt);
        }});
    list.append(
        {.command = {.id = Id::moveFolderToTrash, .title = titled("Move Folder to Trash…"), .enabled = hasFolder},
            .perform = [](const FileServices &h, const S &, int) {
                h.folderActions.trashFolder(std::nullopt, undoKey());
            }});
    // The Edit menu offers the folder pair while tiles are selected in the grid and the photo pair otherwise;
    // both are there, one of them hidden, so that Delete and Ctrl+Shift+R keep one owner each.
    list.append({.command = {.id = Id::trashSelectedFolders,
                     .title =
                         [](const S &s, int) {
                             // One tile gives Move Folder to Trash…; three give Move 3 Folders to
                             // Trash…, with the number formatted by Counts::number.
                             return s.folderTileCount == 1
                                 ? fixed("Move Folder to Trash…")
                                 : QStringLiteral("Move %1 Folders to Trash…").arg(Counts::number(s.folderTileCount));
                         },
                     .shortcut = QKeySequence(Qt::Key_Delete),
                     .shown =
                         [](const S &s) {
                             // Shown and enabled both follow folderContext(), so the command is
                             // live exactly while the folder pair owns Delete.
                             return s.folderContext();
                         },
                     .enabled =
                         [](const S &s) {
                             return s.folderContext();
                         }},
        .perform = [](const FileServices &h, const S &, int) {
            // The folders come from the grid's selection at the time the command runs, not from
            // the state's tile count.
            h.folderActions.trashFolders(h.browser.folderTiles().selectedFolders(), undoKey());
        }});
    list.append({.command = {.id = Id::renameSelectedFolder,
                     .title = titled("Rename Folder…"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                     .shown =
                         [](const S &s) {
                             return s.folderContext();
                         },
                     .enabled =
                         [](const S &s) {
                             // Renaming needs exactly one tile; with two selected, the row stays
                             // visible but is disabled.
                             return s.folderContext() && s.folderTileCount == 1;
                         }},
        .perform = [](const FileServices &h, const S &, int) {
            // The selection is read again and must still hold one folder, since it may have
            // changed after the state was taken; otherwise nothing happens.
            if (const QStringList folders = h.browser.folderTiles().selectedFolders(); folders.size() == 1)
                h.folderActions.renameFolder(folders.first());
        }});
    list.append({.command = {.id = Id::moveToTrash,
                     .title =
                         [](const S &s, int) {
                             return fixed("Move") + countSuffix(s) + fixed(" to Trash");
                         },
                     .shortcut = QKeySequence(Qt::Key_Delete),
                     .shown =
                         [](const S &s) {
                             // Hidden only while a folder context holds and no photo is targeted,
                             // which is when Delete belongs to the folder pair.
                             return onPhoto(s) || !s.folderContext();
                         },
                     .enabled =
                         [](const S &s) {
                             // On a photo it is always live; elsewhere it needs no folder context
                             // and a current photo.
                             return onPhoto(s) || (!s.folderContext() && s.hasCurrent);
                         }},
        .perform = [](const FileServices &h, const S &s, int) {
            // Off a photo, the file actions trash with no paths given; on a photo they trash
            // many()'s list when it is non-empty, else the target's single item.
            if (!onPhoto(s))
                h.fileActions.moveToTrash();
            else if (const QStringList list = many(s); !list.isEmpty())
                h.fileActions.moveToTrash(list);
            else
                h.fileActions.moveToTrash(s.target.item);
        }});
    list.append({.command = {.id = Id::renamePhoto,
                     .title = titled("Rename…"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                     .shown =
                         [](const S &s) {
                             // On a photo, the row shows only for one target or none; elsewhere it
                             // shows outside folder context.
                             return onPhoto(s) ? s.target.count() <= 1 : !s.folderContext();
                         },
                     .enabled =
                         [](const S &s) {
                             // Off a photo, more than one picked photo disables it, because the
                             // action renames only the target's single item.
                             return onPhoto(s) || (!s.folderContext() && s.hasCurrent && s.pickedCount <= 1);
                         }},
        .perform = [](const FileServices &h, const S &s, int) {
            h.folderActions.renamePhoto(s.target.item);
        }});
}

void addPhotoFiles(Commands &list)
{
    list.append({.command = {.id = Id::setDesktopPicture,
                     .title = titled("Set as Desktop Picture"),
                     .shown =
                         [](const S &s) {
                             // Several targeted photos hide the row, because the action uses the
                             // target's single item.
                             return !onPhoto(s) || s.target.count() <= 1;
                         },
                     .enabled = hasPhoto},
        .perform = [](const FileServices &h, const S &s, int) {
            h.fileActions.setAsDesktopPicture(s.target.item);
        }});
    list.append({.command = {.id = Id::showInFileManager,
                     .title = titled("Show in File Manager"),
                     .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R),
                     .enabled =
                         [](const S &s) {
                             return onFolder(s) || hasPhoto(s);
                         }},
        .perform = [](const FileServices &h, const S &s, int) {
            // A folder row shows its folder, and a photo shows its targets; otherwise the file
            // actions are called without paths.
            if (onFolder(s))
                h.fileActions.showFolderInFileManager(s.target.item);
            else if (onPhoto(s))
                h.fileActions.showInFileManager(s.target.items);
            else
                h.fileActions.showInFileManager();
        }});
    list.append({.command = {.id = Id::downloadPhotos,
                     .title =
                         [](const S &s, int) {
                             return fixed("Download") + countSuffix(s) + fixed(" to This Computer");
                         },
                     .shown =
                         [](const S &s) {
                             // Offered only on photos in a cloud folder where some target is
                             // cloud-only; freeUpSpace below mirrors this with anyLocal.
                             return onPhoto(s) && s.target.cloudFolder && s.target.anyCloudOnly;
                         },
                     .enabled = onPhoto},
        .perform = [](const FileServices &h, const S &s, int) {
            h.cloud.downloadLocally(s.target.items);
        }});
    list.append({.command = {.id = Id::freeUpSpace,
                     .title =
                         [](const S &s, int) {
                             // One target reads Free Up Space; several targets add countSuffix
                             // after "for".
                             return s.target.count() > 1 ? fixed("Free Up Space for") + countSuffix(s)
                                                         : fixed("Free Up Space");
                         },
                     .shown =
                         [](const S &s) {
                             return onPhoto(s) && s.target.cloudFolder && s.target.anyLocal;
                         },
                     .enabled = onPhoto},
        .perform = [](const FileServices &h, const S &s, int) {
            h.cloud.freeUpSpace(s.target.items);
        }});
    // The cloud status menu acts on the photos of an open folder in cloud storage, all of them or the
    // selected ones; the selected ones are offered only while there are several.
    const auto severalPicked = [](const S &s) {
        // At least two picked photos; with one or none, the cloud status menu keeps only the all
        // rows.
        return s.pickedCount >= 2;
    };
    list.append({.command = {.id = Id::downloadAll,
                     .title = titled("Download All to This Computer"),
                     .enabled =
                         [](const S &s) {
                             // Live while any photo of the folder is still cloud-only.
                             return s.cloudFolder && s.cloudOnlyCount != 0;
                         }},
        .perform = [](const FileServices &h, const S &, int) {
            h.cloud.downloadLocally(h.browser.allPhotos());
        }});
    list.append({.command = {.id = Id::downloadSelected,
                     .title =
                         [](const S &s, int) {
                             return QStringLiteral("Download %1 Selected").arg(Counts::number(s.pickedCount));
                         },
                     .shown = severalPicked,
                     .enabled =
                         [severalPicked](const S &s) {
                             // Shown and enabled both need two picks, and enabled also needs the
                             // open folder to be in the cloud.
                             return s.cloudFolder && severalPicked(s);
                         }},
        .perform = [](const FileServices &h, const S &, int) {
            // Downloads the browser's selection as it stands when the command runs.
            h.cloud.downloadLocally(h.browser.selectedPhotos());
        }});
    list.append({.command = {.id = Id::freeUpSpaceForAll,
                     .title = titled("Free Up Space for All…"),
                     .enabled =
                         [](const S &s) {
                             // Disabled once every photo is cloud-only: with 10 photos and 10
                             // cloud-only, there is nothing to free.
                             return s.cloudFolder && s.cloudOnlyCount != s.allPhotoCount;
                         }},
        .perform = [](const FileServices &h, const S &, int) {
            h.cloud.freeUpSpace(h.browser.allPhotos());
        }});
    list.append({.command = {.id = Id::trashRejects,
                     .title = titled("Move Rejects to Trash…"),
                     .enabled =
                         [](const S &s) {
                             return s.rejectCount > 0;
                         }},
        .perform = [](const FileServices &h, const S &, int) {
            h.fileActions.trashRejects();
        }});
}

// A tile's menu and a sidebar row's share these rows; a location of the sidebar (a fixed title) can be
// neither renamed nor trashed.
void addFolderMenuRows(Commands &list)
{
    // usable needs a folder row whose folder exists, and changeable adds a title that isn't fixed;
    // so a sidebar location can get a new folder inside, but the rename and trash rows stay
    // disabled.
    const auto usable = [](const S &s) {
        return onFolder(s) && s.target.exists;
    };
    const auto changeable = [](const S &s) {
        return onFolder(s) && s.target.exists && !s.target.fixedTitle;
    };
    list.append({.command = {.id = Id::newFolderInside, .title = titled("New Folder Inside…"), .enabled = usable},
        .perform = [](const FileServices &h, const S &s, int) {
            h.folderActions.createFolder(s.target.item);
        }});
    list.append({.command = {.id = Id::renameFolder, .title = titled("Rename…"), .enabled = changeable},
        .perform = [](const FileServices &h, const S &s, int) {
            h.folderActions.renameFolder(s.target.item);
        }});
    // A tile among two or more selected tiles trashes them all; every other row acts on its own folder.
    list.append({.command = {.id = Id::trashFolder,
                     .title =
                         [](const S &s, int) {
                             // One target reads Move to Trash…; three read Move 3 Folders to
                             // Trash….
                             return s.target.count() < 2
                                 ? fixed("Move to Trash…")
                                 : QStringLiteral("Move %1 Folders to Trash…").arg(Counts::number(s.target.count()));
                         },
                     .enabled = changeable},
        .perform = [](const FileServices &h, const S &s, int) {
            // Fewer than two targets trash the single item; otherwise the whole target list goes
            // to trashFolders in one call.
            if (s.target.count() < 2)
                h.folderActions.trashFolder(s.target.item, undoKey());
            else
                h.folderActions.trashFolders(s.target.items, undoKey());
        }});
}

} // namespace

// Module order: the File and Edit folder and photo rows, then the photo file and cloud rows, then
// the folder menu rows.
Declarations<FileServices> fileCommands()
{
    Commands list;
    addFolders(list);
    addPhotoFiles(list);
    addFolderMenuRows(list);
    return list;
}

} // namespace quorl::CommandTable
