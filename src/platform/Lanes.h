#pragma once

// The work Quorl does off the UI thread, declared in one place: which lanes there are, which of them take the
// disk's writes in the user's order, and which lane's work waits for what another lane was asked before it.
// The context owns one Lanes and hands it to the services and views, which leave the UI thread only through it:
// run work and come back while its owner lives (run), split work over a lane (fanOut), and a long job's strands
// under one watch (JobWatch). The queues behind the lanes are the process's, so that two writes of one file
// keep their order whichever context asks for them. Every queue of the process is one of these lanes, or a
// queue an owner takes of an owned lane (the photos' pictures, a download request), with the lane's name and
// width; only a few loops split one call's work over threads that they join before they return (a folder's
// details, a batch's flushes, a paste's encodings).

#include "platform/DiskLook.h"
#include "platform/Dispatch.h"

#include <QList>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorl
{

enum class Lane {
    // Sidecar writes and lossless turns, one at a time in the order asked: each turn reads the orientation the
    // one before wrote, a second rating of a photo lands after the first. Finished before the process ends.
    photoFiles,
    // Photos' files out of their folder (to the Trash) and back, one at a time; after the photo files' work and
    // the moves asked before (a rating pressed just before Delete goes to the Trash with its photo). Finished
    // before the process ends.
    departures,
    // Folder listings; after the departures asked before, so that a photo on its way out is never listed again.
    folderReads,
    // Copies to other folders, and their undo and redo; after the photo files' work asked before, so a photo's
    // copy carries the rating pressed just before. A copy leaves the photos' own files where they are: the keys
    // pressed during a long backup copy reach the disk at once.
    transfers,
    // Moves to other folders, and their undo and redo, in one order with the photo files' work (they share its
    // queue): a photo leaves with the rating pressed just before, and a flag, a rating or a turn asked after a
    // move, or after its undo, finds the photo's files where the move left them. Finished before the process
    // ends: a move cut off at exit would leave a group split between two folders.
    moves,
    // Side tasks of what the user looks at now (a drop's check, its photos' capture dates for the sort by
    // date, the shown photo's clipping mask, the copied photo's picture for the clipboard).
    interactive,
    // The shown photo's details (the info panel's metadata, its pixel size for Actual Size), apart from the
    // scaling of the photos stepped through: neither waits behind the other while the arrow key runs through
    // a folder.
    photoDetails,
    // An import's copies from a card or a folder and the card's eject: long work the user watches in the
    // import window, in no order with the browser's file work.
    imports,
    // Long or low work nobody waits for (the desktop picture, cloud state, volumes and the mount table), and
    // the settings' side reads (the editors installed, the cache's size).
    background,
    // Looks at the destination and backup folders the views show as connected or not; a few at once, so that
    // one sleeping disk holds its own look, not the others'.
    connectionChecks,
    // Probes of the mounted volumes for camera cards, one at a time: the cards are listed in the order the
    // volumes came and went.
    cards,
    // The listing of an import's source, a card or a folder.
    importScan,
    // Comparisons of an import's files with those already in the library, several side by side: a re-import of
    // a whole card reads them all, and one read after the other would wait for each.
    importChecks,
    // Scalings of pictures already in memory to the pixels a view fills (the photo view's fitted copy, a grid's
    // cells), one per core, apart from the decodes and the folder's side tasks: the photo stepped to is
    // never scaled behind them.
    scaling,

    // Lanes with workers of their own, apart from the shared queues: what waits on a disk or a network that may
    // sleep holds nothing else there, and nothing there holds it. (The looks at folders and backup locations have
    // threads of their own too, a few per disk: DiskLooks, which the lanes hold.)
    //
    // The strands of the long jobs (JobWatch): a copy's, move's or export's looks at its destination, reads and
    // writes, an import's copies, the plan of their backups and each backup location's copies, each at once on a
    // thread of its own, never joined. On the shared queues they could wait behind work stuck on a sleeping disk,
    // and the job with them. A strand whose disk stops answering cannot be interrupted either: once its job is
    // stopped and the strand has made no progress for a moment, the job goes on without it, and the thread ends
    // whenever the disk wakes.
    jobStrands,
    // Downloads of online-only files through their sync client: a thread per download, never joined. The client
    // may hold a read for as long as its network takes; the download waits for it up to a time limit.
    cloudDownloads,
    // Place names of the photos' positions from the offline table, one at a time (the place names keep one
    // request running): the first one indexes the whole table. Not drained at exit; a late answer is dropped.
    placeNames,
    // Writes of the settings file, one at a time in the order they were made: a store's flush at quit waits for
    // these writes alone, never for other disk work.
    settingsWrites,
};

// Lanes whose queue each owner has for itself (a LaneQueue of the lane's name and width): each image loader,
// thumbnail loader and thumbnail disk cache drops its own queued work and waits for its own running work at
// quit, tests wait for one owner's work while they build many, and a request of cloud downloads is released
// once its photos are done.
enum class OwnedLane {
    // Decodes of photos for the photo views, the thumbnails no quicker source had and the neighbours' prefetch,
    // three at once: each decode also runs on the image library's own worker threads, and more side by side
    // would only share the cores with the photo the user waits for.
    decodes,
    // Thumbnails from the desktop's thumbnail cache or made from the file (an embedded preview, a small
    // shrink-on-load decode on one thread), one per core.
    thumbnailer,
    // Reads of the thumbnail disk cache, four at once: a grid that opens asks for a screenful together.
    thumbnailReads,
    // Writes and trims of the thumbnail disk cache, one at a time: the cache's count of writes toward its next
    // trim is kept on its writer alone. Finished before the cache goes (a thumbnail written now is one not
    // decoded next time).
    thumbnailWrites,
    // One request's downloads of online-only photos, three at once.
    cloudDownloadRequests,
};

// One owner's queue of an owned lane, with the lane's name and width.
class LaneQueue : public WorkQueue
{
public:
    explicit LaneQueue(OwnedLane lane);
};

// Which of an owner's fan-outs is the latest: each one begun supersedes those before, whose parts not started
// yet are skipped and whose results are dropped. Main thread; the parts read it on their workers.
class Latest
{
public:
    // Supersedes every fan-out begun before, as a new one or a cleared source does; the turn of what follows.
    quint64 supersede() { return ++*m_turn; }

private:
    template <typename Owner, typename Result> friend class FanOut;
    std::shared_ptr<std::atomic<quint64>> m_turn = std::make_shared<std::atomic<quint64>>(0);
};

template <typename Owner, typename Result> class FanOut;

class Lanes
{
public:
    // looks: the looks at disks these lanes hand out, which outlive them; none: looks of their own.
    explicit Lanes(DiskLooks *looks = nullptr);
    ~Lanes();
    Lanes(const Lanes &) = delete;
    Lanes &operator=(const Lanes &) = delete;

    // The looks at disks that may sleep (a folder clicked, a start's folders, a backup location), with their
    // limit, their turns and what waits for them: these lanes' own, so that a test's looks start from nothing.
    DiskLooks &looks() const { return *m_looks; }

    // The queue a lane's work runs on (tests hold it to stage a race), with the lane's name and width.
    WorkQueue &queue(Lane lane) const;

    // The lanes of the system's own pieces that serve the whole process before and apart from any context (the
    // settings file, the volume watch, the mount table, the cloud's reads); platform/ alone asks for them,
    // everything else is handed the context's.
    static const Lanes &ofProcess();

    // Runs work on a lane that gives each work a thread of its own (the cloud downloads) and waits for its answer
    // up to the limit; false when it has not ended by then. A read held by a sync client cannot be interrupted:
    // the work owns everything it touches, so it may outlive this call and end on its own.
    bool answerWithin(Lane lane, std::function<bool()> work, std::chrono::milliseconds limit) const;

    // Runs work on the lane once the work of the lane it follows, asked before now, has ended. writes names
    // what the work writes, on a lane finished before the process ends: the quit names it to the user when a
    // disk that does not answer keeps it from ending.
    void run(Lane lane, std::function<void()> work, Writes writes = {}) const;

    // Runs work on the lane, then back(owner, its result) — or back(owner) when it returns nothing — on the
    // main thread, unless the owner went meanwhile.
    template <typename Owner, typename Work, typename Back>
    void run(Lane lane, Owner *owner, Work work, Back back, Writes writes = {}) const
    {
        run(lane, thenBack(owner, std::move(work), std::move(back)), std::move(writes));
    }

    // The same way back for work that runs off the lanes (a queue or a thread of its own): the work to hand
    // to it, which runs work and then back(owner, its result) — or back(owner) — on the main thread, unless
    // the owner went meanwhile.
    template <typename Owner, typename Work, typename Back>
    static std::function<void()> thenBack(Owner *owner, Work work, Back back)
    {
        return [self = QPointer<Owner>(owner), work = std::move(work), back = std::move(back)]() mutable {
            if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
                work();
                Dispatch::toMain([self, back]() mutable {
                    if (self)
                        back(*self);
                });
            } else {
                auto result = work();
                Dispatch::toMain([self, back, result = std::move(result)]() mutable {
                    if (self)
                        back(*self, std::move(result));
                });
            }
        };
    }

    // Work split over a lane's workers (see FanOut): gather(owner, a part's result) runs on the main thread as
    // each part ends, done(owner) once the fan-out is closed and every part came back. Starting it supersedes
    // the fan-out of the same latest begun before.
    template <typename Result, typename Owner>
    FanOut<Owner, Result> fanOut(Lane lane,
        Owner *owner,
        Latest &latest,
        std::function<void(std::type_identity_t<Owner> &, Result)> gather,
        std::function<void(std::type_identity_t<Owner> &)> done) const
    {
        return FanOut<Owner, Result>(*this, lane, owner, latest, std::move(gather), std::move(done));
    }

    // Blocks until the lanes finished before the process ends have run everything queued on them (the main
    // thread's callbacks of that work are Dispatch::settle()'s), or until the exit's limit gave up on the work a
    // disk holds (Dispatch::setExitLimit()). What exit() itself runs, on the paths that never return to main():
    // what was queued for the disk is written before the process ends.
    static void finish();

private:
    std::unique_ptr<DiskLooks> m_ownLooks;
    DiskLooks *m_looks;
};

// One piece of work split into parts that run side by side on a lane: parts are added from any thread, each
// part's result comes back to the main thread in gather(owner, result), and once the fan-out is closed and every
// part added came back, done(owner) runs. Nothing comes back once the owner went or a newer fan-out superseded
// this one, and its parts not started yet are skipped.
template <typename Owner, typename Result> class FanOut
{
public:
    FanOut(const Lanes &lanes,
        Lane lane,
        Owner *owner,
        Latest &latest,
        std::function<void(Owner &, Result)> gather,
        std::function<void(Owner &)> done)
        : m_queue(lanes.queue(lane))
        , m_owner(owner)
        , m_turn(latest.supersede())
        , m_latest(latest.m_turn)
        , m_shared(std::make_shared<Shared>())
    {
        m_shared->gather = std::move(gather);
        m_shared->done = std::move(done);
    }

    // Items cut into at most the lane's width of parts, in order, of nearly one size each.
    template <typename Item> QList<QList<Item>> split(const QList<Item> &items) const
    {
        QList<QList<Item>> parts;
        if (items.isEmpty())
            return parts;
        const qsizetype width = m_queue.width();
        const qsizetype size = (items.size() + width - 1) / width;
        for (qsizetype from = 0; from < items.size(); from += size)
            parts.append(items.mid(from, size));
        return parts;
    }

    // No newer fan-out of the same latest began since this one; any thread.
    bool isCurrent() const { return m_latest->load() == m_turn; }

    // Runs part on the lane; any thread, before close().
    void add(std::function<Result()> part) const
    {
        m_shared->added.fetch_add(1);
        m_queue.async(Lanes::thenBack(
            m_owner.data(),
            [part = std::move(part), turn = m_turn, latest = m_latest]() -> std::optional<Result> {
                if (latest->load() != turn)
                    return std::nullopt;
                return part();
            },
            [shared = m_shared, turn = m_turn, latest = m_latest](Owner &owner, std::optional<Result> result) {
                if (!result || latest->load() != turn)
                    return;
                shared->gather(owner, std::move(*result));
                ++shared->cameBack;
                shared->finishIfWhole(owner);
            }));
    }

    // No part comes after this; any thread.
    void close() const
    {
        const int added = m_shared->added.load();
        Dispatch::toMain([owner = m_owner, shared = m_shared, turn = m_turn, latest = m_latest, added] {
            if (!owner || latest->load() != turn)
                return;
            shared->closedAt = added;
            shared->finishIfWhole(*owner);
        });
    }

private:
    struct Shared {
        std::function<void(Owner &, Result)> gather;
        std::function<void(Owner &)> done;
        std::atomic<int> added{0};
        // Main thread.
        int cameBack = 0;
        int closedAt = -1;

        void finishIfWhole(Owner &owner)
        {
            if (closedAt >= 0 && cameBack == closedAt)
                done(owner);
        }
    };

    WorkQueue &m_queue;
    QPointer<Owner> m_owner;
    quint64 m_turn;
    std::shared_ptr<std::atomic<quint64>> m_latest;
    std::shared_ptr<Shared> m_shared;
};

} // namespace quorl
