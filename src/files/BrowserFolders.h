#pragma once

// The browser's renaming and folder operations, as the sidebar, the folder tiles, the photo menu and the
// commands call them, and the cloud state of the open folder. Each operation prompts, reports and registers
// its undo step itself. Main thread only.

#include "model/UndoStep.h"
#include "platform/CloudFiles.h"
#include "platform/Trash.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

class Browser;

// ---- Names and renaming (files/BrowserRename.cpp) ----

// Asks for a name with the window's prompt. None when cancelled, empty after trimming, unchanged where
// that is refused, or refused (with a beep and a toast) for a "/" or ":" or a leading dot.
std::optional<QString> askName(Browser &browser,
    const QString &title,
    const QString &current,
    const QString &info,
    const QString &button,
    bool allowUnchanged);

// Gives every pair its new name, or none: a taken name is refused before anything moves, and a failed move
// puts back the ones already made. Never replaces another file. Reports its refusals itself.
bool renameFiles(Browser &browser, const QList<FilePair> &pairs);

// Renames the photo (none: the current photo) with its RAW+JPEG companions and its sidecar.
void renamePhoto(Browser &browser, const QString &photo = QString());

// Asks for a new name and renames the folder, moving the favourites, its node and the open folder along.
void renameFolder(Browser &browser, const QString &folder);

// The bookkeeping after a folder got a new path: favourites, the folder tree and the open folder follow it.
// report shows "Renamed to …"; an undo or redo leaves its own toast on screen instead.
void folderMoved(Browser &browser, const QString &from, const QString &to, bool report = true);

// ---- New folders and trashing folders (files/BrowserFolders.cpp) ----

// Asks for a name and makes a new folder inside `in` (none: the open folder; with neither it beeps).
void createFolder(Browser &browser, const std::optional<QString> &in);

// Makes one folder (its parent must exist); reports a failure itself.
bool makeFolder(Browser &browser, const QString &folder);

// The parent's subfolders changed: its sidebar node reloads and opens, and the open folder reloads when it
// is that parent.
void folderListChanged(Browser &browser, const QString &parent);

// The root, the home folder and every sidebar location can never be trashed from here.
bool isProtectedFolder(const QString &folder);

// Asks for confirmation and moves the folder (none: the open folder) to the Trash; the file-system root,
// the home folder and every sidebar location are refused.
void trashFolder(Browser &browser, const std::optional<QString> &folder);

// Asks for confirmation naming up to eight of them and moves the folders to the Trash (protected folders
// stay and are counted), then clears the folder-tile selection.
void trashFolders(Browser &browser, const QStringList &folders);

// Moves the folder to the Trash now and keeps favourites, the tree and the open folder in step; wasOpen
// says the open folder was it or inside it. None when the Trash refused it (reported here).
std::optional<Trash::Item> trashFolderNow(Browser &browser, const QString &folder, bool wasOpen);

// The cloud state of the open folder judged from its loaded photos: none without an open folder, outside
// cloud storage or without photos.
std::optional<FolderCloudState> currentFolderCloudState(const Browser &browser);

} // namespace quorl
