#pragma once

// Renaming photos and folders, new folders and folders moved to the Trash, as the sidebar, the folder
// tiles, the photo menu and the commands call them. Each operation prompts, reports and registers its undo
// step itself. Main thread only.

#include "model/UndoStep.h"
#include "platform/Trash.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

class Browser;
class Shell;
class FolderLoader;
class FolderTree;
class PhotoImages;

class FolderActions : public QObject
{
    Q_OBJECT
public:
    FolderActions(Browser &browser,
        FolderLoader &loader,
        PhotoImages &images,
        Shell &shell,
        FolderTree &tree,
        QObject *parent = nullptr);

    // ---- Names and renaming ----

    // Asks for a name with the window's prompt. None when cancelled, empty after trimming, unchanged where
    // that is refused, or refused (with a beep and a toast) for a "/" or ":" or a leading dot.
    std::optional<QString> askName(
        const QString &title, const QString &current, const QString &info, const QString &button, bool allowUnchanged);
    // Gives every pair its new name, or none: a taken name is refused before anything moves, and a failed
    // move puts back the ones already made. Never replaces another file. Reports its refusals itself.
    bool renameFiles(const QList<FilePair> &pairs);
    // Renames the photo (none: the current photo) with its RAW+JPEG companions and its sidecar.
    void renamePhoto(const QString &photo = QString());
    // Asks for a new name and renames the folder, moving the favourites, its node and the open folder along.
    void renameFolder(const QString &folder);
    // The bookkeeping after a folder got a new path: favourites, the folder tree and the open folder follow
    // it. report shows "Renamed to …"; an undo or redo leaves its own toast on screen instead.
    void folderMoved(const QString &from, const QString &to, bool report = true);

    // ---- New folders and trashing folders ----

    // Asks for a name and makes a new folder inside `in` (none: the open folder; with neither it beeps).
    void createFolder(const std::optional<QString> &in);
    // Makes one folder (its parent must exist); reports a failure itself.
    bool makeFolder(const QString &folder);
    // The parent's subfolders changed: its sidebar node reloads and opens, and the open folder reloads when
    // it is that parent.
    void folderListChanged(const QString &parent);
    // The root, the home folder and every sidebar location can never be trashed from here.
    static bool isProtectedFolder(const QString &folder);
    // Asks for confirmation and moves the folder (none: the open folder) to the Trash; the file-system
    // root, the home folder and every sidebar location are refused.
    void trashFolder(const std::optional<QString> &folder);
    // Asks for confirmation naming up to eight of them and moves the folders to the Trash (protected
    // folders stay and are counted), then clears the folder-tile selection.
    void trashFolders(const QStringList &folders);
    // Moves the folder to the Trash now and keeps favourites, the tree and the open folder in step; wasOpen
    // says the open folder was it or inside it. None when the Trash refused it (reported here).
    std::optional<Trash::Item> trashFolderNow(const QString &folder, bool wasOpen);

private:
    // The open folder is the folder or lies inside it.
    bool countsAsOpen(const QString &folder) const;
    void restoreFavorites(const QStringList &favorites);

    Browser &m_browser;
    FolderLoader &m_loader;
    PhotoImages &m_images;
    Shell &m_shell;
    FolderTree &m_tree;
};

} // namespace quorl
