#include "files/FolderDrop.h"

#include <QMimeData>

namespace quorl::FolderDrop
{

// Dropping files onto folders comes with the drag-and-drop file operations; until then no folder takes a
// drop, so nothing is offered that would not happen.
Qt::DropAction proposedAction(const QString &target, const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(target);
    Q_UNUSED(urls);
    Q_UNUSED(modifiers);
    return Qt::IgnoreAction;
}

void perform(const QString &target, const QList<QUrl> &urls, Qt::DropAction action)
{
    Q_UNUSED(target);
    Q_UNUSED(urls);
    Q_UNUSED(action);
}

void drop(QDropEvent *event, const QString &target)
{
    const QMimeData *data = event->mimeData();
    const Qt::DropAction action =
        data && data->hasUrls() ? proposedAction(target, data->urls(), event->modifiers()) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
    perform(target, data->urls(), action);
}

} // namespace quorl::FolderDrop
