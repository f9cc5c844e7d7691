#pragma once

// The browser's folder operations and the cloud state of the open folder, as the sidebar, the folder tiles
// and the menus call them. Each operation prompts, reports and registers its undo step itself.

#include "files/CloudFiles.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

class Browser;

// Asks for a name and makes a new folder inside `in` (none: the open folder; with neither it beeps).
void createFolder(Browser &browser, const std::optional<QString> &in);

// Asks for a new name and renames the folder, moving the favourites, its node and the open folder along.
void renameFolder(Browser &browser, const QString &folder);

// Asks for confirmation and moves the folder (none: the open folder) to the Trash; the file-system root,
// the home folder and every sidebar location are refused.
void trashFolder(Browser &browser, const std::optional<QString> &folder);

// Asks for confirmation naming up to eight of them and moves the folders to the Trash (protected folders
// stay and are counted), then clears the folder-tile selection.
void trashFolders(Browser &browser, const QStringList &folders);

// The cloud state of the open folder judged from its loaded photos: none without an open folder, outside
// cloud storage or without photos (files/BrowserCloud.cpp).
std::optional<FolderCloudState> currentFolderCloudState(const Browser &browser);

} // namespace quorl
