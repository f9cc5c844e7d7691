#pragma once

// Copy and move with parallel backup, and export: the start and the completion on the main thread, the
// work itself on workers (runTransfer, Export::one), one job at a time, each with its undo step.

#include "browserstate/UndoStep.h"
#include "chrome/Job.h"
#include "platform/Lanes.h"
#include "send/SendTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace quorl
{

class Browser;
class FolderLoader;

class JobProgress;
class Sound;
class TransferState;
struct FilePair;

class Transfers : public QObject
{
    Q_OBJECT
public:
    Transfers(Browser &browser,
        const Lanes &lanes,
        TransferState &state,
        FolderLoader &loader,
        Sound &sound,
        QObject *parent = nullptr);

    TransferState &state() const { return m_state; }

    // Copies or moves the photos with their companions and sidecars into destination (empty: a folder panel
    // asks), with every active backup location in parallel when withBackup; what names the photos in
    // messages ("photo", "pick"). Returns at once; refused while a transfer runs, and refused by the job's
    // worker, with a beep and a toast, when the destination is not a folder: its job is shown only once the
    // destination was found. Its undo step's place is taken now.
    void transfer(const QStringList &photos,
        bool move,
        const QString &what,
        const QString &destination = QString(),
        bool withBackup = false);
    // The open folder's picks, in folder order, to a folder the panel asks for, without backup.
    void transferPicks(bool move);
    // Exports the photos with the export settings. Returns at once; the folder of the settings is looked at on
    // the job's worker, and the panel asks when it is not there (as when none is set).
    void export_(const QStringList &photos);
    // A scope's photos and its label ("Picks · 3").
    QStringList urls(SendScope scope) const;
    QString title(SendScope scope) const;
    // One group per photo, in order: the photo, its companions, then its ".xmp" sidecar when one exists.
    QList<QStringList> backupGroups(const QStringList &photos) const;
    // The same without the sidecars: nothing read from the disk.
    QList<QStringList> companionGroups(const QStringList &photos) const;
    // The folder a copy's or move's backups go into inside each location: the open folder's name, or "Quorl".
    QString backupFolderName() const;
    // The undo step of a copy or move: files moved back (or copies trashed), and sent again on redo.
    void registerTransferUndo(const QList<FilePair> &pairs, bool move);
    // The same step, none for no pairs.
    std::optional<UndoStep> transferStep(const QList<FilePair> &pairs, bool move);

    // How long the worker's look at a destination may take before the destination counts as not there (tests
    // shorten it).
    void setLookLimit(std::chrono::milliseconds limit) { m_lookLimit = limit; }

    // Files dropped on a folder (a tile or a sidebar row): a drop without photos is refused, the grid drag
    // that carried one is forgotten, and the photos outside target are copied or moved without backup.
    void dropOnFolder(const QStringList &paths, const QString &target, bool move);

private:
    // The job shows from now on, with the toast of its running.
    void showJob(JobProgress *job, const QString &running);
    // What a job that looks at its folder first does meanwhile: nothing else starts, and a look that takes a
    // moment says so in a toast. A job refused for a missing or silent folder never showed.
    template <typename Result> void lookFirst(Job::Steps<Result> &steps, const QString &folder, const QString &running);
    // A job that ended before its work: the beep and the toast that say why (refused: the folder's words).
    void refuse(FolderLook look, const QString &refused);
    // The export folder panel; why (when given) opens its message: why the folder of the settings is not used.
    QString askExportFolder(int count, const QString &why = QString()) const;
    // Exports to folder; looked: the worker looks whether it is there first, and the panel asks when not.
    void exportTo(const QStringList &photos, const QString &folder, bool looked);

    Browser &m_browser;
    const Lanes &m_lanes;
    TransferState &m_state;
    FolderLoader &m_loader;
    Sound &m_sound;
    std::chrono::milliseconds m_lookLimit = diskLookLimit();
};

} // namespace quorl
