#include "files/FolderDrop.h"

#include "files/DroppedFiles.h"
#include "files/QuorlDrag.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace quorl::FolderDrop
{

namespace
{

constexpr qint64 kDragMemorySeconds = 300;

QStringList photosOf(const QStringList &paths)
{
    QStringList photos;
    for (const QString &path : paths) {
        if (FileOps::isDirectory(path))
            continue;
        if (hasImageExtension(path))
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

bool hasPhotos(const QStringList &paths)
{
    return !photosOf(paths).isEmpty();
}

} // namespace quorl::FolderDrop
