/*
 * Finds camera cards among the mounted volumes and keeps the selected source and its background
 * scan for the import window. Card probes run on a one-at-a-time queue and post their list to the
 * main thread. Scans run on a user-initiated worker and carry m_scanToken, so a later select() or
 * clearSource() makes an older scan's result drop itself. A mount probes again and may select the
 * new card and open the window; an unmount clears a vanished source unless an import runs or a
 * summary is shown.
 */
#include "import/ImportModel.h"

#include "import/ImportSettings.h"
#include "platform/Dispatch.h"
#include "platform/VolumeEject.h"
#include "platform/VolumeMonitor.h"
#include "shell/Shell.h"
#include "shell/WindowOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace quorl
{

namespace
{

// Card probes run one after the other, so their results arrive in the order the volumes changed.
WorkQueue &cardQueue()
{
    // Created once and never deleted, so it outlives every model whose probes it runs.
    static auto *s = new WorkQueue(QStringLiteral("quorl.import.cards"), 1);
    return *s;
}

// cleanPath drops trailing and doubled separators, so "/media/card/" and "/media/card" compare
// equal wherever volumes and sources are matched.
QString standardized(const QString &path)
{
    return QDir::cleanPath(path);
}

} // namespace

ImportModel::ImportModel(ImportSettings &settings,
    VolumeMonitor &volumes,
    Activity &activity,
    FolderTree &folders,
    Shell &shell,
    QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_volumes(volumes)
    , m_activity(activity)
    , m_folders(folders)
    , m_shell(shell)
    , m_ejector(&VolumeEject::eject)
{
    // Only a ready plan is rebuilt: a scan replans when it ends anyway, and an import or a summary
    // keeps the plan it had.
    connect(&m_settings, &ImportSettings::planKeyChanged, this, [this] {
        if (m_phase == Phase::ready)
            replan();
    });
}

bool ImportModel::isCard(const QString &volume)
{
    // The first marker that exists as a folder decides; a plain file named DCIM does not make a
    // card.
    for (const char *marker : {"DCIM", "PRIVATE/M4ROOT", "AVCHD", "PRIVATE/AVCHD"}) {
        if (QFileInfo(volume + QLatin1Char('/') + QLatin1String(marker)).isDir())
            return true;
    }
    return false;
}

void ImportModel::startWatching()
{
    // Without this guard a second call would connect the volume signals twice and handle every
    // mount twice.
    if (m_watching)
        return;
    m_watching = true;
    connect(&m_volumes, &VolumeMonitor::mounted, this, &ImportModel::volumeMounted);
    connect(&m_volumes, &VolumeMonitor::unmounted, this, &ImportModel::volumeUnmounted);
    refreshCards();
}

void ImportModel::refreshCards()
{
    probeCards({});
}

void ImportModel::probeCards(std::function<void()> then)
{
    // The volume list is read on the main thread and copied into the task; the QPointer lets a
    // result arriving after the model is gone do nothing.
    const QStringList volumes = m_volumes.volumes();
    const QPointer<ImportModel> self(this);
    cardQueue().async([self, volumes, then = std::move(then)] {
        QList<ImportSource> cards;
        for (const QString &volume : volumes) {
            // The start-up volume is never a card, whatever folders it holds.
            if (standardized(volume) != QLatin1String("/") && isCard(volume))
                cards.append({volume, QFileInfo(standardized(volume)).fileName(), true});
        }
        // then runs only after m_cards holds the new list, so volumeMounted's callback searches
        // the fresh cards.
        Dispatch::toMain([self, cards = std::move(cards), then] {
            if (!self)
                return;
            if (cards != self->m_cards) {
                self->m_cards = cards;
                Q_EMIT self->cardsChanged();
            }
            if (then)
                then();
        });
    });
}

void ImportModel::volumeMounted(const QString &volume)
{
    const QPointer<ImportModel> self(this);
    // A mounted volume that turns out not to be a card finds no match in the loop and changes
    // nothing.
    probeCards([self, volume] {
        if (!self)
            return;
        for (const ImportSource &card : std::as_const(self->m_cards)) {
            if (standardized(card.url) != standardized(volume))
                continue;
            // During an import a new card is only listed: the run keeps its source and the window.
            if (self->m_settings.openOnCard() && self->m_phase != Phase::importing) {
                self->select(card);
                WindowOpener::show(QStringLiteral("import"), true);
            }
            return;
        }
    });
}

void ImportModel::volumeUnmounted(const QString &volume)
{
    // The probe is asynchronous, so m_cards may still list the unmounted card until its result
    // arrives.
    refreshCards();
    // An import in progress and a summary on screen keep their source.
    if (m_source && standardized(m_source->url) == standardized(volume) && m_phase != Phase::importing
        && m_phase != Phase::done)
        clearSource();
}

void ImportModel::select(const ImportSource &source)
{
    if (m_phase == Phase::importing)
        return;
    // Choosing the source already selected skips sourceChanged but still clears the summary and
    // scans again.
    if (m_source != source) {
        m_source = source;
        Q_EMIT sourceChanged();
    }
    setSummary(std::nullopt);
    scan();
}

void ImportModel::clearSource()
{
    // A fresh token makes a running scan fail its token check, so its files never land after the
    // source was dropped.
    m_scanToken = QUuid::createUuid();
    m_source.reset();
    Q_EMIT sourceChanged();
    setFiles({});
    setPlan({});
    m_byteChecks.clear();
    checkBytes({});
    setPhase(Phase::idle);
}

void ImportModel::importMore()
{
    setSummary(std::nullopt);
    if (!m_source) {
        setPhase(Phase::idle);
        return;
    }
    select(*m_source);
}

void ImportModel::chooseFolder()
{
    if (m_phase == Phase::importing)
        return;
    // chooseFolder gives an empty string when the user cancels the panel.
    const QString folder = m_shell.chooseFolder({QStringLiteral("Import From Folder"),
        QStringLiteral("Choose"),
        QStringLiteral("Choose a folder with photos or videos to import (subfolders included)."),
        {}});
    // The panel is modal: an import may have started from another surface while it was open.
    if (folder.isEmpty() || m_phase == Phase::importing)
        return;
    const QString path = standardized(folder);
    select({path, QFileInfo(path).fileName(), false});
}

void ImportModel::scan()
{
    if (!m_source)
        return;
    // Each scan gets its own token; progress and the final result are applied only while it is
    // still the current one.
    const QUuid token = QUuid::createUuid();
    m_scanToken = token;
    setPhase(Phase::scanning);
    setFiles({});
    setPlan({});
    m_byteChecks.clear();
    checkBytes({});
    setScannedCount(0);

    const QPointer<ImportModel> self(this);
    const QString url = m_source->url;
    const bool card = m_source->isCard;
    Dispatch::userInitiated().async([self, url, card, token] {
        // Progress counts are posted to the main thread and dropped once a newer scan or a cleared
        // source replaced this token.
        const auto progress = [self, token](int count) {
            Dispatch::toMain([self, token, count] {
                if (self && self->m_scanToken == token)
                    self->setScannedCount(count);
            });
        };
        QList<MediaFile> files = ImportScan::collect(url, card, progress);
        Dispatch::toMain([self, token, files = std::move(files)]() mutable {
            // A scan superseded by another selection (or a cleared source) finds another token.
            if (!self || self->m_scanToken != token)
                return;
            // The count is taken before files is moved into m_files.
            const int count = int(files.size());
            self->setFiles(std::move(files));
            self->setScannedCount(count);
            // The plan is built before the phase turns ready, so anything reacting to phaseChanged
            // already sees a complete plan.
            self->replan();
            self->setPhase(Phase::ready);
        });
    });
}

void ImportModel::setSummary(std::optional<ImportSummary> summary)
{
    // Only clearing an already empty summary is skipped; any summary given, even an equal one,
    // emits summaryChanged.
    if (!summary && !m_summary)
        return;
    m_summary = std::move(summary);
    Q_EMIT summaryChanged();
}

void ImportModel::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void ImportModel::setFiles(QList<MediaFile> files)
{
    if (files == m_files)
        return;
    m_files = std::move(files);
    Q_EMIT filesChanged();
}

void ImportModel::setScannedCount(int count)
{
    if (count == m_scannedCount)
        return;
    m_scannedCount = count;
    Q_EMIT scannedCountChanged();
}

} // namespace quorl
