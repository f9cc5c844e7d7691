// The browser's undo history and the steps of culling, rotation, copy, move and trash. Every action holds
// the browser weakly and does nothing once it is gone.
#include "model/Browser.h"
#include "model/Toasts.h"
#include "files/LosslessRotate.h"
#include "metadata/RatingStore.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace quorl
{

namespace
{

// The label of a single item, or the label with the item count for any other number.
QString stepName(const QString &label, qsizetype count)
{
    if (count == 1)
        return label;
    return label + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" Photos");
}

QString fileCount(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

// A sidecar that cannot come back is not worth a report: the photo it describes is what the user misses.
bool counts(const QString &path)
{
    return lowerExtension(path) != QLatin1String("xmp");
}

QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Sends each pair's file over again, source to destination or (backwards) destination to source. A file
// already at the target is left alone, whether the user put a new one there or it arrived before; returns
// how many files that count could not be sent.
int sendEach(const QList<FilePair> &pairs, bool backwards, bool (*send)(const QString &, const QString &, QString *))
{
    int failed = 0;
    for (const FilePair &pair : pairs) {
        const QString &from = backwards ? pair.destination : pair.source;
        const QString &to = backwards ? pair.source : pair.destination;
        if (FileOps::entryExists(to))
            continue;
        if (!send(from, to, nullptr) && counts(pair.source))
            ++failed;
    }
    return failed;
}

// A trashed item and, when the last undo put it back, which file that was: only that very file goes to
// the Trash again on redo, never another file that took the name meanwhile.
struct TrashedItem {
    Trash::Item item;
    std::optional<FileOps::FileIdentity> restoredAs;
};

} // namespace

// ---- History ----

void Browser::registerStep(const UndoStep &step)
{
    QList<UndoStep> steps = m_undoSteps;
    steps.append(step);
    while (steps.size() > kUndoLimit)
        steps.removeFirst();
    setUndoSteps(steps);
    setRedoSteps({});
}

void Browser::undo()
{
    if (m_undoSteps.isEmpty()) {
        Sound::beep();
        return;
    }
    if (m_undoSteps.last().isTransfer && m_isTransferring) {
        Sound::beep();
        return;
    }
    QList<UndoStep> steps = m_undoSteps;
    const UndoStep step = steps.takeLast();
    setUndoSteps(steps);
    const quint64 toastsBefore = toasts().serial();
    if (step.undo)
        step.undo();
    QList<UndoStep> redo = m_redoSteps;
    redo.append(step);
    setRedoSteps(redo);
    // An action that reported a failure keeps its report on screen.
    if (toasts().serial() == toastsBefore)
        showToast(QStringLiteral("Undo ") + step.name, kUndoToastSeconds);
}

void Browser::redo()
{
    if (m_redoSteps.isEmpty()) {
        Sound::beep();
        return;
    }
    if (m_redoSteps.last().isTransfer && m_isTransferring) {
        Sound::beep();
        return;
    }
    QList<UndoStep> steps = m_redoSteps;
    const UndoStep step = steps.takeLast();
    setRedoSteps(steps);
    const quint64 toastsBefore = toasts().serial();
    if (step.redo)
        step.redo();
    // No limit here: every redoable step was taken from the undo history, so it cannot grow past it.
    QList<UndoStep> undo = m_undoSteps;
    undo.append(step);
    setUndoSteps(undo);
    if (toasts().serial() == toastsBefore)
        showToast(QStringLiteral("Redo ") + step.name, kUndoToastSeconds);
}

QString Browser::undoTitle() const
{
    return m_undoSteps.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + m_undoSteps.last().name;
}

QString Browser::redoTitle() const
{
    return m_redoSteps.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + m_redoSteps.last().name;
}

bool Browser::forwardToTextUndo(bool redo) const
{
    return m_textUndoForwarder ? m_textUndoForwarder(redo) : false;
}

// ---- Step factories ----

void Browser::registerFlagUndo(const QList<PhotoFlag> &before, Flag after)
{
    QList<PhotoFlag> recorded = before;
    for (PhotoFlag &entry : recorded) {
        if (entry.files.isEmpty())
            entry.files = files(entry.photo);
    }
    QList<PhotoFlag> repeated = recorded;
    for (PhotoFlag &entry : repeated)
        entry.flag = after;
    const QPointer<Browser> self(this);
    registerStep({
        stepName(flagLabel(after), recorded.size()),
        [self, recorded] {
            if (self)
                self->applyFlags(recorded);
        },
        [self, repeated] {
            if (self)
                self->applyFlags(repeated);
        },
    });
}

void Browser::registerRatingUndo(const QList<PhotoRating> &before, int after)
{
    QList<PhotoRating> repeated = before;
    for (PhotoRating &entry : repeated) {
        entry.rating = after;
        entry.edit.reset();
    }
    const QPointer<Browser> self(this);
    registerStep({
        stepName(after == 0 ? QStringLiteral("Clear Rating") : QStringLiteral("Rating"), before.size()),
        [self, before] {
            if (self)
                self->applyRatings(before);
        },
        [self, repeated] {
            if (self)
                self->applyRatings(repeated);
        },
    });
}

void Browser::registerRotateUndo(const QStringList &photos, bool clockwise)
{
    if (photos.isEmpty())
        return;
    const QPointer<Browser> self(this);
    registerStep({
        stepName(clockwise ? QStringLiteral("Rotate Right") : QStringLiteral("Rotate Left"), photos.size()),
        [self, photos, clockwise] {
            if (self)
                self->turn(photos, !clockwise);
        },
        [self, photos, clockwise] {
            if (self)
                self->turn(photos, clockwise);
        },
    });
}

void Browser::registerTransferUndo(const QList<FilePair> &pairs, bool move)
{
    if (pairs.isEmpty())
        return;
    const QPointer<Browser> self(this);
    auto report = [self](int failed, const QString &what) {
        if (failed == 0 || !self)
            return;
        Sound::beep();
        self->showToast(fileCount(failed) + what, kReportToastSeconds);
    };
    // Moving back across filesystems and copying again move bytes: they run on a worker, as a transfer
    // does, so the window never freezes; meanwhile no other transfer starts (nor this step twice). Undoing
    // a copy only moves the copies to the Trash, a rename, and stays here.
    using FileWork = std::function<int(const QList<FilePair> &)>;
    auto inBackground = [self, pairs](FileWork work, std::function<void(int failed)> done) {
        return [self, pairs, work, done] {
            if (!self)
                return;
            self->setIsTransferring(true);
            Dispatch::userInitiated().async([self, pairs, work, done] {
                const int failed = work(pairs);
                Dispatch::toMain([self, done, failed] {
                    if (self)
                        self->setIsTransferring(false);
                    done(failed);
                });
            });
        };
    };
    std::function<void()> undo;
    std::function<void()> redo;
    if (move) {
        undo = inBackground(
            [](const QList<FilePair> &pairs) {
                return sendEach(pairs, true, FileTransfer::moveFile);
            },
            [self, pairs, report](int failed) {
                if (self)
                    self->reloadSelecting(pairs.first().source);
                report(failed, QStringLiteral(" couldn’t be moved back"));
            });
        redo = inBackground(
            [](const QList<FilePair> &pairs) {
                return sendEach(pairs, false, FileTransfer::moveFile);
            },
            [self, report](int failed) {
                if (self)
                    self->reload();
                report(failed, QStringLiteral(" couldn’t be moved again"));
            });
    } else {
        undo = [self, pairs, report] {
            int failed = 0;
            for (const FilePair &pair : pairs) {
                // A copy that is gone already needs no undoing.
                if (FileOps::entryExists(pair.destination) && !trash(pair.destination) && counts(pair.destination))
                    ++failed;
            }
            if (self)
                self->reload();
            report(failed, QStringLiteral(" couldn’t be moved to the Trash"));
        };
        redo = inBackground(
            [](const QList<FilePair> &pairs) {
                return sendEach(pairs, false, FileTransfer::copyFile);
            },
            [self, report](int failed) {
                if (self)
                    self->reload();
                report(failed, QStringLiteral(" couldn’t be copied again"));
            });
    }
    registerStep({move ? QStringLiteral("Move") : QStringLiteral("Copy"), undo, redo, true});
}

void Browser::registerTrashUndo(const QList<Trash::Item> &items, const QString &name)
{
    QList<TrashedItem> trashed;
    for (const Trash::Item &item : items)
        trashed.append({item, std::nullopt});
    const auto box = makeUndoBox(trashed);
    const QPointer<Browser> self(this);
    auto undo = [self, box] {
        int failed = 0;
        for (TrashedItem &entry : box->value) {
            entry.restoredAs.reset();
            if (FileOps::entryExists(entry.item.originalPath))
                continue;
            // Putting it back also removes its .trashinfo, so the Trash does not list a ghost.
            if (Trash::restore(entry.item))
                entry.restoredAs = FileOps::identity(entry.item.originalPath);
            else if (counts(entry.item.originalPath))
                ++failed;
        }
        if (!self)
            return;
        self->reloadSelecting(box->value.isEmpty() ? QString() : box->value.first().item.originalPath);
        if (failed > 0) {
            Sound::beep();
            self->showToast(fileCount(failed) + QStringLiteral(" couldn’t come back — was the Trash emptied?"),
                kReportToastSeconds);
        }
    };
    auto redo = [self, box] {
        QList<TrashedItem> kept;
        for (const TrashedItem &entry : std::as_const(box->value)) {
            if (!entry.restoredAs) {
                // Still in the Trash (the undo could not bring it back): nothing to move again.
                if (FileOps::entryExists(entry.item.trashedPath))
                    kept.append(entry);
                continue;
            }
            if (FileOps::identity(entry.item.originalPath) != entry.restoredAs)
                continue; // replaced or gone since the undo: not the file this step put back
            if (const std::optional<Trash::Item> item = trash(entry.item.originalPath))
                kept.append({*item, std::nullopt});
        }
        box->value = kept;
        if (self)
            self->reload();
    };
    registerStep({name, undo, redo});
}

// ---- Actions ----

void Browser::applyFlags(const QList<PhotoFlag> &flags)
{
    const bool failed = storeFlags(flags).failed;
    applyFilter(flags.size() == 1 ? flags.first().photo : current());
    if (failed) {
        Sound::beep();
        showToast(QStringLiteral("Couldn’t save flag"), kToastSeconds);
    }
}

void Browser::applyRatings(const QList<PhotoRating> &ratings)
{
    const bool failed = storeRatings(ratings).failed > 0;
    applyFilter(ratings.size() == 1 ? ratings.first().photo : current());
    if (failed) {
        Sound::beep();
        showToast(QStringLiteral("Couldn’t save rating"), kToastSeconds);
    }
}

void Browser::turn(const QStringList &photos, bool clockwise, std::function<void(const QStringList &)> done)
{
    // Rewriting a photo reads and writes all its bytes and syncs them: not on the UI thread.
    const std::weak_ptr<bool> alive = m_alive;
    LosslessRotate::queue().async([this, alive, photos, clockwise, done = std::move(done)] {
        QStringList turned;
        for (const QString &photo : photos) {
            if (LosslessRotate::rotate(photo, clockwise))
                turned.append(photo);
        }
        Dispatch::toMain([this, alive, turned, done] {
            if (alive.expired())
                return;
            QHash<QString, int> revisions = m_revisions;
            for (const QString &photo : turned) {
                forgetImages(photo);
                revisions[photo] = revisions.value(photo, 0) + 1; // every view reloads it
            }
            setRevisions(revisions);
            resetZoom();
            if (done)
                done(turned);
        });
    });
}

void Browser::reloadSelecting(const QString &photo)
{
    if (m_folder.isEmpty())
        return;
    const bool inFolder = !photo.isEmpty() && standardized(QFileInfo(photo).absolutePath()) == standardized(m_folder);
    load(m_folder, inFolder ? photo : current());
}

std::optional<Trash::Item> Browser::trash(const QString &path, QString *error)
{
    return Trash::moveToTrash(path, error);
}

} // namespace quorl
