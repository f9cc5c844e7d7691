#include "files/PhotoFileActions.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browserstate/ZoomState.h"
#include "browsing/FolderLoader.h"
#include "files/Wallpaper.h"
#include "metadata/RatingStore.h"
#include "platform/Counts.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/SharedNames.h"
#include "platform/Sound.h"
#include "shell/Desktop.h"
#include "shell/OpenLink.h"
#include "shell/Shell.h"
#include "viewer/PhotoImages.h"

namespace quorl
{

// A trashed item and, when the last undo put it back, which file that was: only that very file goes to
// the Trash again on redo, never another file that took the name meanwhile.
struct PhotoFileActions::TrashedItem {
    Trash::Item item;
    std::optional<FileOps::FileIdentity> restoredAs;
};

// Each file the step moved, and the files of the photos it never moved: an undo asked before their moves ran took
// the step back, so they stayed where they were, and only a redo sends them.
struct PhotoFileActions::Trashed {
    QList<TrashedItem> items;
    QList<QStringList> left;
};

namespace
{

constexpr double kListToastSeconds = 1.6;

bool isSidecar(const QString &path)
{
    return PhotoName(path).isSidecar();
}

QString photoCount(qsizetype count)
{
    return Counts::of(count, u"photo", u"photos");
}

// Moves the files in order; appends a pair for every file that reached the Trash. Returns whether the
// photo's own files all went (a sidecar that stays is no failure). stopAtFailure ends at the first photo
// file that stays, and names in stayed the first of the photo's files still in the folder from there on.
bool trashFiles(Trash::Mover &mover,
    const QStringList &files,
    QList<PhotoFileActions::TrashedItem> &record,
    bool stopAtFailure,
    QString *stayed = nullptr)
{
    bool allMoved = true;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files[i];
        // Whether the photo has a sidecar is known only now: a rating asked before the move may have made it.
        if (isSidecar(file) && !FileOps::entryExists(file))
            continue;
        if (const std::optional<Trash::Item> item = mover.move(file)) {
            record.append({*item, std::nullopt});
            continue;
        }
        if (isSidecar(file))
            continue;
        allMoved = false;
        if (stopAtFailure) {
            for (qsizetype left = i; stayed && left < files.size(); ++left) {
                if (!isSidecar(files[left]) && FileOps::entryExists(files[left])) {
                    *stayed = files[left];
                    break;
                }
            }
            break;
        }
    }
    return allMoved;
}

QString fileCount(int count)
{
    return Counts::of(count, u"file", u"files");
}

// A sidecar that cannot come back is not worth a report: the photo it describes is what the user misses.
bool counts(const QString &path)
{
    return !PhotoName(path).isSidecar();
}

// The photo's files and, unless another photo of the folder shares its shot, the sidecar it will have
// when the move runs.
QStringList filesToTrash(const QString &photo, const QHash<QString, QStringList> &companions, const SharedShots &shared)
{
    QStringList result = QStringList{photo} + companions.value(photo);
    if (!shared.shared(photo))
        result.append(RatingStore::sidecarPath(photo));
    return result;
}

// The files of the photos that go, in the folder's order, from the folder's tables as they were when the
// move was asked for. The pass over the folder runs on the lane, not while the window waits.
QList<QStringList> filesOfPhotos(
    const QStringList &photos, const QStringList &folder, const QHash<QString, QStringList> &companions)
{
    const SharedShots shared(folder, photos);
    QList<QStringList> files;
    files.reserve(photos.size());
    if (photos.size() == 1) {
        files.append(filesToTrash(photos.first(), companions, shared));
        return files;
    }
    // The photos were taken from the folder's list: the same strings, found by where their text lies without
    // hashing a hundred thousand paths. One that is a copy of its own goes last.
    QHash<const QChar *, qsizetype> left;
    left.reserve(photos.size());
    for (qsizetype i = 0; i < photos.size(); ++i)
        left.insert(photos[i].constData(), i);
    QList<bool> placed(photos.size(), false);
    for (const QString &photo : folder) {
        const auto found = left.constFind(photo.constData());
        if (found == left.cend() || placed[*found] || photos[*found] != photo)
            continue;
        placed[*found] = true;
        files.append(filesToTrash(photo, companions, shared));
    }
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (!placed[i])
            files.append(filesToTrash(photos[i], companions, shared));
    }
    return files;
}

} // namespace

PhotoFileActions::PhotoFileActions(Browser &browser,
    const Lanes &lanes,
    FolderLoader &loader,
    PhotoImages &images,
    Shell &shell,
    std::shared_ptr<Desktop> desktop,
    Sound &sound,
    QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_loader(loader)
    , m_images(images)
    , m_shell(shell)
    , m_desktop(std::move(desktop))
    , m_sound(sound)
{
}

QStringList PhotoFileActions::filesIncludingSidecar(const QString &photo) const
{
    QStringList result = filesToTrash(photo, m_browser.companions(), SharedShots(m_browser.allPhotos()));
    if (result.size() > m_browser.files(photo).size() && !FileOps::entryExists(result.last()))
        result.removeLast();
    return result;
}

void PhotoFileActions::trashRejects()
{
    // The flagged photos are fewer than the folder's; the move puts them in the folder's order on its lane.
    // Every reject asked for, also one still being shown.
    QStringList rejects;
    const QHash<QString, Flag> flags = m_browser.tables().askedFlags();
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        if (it.value() == Flag::reject)
            rejects.append(it.key());
    }
    if (rejects.isEmpty())
        return;
    if (!m_shell.confirm({QStringLiteral("Move ") + Counts::of(rejects.size(), u"rejected photo", u"rejected photos")
                + QStringLiteral(" to the Trash?"),
            QStringLiteral("You can restore them from the Trash with Restore."),
            QStringLiteral("Move to Trash")}))
        return;
    trashInBackground(rejects, QStringLiteral("Move Rejects to Trash"), false);
}

void PhotoFileActions::moveToTrash(const QString &given)
{
    if (given.isEmpty()) {
        const QStringList targets = m_browser.actionTargets();
        if (targets.size() >= 2) {
            moveToTrash(targets);
            return;
        }
    }
    const QString photo = given.isEmpty() ? m_browser.current() : given;
    if (photo.isEmpty())
        return;
    m_browser.undoHistory().afterUndos(this, [this, photo] {
        trashOne(photo);
    });
}

void PhotoFileActions::trashOne(const QString &photo)
{
    // Even one photo's move may be a copy to another disk's Trash: it runs on the file queue, and the window
    // takes the photo out now. A move that fails brings the photo back with a reload.
    const UndoTicket place = m_browser.undoHistory().expect();
    const QStringList folder = m_browser.allPhotos();
    const QHash<QString, QStringList> companionsBefore = m_browser.companions();
    m_images.forget(photo);

    QStringList all = m_browser.allPhotos();
    all.removeAll(photo);
    QHash<QString, QStringList> companions = m_browser.companions();
    companions.remove(photo);
    QStringList shown = m_browser.photos();
    qsizetype index = shown.indexOf(photo);
    if (index < 0)
        index = m_browser.selection();
    if (index >= 0 && index < shown.size())
        shown.removeAt(index);
    m_browser.setAllPhotos(all);
    m_browser.tables().remove({photo});
    m_browser.setCompanions(companions);
    m_browser.setPhotos(shown);
    m_browser.setSelection(shown.isEmpty() ? 0 : int(qMin(index, shown.size() - 1)));
    m_browser.zoomState().reset();
    m_images.prefetchAround();
    moveInBackground({photo},
        folder,
        companionsBefore,
        place,
        QStringLiteral("Move to Trash"),
        OnePhoto{photo, m_browser.current()},
        false);
}

void PhotoFileActions::moveToTrash(const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    if (photos.size() == 1) {
        moveToTrash(photos.first());
        return;
    }
    trashInBackground(photos, QStringLiteral("Move to Trash"), true);
}

void PhotoFileActions::trashInBackground(const QStringList &photos, const QString &stepName, bool report)
{
    m_browser.undoHistory().afterUndos(this, [this, photos, stepName, report] {
        trashMany(photos, stepName, report);
    });
}

void PhotoFileActions::trashMany(const QStringList &photos, const QString &stepName, bool report)
{
    // Thousands of moves (each a rename and a .trashinfo, or a copy to another disk's Trash) run on the file
    // queue, with the pass over the folder that finds their files; the window drops the photos at once, and
    // the step takes its place in the history now.
    const QStringList folder = m_browser.allPhotos();
    const QHash<QString, QStringList> companions = m_browser.companions();
    m_images.forget(photos);
    const UndoTicket place = m_browser.undoHistory().expect();
    dropPhotos(photos);
    moveInBackground(photos, folder, companions, place, stepName, std::nullopt, report);
}

void PhotoFileActions::moveInBackground(const QStringList &photos,
    const QStringList &folder,
    const QHash<QString, QStringList> &companions,
    const UndoTicket &place,
    const QString &stepName,
    std::optional<OnePhoto> one,
    bool report)
{
    struct Moved {
        QList<TrashedItem> record;
        int failed = 0;
        QString stayed; // what is left of a shot that went only in part
        QList<QStringList> left; // the photos not moved: an undo took the step back first
    };

    const bool stopAtFailure = one.has_value();
    // A move takes the files as the writes and turns asked before it left them: a rating pressed just
    // before Delete goes to the Trash with its photo, and never lands beside a photo that is gone.
    m_lanes.run(
        Lane::departures,
        this,
        [photos, folder, companions, stopAtFailure, takenBack = place.takenBack()] {
            Moved moved;
            Trash::Mover mover;
            const QList<QStringList> groups = filesOfPhotos(photos, folder, companions);
            for (qsizetype i = 0; i < groups.size(); ++i) {
                // Undone before these moves ran: the photos not gone yet stay, rather than go and come back.
                if (takenBack->load()) {
                    moved.left = groups.mid(i);
                    break;
                }
                if (!trashFiles(mover, groups[i], moved.record, stopAtFailure, &moved.stayed))
                    ++moved.failed;
            }
            return moved;
        },
        [place, stepName, report, one, asked = photos.size()](PhotoFileActions &self, const Moved &moved) {
            const int failed = moved.failed;
            const bool cut = !moved.left.isEmpty();
            if (failed > 0) {
                self.m_sound.beep();
                // The photos that stayed come back. Auto-advance went on from the one photo that stayed: the
                // user who has not moved since is taken back to what is left of it (the RAW of a pair whose
                // JPEG went).
                if (one && self.m_browser.current() == one->shownAfter)
                    self.m_loader.reloadSelecting(moved.stayed.isEmpty() ? one->photo : moved.stayed);
                else
                    self.m_loader.reload();
            }
            if (report && !cut) {
                // The report counts the photos that went: one whose own file stayed is no "moved" photo. Cut short,
                // the undo that did it is what the user hears.
                QString text = QStringLiteral("Moved ") + photoCount(asked - failed) + QStringLiteral(" to the Trash");
                if (failed > 0)
                    text += QStringLiteral(" · ") + QString::number(failed) + QStringLiteral(" couldn’t be moved");
                self.m_browser.toasts().show(
                    text, kListToastSeconds, failed > 0 ? Toasts::Kind::failure : Toasts::Kind::result);
            }
            // Last: an undo that waited for these moves reports after them. Files of a group that went before a
            // failure can still be brought back: they get their step too.
            place.settle(moved.record.isEmpty() && !cut
                    ? std::nullopt
                    : std::optional<UndoStep>(self.trashStep(moved.record, moved.left, stepName)));
        },
        Writes{Writes::Kind::files, [photos] {
                   return photos;
               }});
}

void PhotoFileActions::dropPhotos(const QStringList &gone)
{
    const auto without = [&gone](const QStringList &list) {
        return SharedNames::without(list, gone);
    };
    QHash<QString, QStringList> companions = m_browser.companions();
    for (const QString &photo : gone)
        companions.remove(photo);
    // The photo in view stays in view when it is not among those that went; otherwise its place does.
    const QString current = m_browser.current();
    const int remembered = m_browser.selection();
    const QStringList shown = without(m_browser.photos());
    // Unfiltered, the shown list is the folder's own: one pass over the folder serves both.
    const QStringList left =
        m_browser.photos().isSharedWith(m_browser.allPhotos()) ? shown : without(m_browser.allPhotos());
    const qsizetype kept = SharedNames::indexOf(gone, current) >= 0 ? -1 : SharedNames::indexOf(shown, current);
    m_browser.setPicked({});
    m_browser.setAllPhotos(left);
    m_browser.tables().remove(gone);
    m_browser.setCompanions(companions);
    m_browser.setPhotos(shown);
    m_browser.setSelection(shown.isEmpty() ? 0 : kept >= 0 ? int(kept) : qMin(remembered, int(shown.size()) - 1));
    m_browser.zoomState().reset();
    m_images.prefetchAround();
    m_browser.setSelectionAnchor(m_browser.selection());
}

void PhotoFileActions::showInFileManager(const QString &photo)
{
    showInFileManager(photo.isEmpty() ? m_browser.actionTargets() : QStringList{photo});
}

void PhotoFileActions::showInFileManager(const QStringList &photos)
{
    QStringList items;
    for (const QString &photo : photos) {
        items.append(photo);
        items += m_browser.companions().value(photo);
    }
    OpenLink::showItems(*m_desktop, m_shell, items, OpenLink::counted(photos.size(), QStringLiteral("photo")), this);
}

void PhotoFileActions::showFolderInFileManager(const QString &folder)
{
    OpenLink::showItems(*m_desktop, m_shell, {folder}, QStringLiteral("the folder"), this);
}

void PhotoFileActions::setAsDesktopPicture(const QString &given)
{
    const QString photo = given.isEmpty() ? m_browser.current() : given;
    if (photo.isEmpty())
        return;
    // The copy may be a full decode and re-encode, and the desktop's setting is another program: neither
    // belongs on the UI thread.
    m_lanes.run(
        Lane::background,
        this,
        [photo, desktop = m_desktop] {
            return Wallpaper::set(*desktop, photo).has_value();
        },
        [](PhotoFileActions &self, bool set) {
            if (set) {
                self.m_browser.toasts().show(QStringLiteral("Desktop picture set"), Toasts::kSeconds);
            } else {
                self.m_sound.beep();
                self.m_browser.toasts().show(
                    QStringLiteral("Couldn’t set desktop picture"), Toasts::kSeconds, Toasts::Kind::failure);
            }
        });
}

void PhotoFileActions::registerTrashUndo(const QList<Trash::Item> &items, const QString &name)
{
    QList<TrashedItem> trashed;
    for (const Trash::Item &item : items)
        trashed.append({item, std::nullopt});
    m_browser.undoHistory().registerStep(trashStep(trashed, {}, name));
}

UndoStep PhotoFileActions::trashStep(
    const QList<TrashedItem> &trashed, const QList<QStringList> &left, const QString &name)
{
    const auto box = makeUndoBox(Trashed{trashed, left});
    // What the files' way back and forth touches, for the quit to name if their disk does not let them end.
    const Writes writes{Writes::Kind::files, [box] {
                            QStringList paths;
                            for (const TrashedItem &entry : std::as_const(box->value.items))
                                paths.append(entry.item.originalPath);
                            for (const QStringList &group : std::as_const(box->value.left))
                                paths.append(group.first());
                            return paths;
                        }};
    // The files move on the file queue, as the move to the Trash did; each action takes its place in the
    // history when it is asked for, so that an undo or redo pressed meanwhile waits for its files.
    auto undo = [box, writes](PhotoFileActions &actions) {
        const UndoTicket place = actions.m_browser.undoHistory().expect();
        actions.m_lanes.run(
            Lane::departures,
            &actions,
            [entries = box->value.items]() mutable {
                int failed = 0;
                for (TrashedItem &entry : entries) {
                    entry.restoredAs.reset();
                    if (FileOps::entryExists(entry.item.originalPath))
                        continue;
                    // Putting it back also removes its .trashinfo, so the Trash does not list a ghost.
                    if (Trash::restore(entry.item))
                        entry.restoredAs = FileOps::identity(entry.item.originalPath);
                    else if (counts(entry.item.originalPath))
                        ++failed;
                }
                return std::make_pair(entries, failed);
            },
            [box, place](PhotoFileActions &self, const std::pair<QList<TrashedItem>, int> &restored) {
                const auto &[entries, failed] = restored;
                box->value.items = entries;
                // The photos that never went show again with the rest.
                const QList<QStringList> &left = box->value.left;
                self.m_loader.reloadSelecting(!entries.isEmpty() ? entries.first().item.originalPath
                        : !left.isEmpty()                        ? left.first().first()
                                                                 : QString());
                if (failed > 0) {
                    self.m_sound.beep();
                    self.m_browser.toasts().show(
                        fileCount(failed) + QStringLiteral(" couldn’t come back — was the Trash emptied?"),
                        Toasts::kReportSeconds,
                        Toasts::Kind::failure);
                }
                place.settle(std::nullopt);
            },
            writes);
    };
    auto redo = [box, writes](PhotoFileActions &actions) {
        const UndoTicket place = actions.m_browser.undoHistory().expect();
        actions.m_lanes.run(
            Lane::departures,
            &actions,
            [entries = box->value.items, left = box->value.left] {
                QList<TrashedItem> kept;
                Trash::Mover mover;
                // The photos first: a sidecar goes with its photo even when a rating since wrote it anew.
                QSet<QString> photosGone;
                const auto sameShot = [](const QString &path) {
                    return withoutLastComponent(path) + QLatin1Char('/') + PhotoName(path).groupKey();
                };
                for (const bool sidecars : {false, true}) {
                    for (const TrashedItem &entry : entries) {
                        const QString &path = entry.item.originalPath;
                        if (isSidecar(path) != sidecars)
                            continue;
                        if (!entry.restoredAs) {
                            // Still in the Trash (the undo could not bring it back): nothing to move again.
                            if (FileOps::entryExists(entry.item.trashedPath))
                                kept.append(entry);
                            continue;
                        }
                        const bool same = FileOps::identity(path) == entry.restoredAs;
                        const bool withItsPhoto =
                            sidecars && photosGone.contains(sameShot(path)) && FileOps::entryExists(path);
                        if (!same && !withItsPhoto)
                            continue; // replaced or gone since the undo: not the file this step put back
                        if (const std::optional<Trash::Item> item = mover.move(path)) {
                            kept.append({*item, std::nullopt});
                            if (!sidecars)
                                photosGone.insert(sameShot(path));
                        }
                    }
                }
                // The photos an early undo kept from going go now, as they would have the first time.
                for (const QStringList &group : left)
                    trashFiles(mover, group, kept, false);
                return kept;
            },
            [box, place](PhotoFileActions &self, const QList<TrashedItem> &kept) {
                box->value = {kept, {}};
                self.m_loader.reload();
                place.settle(std::nullopt);
            },
            writes);
    };
    return UndoStep::owned(name, this, std::move(undo), std::move(redo));
}

} // namespace quorl
