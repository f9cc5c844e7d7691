#pragma once

#include "platform/DiskLook.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <Qt>

namespace quorl
{

class FolderNode;
class FolderTree;

namespace FolderDrop
{

// Files dragged onto a folder in the sidebar or the grid. One rule decides both what the hover shows and
// what the drop does: Ctrl copies, else Shift moves, else the first photo the drop acts on moves when its folder
// lies on the target's filesystem and is copied otherwise.
//
// The hover answers while the drag moves, so it reads what the folder nodes' last looks found and never the disk:
// a path is taken for a photo by its name, and a filesystem is known once a look found the folder on it (a folder
// not looked at yet counts as another one, so its drop copies). The drop's own look, off the UI thread, leaves the
// folders out and finds whether the target answers (look()).

// What a drop of these paths on target would do, with the modifiers held: Qt::IgnoreAction when the folder does
// not take them (its last look found nothing there, no local file is offered, or every photo already lies in it).
// A drop of nothing but folders or other files is offered as a copy, so that it reaches its refusal; so is a drop
// on a folder whose disk did not answer its last look, so that the drop looks again and says why it cannot go.
Qt::DropAction proposedAction(
    FolderTree &tree, const QString &target, const QStringList &paths, Qt::KeyboardModifiers modifiers);

// The folders whose filesystem the hover of a drop of these paths on target needs and no look has found yet (the
// target's and the first photo's), for a look to find it before the drag moves on.
QList<FolderNode *> unseenFolders(FolderTree &tree, const QString &target, const QStringList &paths);

// The photos a drop of these paths on target acts on, by their names, widened to the grid drag that carried one
// of them and without those already in target, in order.
QStringList photosToDrop(const QStringList &paths, const QString &target);

// Whether any of the paths is a photo by its name.
bool hasPhotos(const QStringList &paths);

// What a drop's look found, on the look's own thread: what the target is, and which paths are no folders.
struct Looked {
    PathLook target = PathLook::missing;
    QStringList files;
};

Looked look(const QString &target, const QStringList &paths);

// The paths that are no folders (a link to a folder is one), on the calling thread: a look's own.
QStringList filesAmong(const QStringList &paths);

} // namespace FolderDrop

} // namespace quorl
