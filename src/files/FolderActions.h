#pragma once

// Renaming photos and folders, new folders and folders moved to the Trash, as the sidebar, the folder
// tiles, the photo menu and the commands call them. Each operation prompts, reports and registers its undo
// step itself. Main thread only.

#include "browserstate/UndoStep.h"
#include "platform/Trash.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorl
{

class Browser;
class Shell;
class Lanes;
class Sound;
class FolderLoader;
class FolderTree;
class PhotoImages;
class VolumeMonitor;

class FolderActions : public QObject
{
    Q_OBJECT
public:
    FolderActions(Browser &browser,
        const Lanes &lanes,
        FolderLoader &loader,
        PhotoImages &images,
        Shell &shell,
        FolderTree &tree,
        Sound &sound,
        const VolumeMonitor &volumes,
        QObject *parent = nullptr);

    // ---- Names and renaming ----

    // Asks for a name with the window's prompt. None when cancelled, empty after trimming, unchanged where
    // that is refused, or refused (with a beep and a toast) for a "/" or ":" or a leading dot.
    std::optional<QString> askName(
        const QString &title, const QString &current, const QString &info, const QString &button, bool allowUnchanged);
    // Gives every pair its new name, or none: a taken name is refused before anything moves, and a failed
    // move puts back the ones already made. Never replaces another file; a sidecar that is not there is left
    // out. Runs on the file queue after the writes asked before; reports its refusals itself, then tells done
    // here, with whether the files were renamed (not when this service went meanwhile).
    template <typename Result> using Done = std::function<void(FolderActions &self, Result)>;
    void renameFiles(const QList<FilePair> &pairs, Done<bool> done);
    // The names of files whose names are not valid text, as the filesystem has them, by the path they decode
    // to (U+FFFD where the bytes were no text): a rename finds such a file by its folder's listing, and its undo
    // gives the name back byte for byte.
    using NativeNames = QHash<QString, QByteArray>;
    // Renames the photo (none: the current photo) with its RAW+JPEG companions and its sidecar. The step, and
    // its undo and redo, take their place in the history when asked for, as the files move on the file queue.
    void renamePhoto(const QString &photo = QString());
    // Asks for a new name and renames the folder, moving the favourites, its node and the open folder along;
    // on the file queue as renamePhoto().
    void renameFolder(const QString &folder);
    // The bookkeeping after a folder got a new path: favourites, the folder tree and the open folder follow
    // it. report shows "Renamed to …"; an undo or redo leaves its own toast on screen instead.
    void folderMoved(const QString &from, const QString &to, bool report = true);

    // ---- New folders and trashing folders ----

    // Asks for a name and makes a new folder inside `in` (none: the open folder; with neither it beeps). The
    // folder is made on the file queue, and so are its undo (to the Trash) and redo; the step takes its
    // place in the history when the name is given.
    void createFolder(const std::optional<QString> &in);
    // The parent's subfolders changed: its sidebar node reloads and opens, and the open folder reloads when
    // it is that parent.
    void folderListChanged(const QString &parent);
    // The root, the home folder and every sidebar location can never be trashed from here.
    bool isProtectedFolder(const QString &folder) const;
    // Asks for confirmation and moves the folder (none: the open folder) to the Trash; the file-system
    // root, the home folder and every sidebar location are refused. The question comes once the folder's
    // items are counted on the file queue; the move runs there too; its undo step takes its place in the
    // history when the move is asked, and its undo and redo move the folder there too. The question names
    // undoKey, the key text of the command that undoes it ("Ctrl+Z"), which the command table gives.
    void trashFolder(const std::optional<QString> &folder, const QString &undoKey);
    // Asks for confirmation naming up to eight of them and moves the folders to the Trash (protected
    // folders stay and are counted), then clears the folder-tile selection. As trashFolder().
    void trashFolders(const QStringList &folders, const QString &undoKey);

private:
    // renameFiles() with the names known of files whose names are no text; done also gets those it found.
    void renameFiles(const QList<FilePair> &pairs,
        const NativeNames &names,
        std::function<void(FolderActions &, bool, const NativeNames &)> done);
    // Makes one folder (its parent must exist) on the file queue, then hands done 0 or the errno here.
    void makeFolderInBackground(const QString &folder, Done<int> done);
    void reportFolderNotMade(int error);
    UndoStep newFolderStep(const QString &folder, const QString &parent);
    void askToTrashFolder(const QString &folder, const QString &name, int items, const QString &undoKey);
    // Moves the folders (each with whether the open folder was it or inside it) to the Trash on the file
    // queue; then, here, keeps favourites, the tree and the open folder in step for each that went, reports
    // a refusal, and hands done what went.
    void trashInBackground(const QList<QPair<QString, bool>> &folders, Done<const QList<Trash::Item> &> done);
    void folderTrashed(const QString &folder, bool wasOpen);
    UndoStep folderTrashStep(
        const Trash::Item &item, const QStringList &favorites, bool wasOpen, const QString &openFolder);
    UndoStep foldersTrashStep(const QList<Trash::Item> &items, const QStringList &favorites, const QString &openFolder);

    // The open folder is the folder or lies inside it.
    bool countsAsOpen(const QString &folder) const;
    void restoreFavorites(const QStringList &favorites);

    Browser &m_browser;
    const Lanes &m_lanes;
    FolderLoader &m_loader;
    PhotoImages &m_images;
    Shell &m_shell;
    FolderTree &m_tree;
    Sound &m_sound;
    const VolumeMonitor &m_volumes;
};

} // namespace quorl
