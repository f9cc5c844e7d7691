#pragma once

// Files dropped on the main window: a dropped folder (or anything, with no folder open) is opened, other
// photos are copied into the open folder on a worker with one undo step. Files dropped on a folder of the sidebar
// or the grid go there by the one rule of FolderDrop.
//
// What a drop is, and whether its folder answers, is looked at off the UI thread within the disk looks' time limit
// (DiskLook) before the drop acts: dropped files or a folder whose disk does not answer are refused, and Quorl
// says why.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <Qt>

namespace quorl
{

class Browser;
class FolderLoader;
class FolderTree;
class FolderOpener;
class Lanes;
class Sound;
struct FilePair;

class Drops : public QObject
{
    Q_OBJECT
public:
    Drops(Browser &browser,
        const Lanes &lanes,
        FolderLoader &loader,
        FolderOpener &opener,
        FolderTree &folders,
        Sound &sound,
        QObject *parent = nullptr);

    void handleDrop(const QStringList &files);

    // What a drag of these files over folder shows (FolderDrop::proposedAction, from what the folders' last looks
    // found); a folder it needs and no look found yet is looked at, for the next move of the drag.
    Qt::DropAction hoverOnFolder(const QString &folder, const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers);

    // The drop of these files on folder: returns what the hover showed, which the drop does (Qt::IgnoreAction: the
    // folder does not take them), once a look found the folder there and which files are no folders. A folder
    // whose disk does not answer in time takes nothing, and a toast says why.
    Qt::DropAction dropOnFolder(const QString &folder, const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    // A drop on folder that its look found there: these dropped files (no folders) go there, moved or copied.
    void folderDropLooked(const QStringList &files, const QString &folder, bool move);

private:
    // A drop on the window once its look found which files are no folders.
    void handleLooked(const QStringList &files, const QStringList &candidates);
    void finish(const QList<FilePair> &made, const QStringList &failed, const QString &folder);
    // The undo (copy false: the copies go to the Trash) or redo (the copies are made again) of a drop, on the
    // file queue; then the folder reloads, selecting `selecting` when given.
    void changeCopiesInBackground(const QList<FilePair> &made, bool copy, const QString &selecting);

    Browser &m_browser;
    const Lanes &m_lanes;
    FolderLoader &m_loader;
    FolderOpener &m_opener;
    FolderTree &m_folders;
    Sound &m_sound;
};

} // namespace quorl
