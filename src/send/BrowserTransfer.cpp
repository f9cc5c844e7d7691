// Copy and move with parallel backup: the start and the completion on the main thread; the work itself is
// runTransfer() on a worker.
#include "model/Browser.h"
#include "chrome/JobProgress.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/Sound.h"
#include "send/SendStore.h"
#include "send/Transfer.h"
#include "send/TransferState.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace quorl
{

namespace
{

// Seconds each toast stays: the unavailable-destination and same-folder warnings briefly, the
// running toast through a job until the report follows.
constexpr double kUnavailableToastSeconds = 2.4;
constexpr double kSameFolderToastSeconds = 1.6;
constexpr double kRunningToastSeconds = 600;

// Cleaned absolute path without resolving symlinks: "a/./b/" and "a/b" compare equal.
QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString lastComponent(const QString &path)
{
    // cleanPath drops a trailing "/", so ".../Backup/" gives "Backup" rather than an empty name.
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

} // namespace

// Starts a copy or move of the photos, with their companions and sidecars, to destination, which
// is asked for when it is empty. Backups go to the active locations when withBackup is set. The
// work runs on a worker, and the result is reported on the main thread.
void Browser::transfer(
    const QStringList &photos, bool move, const QString &what, const QString &destination, bool withBackup)
{
    if (photos.isEmpty() || m_isTransferring)
        return;
    const int count = int(photos.size());
    const QString verb = move ? QStringLiteral("Move") : QStringLiteral("Copy");
    QString target = destination;
    if (target.isEmpty()) {
        target = transferState().askFolder({QString(),
            move ? QStringLiteral("Move Here") : QStringLiteral("Copy Here"),
            verb + QLatin1Char(' ') + QString::number(count) + QLatin1Char(' ') + counted(count, what)
                + QStringLiteral(" to…"),
            QString()});
        if (target.isEmpty())
            return;
    } else if (!FileOps::isDirectory(target)) {
        Sound::beep();
        showToast(lastComponent(target) + QStringLiteral(" isn’t available — check Settings › Destinations"),
            kUnavailableToastSeconds);
        return;
    }
    // Sending to the folder being shown is refused; with no folder shown there is nothing to
    // compare.
    if (!m_folder.isEmpty() && standardized(target) == standardized(m_folder)) {
        Sound::beep();
        showToast(QStringLiteral("Choose a different folder"), kSameFolderToastSeconds);
        return;
    }

    TransferPlan plan;
    plan.groups = backupGroups(photos);
    plan.destination = standardized(target);
    plan.move = move;
    if (withBackup)
        plan.backups = distinctLocations(transferState().store().activeBackupLocations());
    plan.folderName = m_folder.isEmpty() ? QStringLiteral("Quorl") : lastComponent(m_folder);

    TransferLanes lanes;
    lanes.source = std::make_shared<JobLane>(plan.folderName, tildePath(m_folder), QStringLiteral("folder"));
    lanes.target = std::make_shared<JobLane>(
        lastComponent(plan.destination), tildePath(plan.destination), QStringLiteral("internaldrive"));
    // One lane per location, in plan.backups order.
    for (const SendLocation &location : plan.backups)
        lanes.backups.append(
            std::make_shared<JobLane>(location.title(), tildePath(location.path), QStringLiteral("externaldrive")));
    auto cancel = std::make_shared<ImportCancelFlag>();
    auto *job = new JobProgress(move ? JobProgress::Kind::move : JobProgress::Kind::copy,
        what + QLatin1Char('s'),
        lanes.source,
        lanes.target,
        lanes.backups,
        count,
        cancel,
        &transferState());
    transferState().begin(job);
    showToast((move ? QStringLiteral("Moving ") : QStringLiteral("Copying ")) + QString::number(count)
            + QLatin1Char(' ') + counted(count, what)
            + (plan.backups.isEmpty() ? QStringLiteral("…") : QStringLiteral(" + backup…")),
        kRunningToastSeconds);

    const QPointer<Browser> self(this);
    const QPointer<JobProgress> watched(job);
    Dispatch::userInitiated().async([self, watched, plan, lanes, cancel, what] {
        // Notes arrive on the worker and are passed to the main thread; watched is null once the
        // job view is gone.
        const TransferOutcome outcome = runTransfer(plan, lanes, cancel, [watched](const QString &note) {
            Dispatch::toMain([watched, note] {
                if (watched)
                    watched->setNote(note);
            });
        });
        Dispatch::toMain([self, plan, outcome, what] {
            if (!self)
                return;
            self->transferState().finish();
            // outcome.pairs is what lets the transfer be undone.
            self->registerTransferUndo(outcome.pairs, plan.move);
            // A move took files out of the shown folder, so the folder is listed again.
            if (plan.move)
                self->reload();
            if (outcome.failed > 0 || outcome.backup.failed > 0)
                Sound::beep();
            // The last-backup time is set whenever backup locations were planned, whatever their
            // counts.
            if (!plan.backups.isEmpty())
                self->transferState().store().setLastBackup(QDateTime::currentDateTime());
            self->showToast(transferReport(outcome, plan.move, what, plan.destination, !plan.backups.isEmpty()),
                kReportToastSeconds);
        });
    });
}

void Browser::transferPicks(bool move)
{
    QStringList picks;
    // Picks come in m_allPhotos order; "pick" gives the job the kind "picks".
    for (const QString &photo : m_allPhotos) {
        if (m_flags.value(photo) == Flag::pick)
            picks.append(photo);
    }
    transfer(picks, move, QStringLiteral("pick"));
}

} // namespace quorl
