/*
 * Prepares an import: it lists camera cards on a background lane, follows mounts and unmounts,
 * sets the import source and scans it on worker lanes. Everything it finds goes into the shared
 * ImportState: the files, the files that cannot be imported, the scanned count and the phase. A
 * scan resets those results, then opens a fan-out on m_scans whose parts merge byte-check answers
 * into m_byteChecks and whose completion stores the listing, replans and sets the phase to ready.
 * Selecting another source or clearing it supersedes m_scans, so a scan still in flight delivers
 * nothing.
 */
#include "import/ImportPlanner.h"

#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "import/ImportWork.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "platform/VolumeMonitor.h"
#include "shell/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace quorl
{

namespace
{

// QDir::cleanPath drops trailing and doubled separators, so a volume reported as "/media/CARD/"
// matches a card whose url is "/media/CARD".
QString standardized(const QString &path)
{
    return QDir::cleanPath(path);
}

} // namespace

ImportPlanner::ImportPlanner(ImportState &state,
    ImportSettings &settings,
    VolumeMonitor &volumes,
    Shell &shell,
    const Lanes &lanes,
    QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
    , m_volumes(volumes)
    , m_shell(shell)
    , m_lanes(lanes)
{
    // Only a ready plan is rebuilt here; while scanning, the scan's completion calls replan itself
    // and so picks up the new settings.
    connect(&m_settings, &ImportSettings::planKeyChanged, this, [this] {
        if (m_state.phase() == ImportState::Phase::ready)
            replan();
    });
}

void ImportPlanner::startWatching()
{
    // Without this guard a second call would connect the signals again and run each mount handler
    // twice.
    if (m_watching)
        return;
    m_watching = true;
    connect(&m_volumes, &VolumeMonitor::mounted, this, &ImportPlanner::volumeMounted);
    connect(&m_volumes, &VolumeMonitor::unmounted, this, &ImportPlanner::volumeUnmounted);
    refreshCards();
}

void ImportPlanner::refreshCards()
{
    // An empty continuation; probeCards skips it because it tests `then` before calling it.
    probeCards({});
}

void ImportPlanner::probeCards(std::function<void(ImportPlanner &)> then)
{
    // The volume list is read on the calling thread; only ImportWork::cards runs on the cards
    // lane, and its result comes back to the planner through the second lambda.
    const QStringList volumes = m_volumes.volumes();
    m_lanes.run(
        Lane::cards,
        this,
        [volumes] {
            return ImportWork::cards(volumes);
        },
        [then = std::move(then)](ImportPlanner &planner, const QList<ImportSource> &cards) {
            planner.m_state.setCards(cards);
            if (then)
                then(planner);
        });
}

void ImportPlanner::volumeMounted(const QString &volume)
{
    // The match runs only after the new card list is in the state, so the just-mounted volume can
    // be found among the cards.
    probeCards([volume](ImportPlanner &planner) {
        for (const ImportSource &card : planner.m_state.cards()) {
            if (standardized(card.url) != standardized(volume))
                continue;
            // During an import a new card is only listed: the run keeps its source and the window.
            if (planner.m_settings.openOnCard() && planner.m_state.phase() != ImportState::Phase::importing) {
                planner.select(card);
                planner.m_shell.showWindow(Scene::import, true);
            }
            // The first matching card ends the search, whether or not it was selected.
            return;
        }
    });
}

void ImportPlanner::volumeUnmounted(const QString &volume)
{
    // The card list is refreshed in every case; the source is cleared only when it lived on the
    // unmounted volume.
    refreshCards();
    // An import in progress and a summary on screen keep their source.
    const std::optional<ImportSource> &source = m_state.source();
    if (source && standardized(source->url) == standardized(volume) && m_state.phase() != ImportState::Phase::importing
        && m_state.phase() != ImportState::Phase::done)
        clearSource();
}

void ImportPlanner::select(const ImportSource &source)
{
    // During an import the running plan keeps its source; a select at that time is ignored.
    if (m_state.phase() == ImportState::Phase::importing)
        return;
    m_state.setSource(source);
    m_state.setSummary(std::nullopt);
    scan();
}

void ImportPlanner::clearSource()
{
    // Superseding first makes any scan parts still on their way fail isCurrent, so they cannot
    // refill the state after it is cleared.
    m_scans.supersede();
    m_state.setSource(std::nullopt);
    m_state.setFiles({});
    m_state.setPlan({});
    m_state.setNotImportable({});
    m_byteChecks.clear();
    checkBytes({});
    m_state.setPhase(ImportState::Phase::idle);
}

void ImportPlanner::importMore()
{
    m_state.setSummary(std::nullopt);
    // Without a source there is nothing to rescan, so the window goes back to idle.
    if (!m_state.source()) {
        m_state.setPhase(ImportState::Phase::idle);
        return;
    }
    select(*m_state.source());
}

void ImportPlanner::chooseFolder()
{
    if (m_state.phase() == ImportState::Phase::importing)
        return;
    const QString folder = m_shell.chooseFolder({QStringLiteral("Import From Folder"),
        QStringLiteral("Choose"),
        QStringLiteral("Choose a folder with photos or videos to import (subfolders included)."),
        {}});
    // The panel is modal: an import may have started from another surface while it was open.
    if (folder.isEmpty() || m_state.phase() == ImportState::Phase::importing)
        return;
    // A trailing slash is removed first, so "/media/photos/Trip/" gives the display name "Trip"
    // rather than an empty one; a folder is never treated as a card.
    const QString path = standardized(folder);
    select({path, QFileInfo(path).fileName(), false});
}

void ImportPlanner::scan()
{
    if (!m_state.source())
        return;
    m_state.setPhase(ImportState::Phase::scanning);
    m_state.setFiles({});
    m_state.setPlan({});
    m_state.setNotImportable({});
    m_byteChecks.clear();
    checkBytes({});
    // The progress count starts at zero for each scan; worker updates raise it, and the completion
    // sets the final number.
    m_state.setScannedCount(0);

    // The progress callbacks outlive this call; the guard lets them skip their update once the
    // planner is gone.
    const QPointer<ImportPlanner> self(this);
    const QString url = m_state.source()->url;
    const bool card = m_state.source()->isCard;
    // The listing and the byte checks made while it lists come back as parts of one fan-out, which another
    // selection (or a cleared source) supersedes.
    auto listed = std::make_shared<Scan>();
    // Parts that carry only byte-check answers merge into m_byteChecks; the listing part also
    // fills `listed`, which the completion moves into the state.
    const FanOut<ImportPlanner, Scan> parts = m_lanes.fanOut<Scan>(
        Lane::importChecks,
        this,
        m_scans,
        [listed](ImportPlanner &planner, Scan part) {
            planner.m_byteChecks.insert(part.answers);
            // A byte-check part has empty lists and leaves the listing alone; an empty source
            // leaves `listed` empty, giving a count of zero.
            if (!part.files.isEmpty() || !part.notImportable.isEmpty()) {
                listed->files = std::move(part.files);
                listed->notImportable = std::move(part.notImportable);
            }
        },
        [listed](ImportPlanner &planner) {
            // The count is read before the move, because the list is empty afterwards.
            const int count = int(listed->files.size());
            planner.m_state.setFiles(std::move(listed->files));
            planner.m_state.setNotImportable(std::move(listed->notImportable));
            planner.m_state.setScannedCount(count);
            // The plan is built, with all byte answers already merged, before the phase turns
            // ready, so a ready state never shows an empty plan.
            planner.replan();
            planner.m_state.setPhase(ImportState::Phase::ready);
        });
    // destinations() is evaluated here on the main thread, and the worker receives a copy.
    m_lanes.run(Lane::importScan, [self, url, card, parts, where = destinations()] {
        // A scan that another selection superseded before this worker started does no work at all.
        if (!parts.isCurrent())
            return;
        const auto progress = [self, parts](int count) {
            // Counts are posted to the main thread and dropped once the planner is destroyed or
            // the scan is superseded.
            Dispatch::toMain([self, parts, count] {
                if (self && parts.isCurrent())
                    self->m_state.setScannedCount(count);
            });
        };
        scanSource(url, card, where, progress, parts);
    });
}

} // namespace quorl
