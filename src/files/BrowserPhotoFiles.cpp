// The browser's actions on the files of photos: the Trash, the file manager and the desktop picture.
#include "model/Browser.h"
#include "files/FilePrompts.h"
#include "files/Wallpaper.h"
#include "metadata/RatingStore.h"
#include "platform/Dispatch.h"
#include "platform/FileManager.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QFileInfo>

namespace quorl
{

namespace
{

constexpr double kToastSeconds = 0.9;
constexpr double kListToastSeconds = 1.6;

// XMP files are the sidecars: trashFiles lets one stay behind without counting a failure or
// stopping the group.
bool isSidecar(const QString &path)
{
    return lowerExtension(path) == QLatin1String("xmp");
}

// Gives the lowercased file name without its last extension, so "IMG_1.CR2" and "img_1.jpg" both
// give "img_1". A name whose only dot leads, such as ".cache", is kept whole.
QString baseName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot <= 0 ? name : name.left(dot)).toLower();
}

QString photoCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" photo") : QStringLiteral(" photos"));
}

// Moves the files in order; appends a pair for every file that reached the Trash. Returns whether the
// photo's own files all went (a sidecar that stays is no failure). stopAtFailure ends at the first photo
// file that stays.
bool trashFiles(const QStringList &files, QList<Trash::Item> &record, bool stopAtFailure)
{
    bool allMoved = true;
    for (const QString &file : files) {
        if (const std::optional<Trash::Item> item = Browser::trash(file)) {
            record.append(*item);
            continue;
        }
        // A sidecar that stays is skipped before allMoved is cleared, so it neither fails the
        // photo nor stops the loop.
        if (isSidecar(file))
            continue;
        allMoved = false;
        if (stopAtFailure)
            break;
    }
    return allMoved;
}

} // namespace

// Gives the photo's own files, plus its sidecar when the sidecar exists and no other photo in
// m_allPhotos shares the photo's base name case-insensitively. When such a neighbour exists, the
// sidecar is left on disk.
QStringList Browser::filesIncludingSidecar(const QString &photo) const
{
    QStringList result = files(photo);
    const QString sidecar = RatingStore::sidecarPath(photo);
    if (!FileOps::entryExists(sidecar))
        return result;
    const QString base = baseName(photo);
    for (const QString &other : m_allPhotos) {
        if (other != photo && baseName(other) == base)
            return result;
    }
    result.append(sidecar);
    return result;
}

void Browser::trashRejects()
{
    QStringList rejects;
    // All loaded photos are scanned, not only m_photos, the ones shown.
    for (const QString &photo : std::as_const(m_allPhotos)) {
        if (m_flags.value(photo) == Flag::reject)
            rejects.append(photo);
    }
    if (rejects.isEmpty())
        return;
    if (!filePrompts().confirm({QStringLiteral("Move ") + QString::number(rejects.size())
                + (rejects.size() == 1 ? QStringLiteral(" rejected photo") : QStringLiteral(" rejected photos"))
                + QStringLiteral(" to the Trash?"),
            QStringLiteral("You can restore them from the Trash with Restore."),
            QStringLiteral("Move to Trash")}))
        return;
    QList<Trash::Item> record;
    bool failed = false;
    for (const QString &photo : std::as_const(rejects)) {
        // failed comes last in the expression so that trashFiles still runs for every reject after
        // an earlier failure. Each reject also keeps going past its own failures, and its images
        // are forgotten either way.
        failed = !trashFiles(filesIncludingSidecar(photo), record, false) || failed;
        forgetImages(photo);
    }
    if (failed)
        Sound::beep();
    if (!record.isEmpty())
        registerTrashUndo(record, QStringLiteral("Move Rejects to Trash"));
    reload();
}

void Browser::moveToTrash(const QString &given)
{
    if (given.isEmpty()) {
        const QStringList targets = actionTargets();
        if (targets.size() >= 2) {
            moveToTrash(targets);
            return;
        }
    }
    const QString photo = given.isEmpty() ? current() : given;
    if (photo.isEmpty())
        return;
    QList<Trash::Item> record;
    // stopAtFailure is true here: the first photo file that stays ends the group, and the files
    // after it are not tried.
    const bool moved = trashFiles(filesIncludingSidecar(photo), record, true);
    // Files of the group that went before a failure can still be brought back: they get their step too.
    if (!record.isEmpty())
        registerTrashUndo(record, QStringLiteral("Move to Trash"));
    if (!moved) {
        Sound::beep();
        // After a partial move, reload makes the lists match what is left on disk.
        reload();
        return;
    }
    forgetImages(photo);

    // On success the lists are edited in memory instead of reloaded: the photo leaves every list
    // and map, and the selection keeps its index, clamped to the new end.
    QStringList all = m_allPhotos;
    all.removeAll(photo);
    QHash<QString, Flag> flags = m_flags;
    flags.remove(photo);
    QHash<QString, int> ratings = m_ratings;
    ratings.remove(photo);
    QHash<QString, QStringList> companions = m_companions;
    companions.remove(photo);
    QStringList shown = m_photos;
    qsizetype index = shown.indexOf(photo);
    if (index < 0)
        index = m_selection;
    if (index >= 0 && index < shown.size())
        shown.removeAt(index);
    setAllPhotos(all);
    setFlags(flags);
    setRatings(ratings);
    setCompanions(companions);
    setPhotos(shown);
    // Example: with five shown photos, trashing index 4 leaves four and selects min(4, 3) = 3;
    // trashing index 1 selects 1, which is now the photo that followed.
    setSelection(shown.isEmpty() ? 0 : int(qMin(index, shown.size() - 1)));
    resetZoom();
    prefetchAround();
}

void Browser::moveToTrash(const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    if (photos.size() == 1) {
        moveToTrash(photos.first());
        return;
    }
    // Each photo is tried on its own without stopping the list. failed counts photos, not files,
    // and all moved files share one undo step.
    QList<Trash::Item> record;
    int failed = 0;
    for (const QString &photo : photos) {
        if (!trashFiles(filesIncludingSidecar(photo), record, false))
            ++failed;
        forgetImages(photo);
    }
    if (failed > 0)
        Sound::beep();
    if (!record.isEmpty())
        registerTrashUndo(record, QStringLiteral("Move to Trash"));
    // The old selection index is read before reload, re-applied clamped to the reloaded list, and
    // then also becomes the selection anchor.
    const int remembered = m_selection;
    setPicked({});
    reload();
    setSelection(m_photos.isEmpty() ? 0 : qMin(remembered, int(m_photos.size()) - 1));
    resetZoom();
    prefetchAround();
    setSelectionAnchor(m_selection);
    // The report counts the photos that went: one whose own file stayed is no "moved" photo.
    QString text = QStringLiteral("Moved ") + photoCount(photos.size() - failed) + QStringLiteral(" to the Trash");
    if (failed > 0)
        text += QStringLiteral(" · ") + QString::number(failed) + QStringLiteral(" couldn’t be moved");
    showToast(text, kListToastSeconds);
}

void Browser::showInFinder(const QString &photo)
{
    showInFinder(photo.isEmpty() ? actionTargets() : QStringList{photo});
}

// Each photo is revealed together with its companion files; with nothing to show, the file manager
// is not called.
void Browser::showInFinder(const QStringList &photos)
{
    QStringList items;
    for (const QString &photo : photos) {
        items.append(photo);
        items += m_companions.value(photo);
    }
    if (!items.isEmpty())
        FileManager::showItems(items);
}

void Browser::setAsDesktopPicture(const QString &given)
{
    const QString photo = given.isEmpty() ? current() : given;
    if (photo.isEmpty())
        return;
    // The copy may be a full decode and re-encode, and the desktop's setting is another program: neither
    // belongs on the UI thread.
    const std::weak_ptr<bool> alive = m_alive;
    Dispatch::utility().async([this, alive, photo] {
        const bool set = Wallpaper::set(photo).has_value();
        Dispatch::toMain([this, alive, set] {
            if (alive.expired())
                return;
            if (set) {
                showToast(QStringLiteral("Desktop picture set"), kToastSeconds);
            } else {
                Sound::beep();
                showToast(QStringLiteral("Couldn’t set desktop picture"), kToastSeconds);
            }
        });
    });
}

} // namespace quorl
