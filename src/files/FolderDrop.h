#pragma once

#include <QDropEvent>
#include <QList>
#include <QString>
#include <QUrl>

namespace quorl::FolderDrop
{

// Files dragged onto a folder in the sidebar or the grid. The operation such a drop would do (copy or
// move, chosen by the modifier keys and the volumes), or Qt::IgnoreAction when the folder does not take
// these files (a missing folder, files from that same folder).
Qt::DropAction proposedAction(const QString &target, const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers);

// Copies or moves the dropped files into the folder (a drag of photos from the grid is widened to all the
// photos it acts on).
void perform(const QString &target, const QList<QUrl> &urls, Qt::DropAction action);

// A view's drop onto the folder: accepts the event with the proposed action and performs it, or ignores the
// event when the folder does not take these files.
void drop(QDropEvent *event, const QString &target);

} // namespace quorl::FolderDrop
