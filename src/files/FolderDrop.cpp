#include "files/FolderDrop.h"

#include "model/Browser.h"
#include "files/DroppedFiles.h"
#include "files/QuorlDrag.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>

#include <sys/stat.h>

namespace quorl::FolderDrop
{

namespace
{

constexpr double kRefusalSeconds = 1.6;
constexpr qint64 kDragMemorySeconds = 300;

QStringList photosOf(const QStringList &paths)
{
    QStringList photos;
    for (const QString &path : paths) {
        if (FileOps::isDirectory(path))
            continue;
        if (imageExtensions().contains(QFileInfo(path).suffix().toLower()))
            photos.append(standardizedPath(path));
    }
    return photos;
}

QStringList widened(const QStringList &photos)
{
    if (photos.size() != 1 || !QuorlDrag::urls().contains(photos.first()))
        return photos;
    if (QuorlDrag::started().secsTo(QDateTime::currentDateTimeUtc()) >= kDragMemorySeconds)
        return photos;
    return QuorlDrag::urls();
}

QStringList outside(const QStringList &photos, const QString &target)
{
    const QString folder = standardizedPath(target);
    QStringList kept;
    for (const QString &photo : photos) {
        if (standardizedPath(QFileInfo(photo).absolutePath()) != folder)
            kept.append(photo);
    }
    return kept;
}

bool moves(const QString &first, const QString &target, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier)
        return false;
    if (modifiers & Qt::ShiftModifier)
        return true;
    return sameVolume(first, target);
}

} // namespace

bool sameVolume(const QString &a, const QString &b)
{
    struct stat first {
    };

    struct stat second {
    };

    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev;
}

QStringList photosToDrop(const QStringList &paths, const QString &target)
{
    return outside(widened(photosOf(paths)), target);
}

Qt::DropAction proposedAction(const QString &target, const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers)
{
    if (!FileOps::isDirectory(target))
        return Qt::IgnoreAction;
    const QStringList paths = DroppedFiles::localPaths(urls);
    if (paths.isEmpty())
        return Qt::IgnoreAction;
    if (photosOf(paths).isEmpty())
        return Qt::CopyAction;
    const QStringList photos = photosToDrop(paths, target);
    if (photos.isEmpty())
        return Qt::IgnoreAction; // photos cannot go to the folder they come from
    return moves(photos.first(), target, modifiers) ? Qt::MoveAction : Qt::CopyAction;
}

void dropPhotos(Browser &browser, const QStringList &paths, const QString &target, bool move)
{
    if (photosOf(paths).isEmpty()) {
        Sound::beep();
        browser.showToast(QStringLiteral("Only photos can be dropped on a folder"), kRefusalSeconds);
        return;
    }
    const QStringList photos = photosToDrop(paths, target);
    QuorlDrag::clear();
    if (photos.isEmpty())
        return;
    browser.transfer(photos, move, QStringLiteral("photo"), standardizedPath(target), false);
}

void perform(const QString &target, const QList<QUrl> &urls, Qt::DropAction action)
{
    dropPhotos(Browser::shared(), DroppedFiles::localPaths(urls), target, action == Qt::MoveAction);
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
