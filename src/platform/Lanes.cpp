#include "platform/Lanes.h"

#include <QThread>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace quorl
{

namespace
{

// The lane whose work, asked before, a lane's work waits for: the one order kept across lanes.
std::optional<Lane> follows(Lane lane)
{
    switch (lane) {
    case Lane::departures:
    case Lane::transfers:
        return Lane::photoFiles;
    case Lane::folderReads:
        return Lane::departures;
    // The moves share the photo files' queue, whose order is the one they keep with each other.
    case Lane::photoFiles:
    case Lane::moves:
    case Lane::interactive:
    case Lane::imports:
    case Lane::background:
    case Lane::photoDetails:
    case Lane::connectionChecks:
    case Lane::cards:
    case Lane::importScan:
    case Lane::importChecks:
    case Lane::jobStrands:
    case Lane::cloudDownloads:
    case Lane::placeNames:
    case Lane::settingsWrites:
    case Lane::scaling:
        break;
    }
    return std::nullopt;
}

} // namespace

Lanes::Lanes(DiskLooks *looks)
    : m_ownLooks(looks ? nullptr : std::make_unique<DiskLooks>())
    , m_looks(looks ? looks : m_ownLooks.get())
{
}

Lanes::~Lanes() = default;

const Lanes &Lanes::ofProcess()
{
    static const Lanes s;
    return s;
}

WorkQueue &Lanes::queue(Lane lane) const
{
    switch (lane) {
    case Lane::photoFiles:
    case Lane::moves: {
        // A write cut off at exit would leave a hidden temporary and lose a rating the window showed. A move
        // takes a photo's files out from under the writes asked after it, and its undo brings them back for
        // the writes asked after that: one serial queue keeps the order of the keys whatever the disk takes.
        static WorkQueue &s = Dispatch::serialFinishedAtExit(QStringLiteral("quorl.photofiles"));
        return s;
    }
    case Lane::departures: {
        // A move cut off at exit would leave a photo in the Trash without its record.
        static WorkQueue &s = Dispatch::serialFinishedAtExit(QStringLiteral("quorl.trash"));
        return s;
    }
    case Lane::folderReads:
    case Lane::transfers:
    case Lane::interactive:
    case Lane::imports:
        return Dispatch::userInitiated();
    case Lane::background:
        return Dispatch::utility();
    // A look at a sleeping disk never holds the exit: these two are not drained, and what comes back once
    // its owner went is dropped on the way.
    case Lane::connectionChecks: {
        static auto *s = new WorkQueue(QStringLiteral("quorl.connect"), 4);
        return *s;
    }
    case Lane::cards: {
        static auto *s = new WorkQueue(QStringLiteral("quorl.import.cards"), 1);
        return *s;
    }
    // Drained as the shared queues are when the application object goes.
    case Lane::photoDetails: {
        static WorkQueue &s = Dispatch::drainedAtExit(QStringLiteral("quorl.details"), 2);
        return s;
    }
    case Lane::importScan: {
        static WorkQueue &s = Dispatch::drainedAtExit(QStringLiteral("quorl.import.scan"), 2);
        return s;
    }
    case Lane::importChecks: {
        static WorkQueue &s = Dispatch::drainedAtExit(QStringLiteral("quorl.import.check"), 8);
        return s;
    }
    case Lane::jobStrands: {
        static WorkQueue &s = Dispatch::threadPerWork(QStringLiteral("quorl.strand"));
        return s;
    }
    case Lane::cloudDownloads: {
        static WorkQueue &s = Dispatch::threadPerWork(QStringLiteral("quorl.cloud"));
        return s;
    }
    // Neither drained nor finished at exit: a late place name is dropped, and the settings store's flush waits
    // for its own writes.
    case Lane::placeNames: {
        static auto *s = new WorkQueue(QStringLiteral("quorl.geocode"), 1);
        return *s;
    }
    case Lane::settingsWrites: {
        static auto *s = new WorkQueue(QStringLiteral("quorl.settings"), 1);
        return *s;
    }
    case Lane::scaling: {
        static WorkQueue &s =
            Dispatch::drainedAtExit(QStringLiteral("quorl.scale"), qMax(2, QThread::idealThreadCount()));
        return s;
    }
    }
    return Dispatch::utility();
}

namespace
{

struct Shape {
    QString label;
    int width;
};

Shape shapeOf(OwnedLane lane)
{
    switch (lane) {
    case OwnedLane::decodes:
        return {QStringLiteral("quorl.decode"), 3};
    case OwnedLane::thumbnailer:
        return {QStringLiteral("quorl.thumbnailer"), QThread::idealThreadCount()};
    case OwnedLane::thumbnailReads:
        return {QStringLiteral("quorl.thumbcache"), 4};
    case OwnedLane::thumbnailWrites:
        return {QStringLiteral("quorl.thumbcache.write"), 1};
    case OwnedLane::cloudDownloadRequests:
        return {QStringLiteral("quorl.cloud.download"), 3};
    }
    return {QStringLiteral("quorl.owned"), 1};
}

} // namespace

// Released with its owner, which stops it first at quit: no thread is left inside the image libraries while the
// process tears them down.
LaneQueue::LaneQueue(OwnedLane lane)
    : WorkQueue(shapeOf(lane).label, shapeOf(lane).width)
{
}

bool Lanes::answerWithin(Lane lane, std::function<bool()> work, std::chrono::milliseconds limit) const
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<bool> answer;
    };

    auto shared = std::make_shared<Shared>();
    const bool started = queue(lane).async([shared, work = std::move(work)] {
        const bool answer = work();
        std::lock_guard lock(shared->mutex);
        shared->answer = answer;
        shared->done.notify_all();
    });
    if (!started)
        return false; // no thread to ask on: as a work that did not answer
    std::unique_lock lock(shared->mutex);
    shared->done.wait_for(lock, limit, [&] {
        return shared->answer.has_value();
    });
    return shared->answer.value_or(false);
}

void Lanes::run(Lane lane, std::function<void()> work, Writes writes) const
{
    WorkQueue &target = queue(lane);
    const std::optional<Lane> before = follows(lane);
    if (!before) {
        target.async(std::move(work), 0, std::move(writes));
        return;
    }
    target.asyncAfter(queue(*before), std::move(work), std::move(writes));
}

void Lanes::finish()
{
    Dispatch::finishOnExit();
}

} // namespace quorl
