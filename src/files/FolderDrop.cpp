/*
 * Decides, from paths dragged onto a folder, what the hover offers and which photos the drop acts
 * on. photosOf picks photos by name, widened swaps a lone photo for the whole grid drag that
 * carried it, and outside drops those already in the target. photosToDrop chains these three, and
 * proposedAction and unseenFolders both build on it so the hover and the drop agree. The hover
 * side reads only the folder nodes' last looks and devices, while look() reads the disk on the
 * drop's own thread.
 */
#include "files/FolderDrop.h"

#include "files/DroppedFiles.h"
#include "files/QuorlDrag.h"
#include "library/FolderTree.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"

#include <QFileInfo>

namespace quorl::FolderDrop
{

namespace
{

// How long a grid drag is remembered: a lone photo from a drag started 300 seconds or more ago is
// not widened to it.
constexpr qint64 kDragMemorySeconds = 300;

QStringList photosOf(const QStringList &paths)
{
    QStringList photos;
    for (const QString &path : paths) {
        if (hasImageExtension(path))
            photos.append(standardizedPath(path));
    }
    return photos;
}

QStringList widened(const QStringList &photos)
{
    // Widening needs exactly one photo that is among the drag's URLs; e.g. one dropped photo out
    // of three dragged from the grid becomes all three.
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
        // Both sides are standardized, so two spellings of the same folder still match and the
        // photo is left out.
        if (standardizedPath(QFileInfo(photo).absolutePath()) != folder)
            kept.append(photo);
    }
    return kept;
}

FolderNode *folderOf(FolderTree &tree, const QString &photo)
{
    return tree.node(QFileInfo(photo).absolutePath());
}

bool moves(FolderTree &tree, const QString &first, const QString &target, Qt::KeyboardModifiers modifiers)
{
    // Ctrl is checked first, so it wins when Shift is held too.
    if (modifiers & Qt::ControlModifier)
        return false;
    if (modifiers & Qt::ShiftModifier)
        return true;
    const std::optional<quint64> &from = folderOf(tree, first)->device();
    const std::optional<quint64> &to = tree.node(target)->device();
    // An unknown device on either side, such as a folder not looked at yet, gives false, so the
    // drop copies.
    return from && to && *from == *to;
}

} // namespace

QStringList photosToDrop(const QStringList &paths, const QString &target)
{
    return outside(widened(photosOf(paths)), target);
}

Qt::DropAction proposedAction(
    FolderTree &tree, const QString &target, const QStringList &paths, Qt::KeyboardModifiers modifiers)
{
    const PathLook found = tree.node(target)->look();
    if (found == PathLook::missing || found == PathLook::file)
        return Qt::IgnoreAction;
    if (paths.isEmpty())
        return Qt::IgnoreAction;
    if (photosOf(paths).isEmpty())
        return Qt::CopyAction;
    const QStringList photos = photosToDrop(paths, target);
    if (photos.isEmpty())
        return Qt::IgnoreAction; // photos cannot go to the folder they come from
    // The first remaining photo decides the action for the whole drop.
    return moves(tree, photos.first(), target, modifiers) ? Qt::MoveAction : Qt::CopyAction;
}

QList<FolderNode *> unseenFolders(FolderTree &tree, const QString &target, const QStringList &paths)
{
    // The target comes first, and the first photo's folder is added only when a photo is dropped;
    // the loop below skips repeats, so at most two nodes come back.
    QList<FolderNode *> nodes{tree.node(target)};
    if (const QStringList photos = photosToDrop(paths, target); !photos.isEmpty())
        nodes.append(folderOf(tree, photos.first()));
    QList<FolderNode *> unseen;
    for (FolderNode *node : std::as_const(nodes)) {
        // Never looked at: a look that found nothing, or no answer, is not asked again while a drag moves.
        if (node->look() == PathLook::folder && !node->device() && !unseen.contains(node))
            unseen.append(node);
    }
    return unseen;
}

bool hasPhotos(const QStringList &paths)
{
    return !photosOf(paths).isEmpty();
}

QStringList filesAmong(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (!FileOps::isDirectory(path))
            files.append(path);
    }
    return files;
}

Looked look(const QString &target, const QStringList &paths)
{
    Looked looked;
    looked.target = DiskLook::findNow(target).look;
    // Files are listed only when the target turned out to be a folder; otherwise files stays
    // empty.
    if (looked.target == PathLook::folder)
        looked.files = filesAmong(paths);
    return looked;
}

} // namespace quorl::FolderDrop
