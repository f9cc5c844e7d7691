#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <Qt>

namespace quorl::FolderDrop
{

// Files dragged onto a folder in the sidebar or the grid. One rule decides both what the hover shows and
// what the drop does: Ctrl copies, else Shift moves, else the first photo the drop acts on moves when it lies
// on the folder's filesystem and is copied otherwise.

// What a drop of these files on target would do, with the modifiers held: Qt::IgnoreAction when the folder
// does not take them (it is gone, no local file is offered, or every photo already lies in it). A drop of
// nothing but folders or other files is offered as a copy, so that it reaches its refusal.
Qt::DropAction proposedAction(const QString &target, const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers);

// Whether both paths lie on one filesystem (so that a move is a rename); false when either cannot be read.
bool sameVolume(const QString &a, const QString &b);

// The photos a drop of these paths on target acts on, widened to the grid drag that carried one of them
// and without those already in target, in order.
QStringList photosToDrop(const QStringList &paths, const QString &target);

// Whether any of the paths is a photo (folders and other files are no photos).
bool hasPhotos(const QStringList &paths);

} // namespace quorl::FolderDrop
