#include "chrome/Job.h"

#include "platform/Dispatch.h"
#include "platform/FileOps.h"

#include <QSemaphore>
#include <QTimer>

#include <atomic>

namespace quorl::Job
{

namespace
{

// The driver's work as the lane holds it: when it is dropped without having run (no thread could be started for
// it), the job is refused on the main thread instead of waiting for an answer that never comes.
struct Unstarted {
    std::function<void()> refuse;
    std::atomic<bool> ran{false};

    ~Unstarted()
    {
        if (!ran.load() && refuse)
            Dispatch::toMain(std::move(refuse));
    }
};

} // namespace

void start(const Lanes &lanes, QObject *owner, JobProgress *progress, Driver driver)
{
    const JobWatchPtr watch = progress->watch();
    const QPointer<QObject> self(owner);
    const QPointer<JobProgress> job(progress);
    auto shared = std::make_shared<Driver>(std::move(driver));
    // The destination's look says so when it takes a moment.
    auto answered = std::make_shared<std::atomic<bool>>(shared->look.isEmpty());
    if (shared->look.isEmpty()) {
        if (shared->shown)
            shared->shown(progress);
    } else if (shared->slowLook) {
        QTimer::singleShot(kLookNotice, progress, [self, answered, shared] {
            if (self && !answered->load())
                shared->slowLook();
        });
    }
    const auto back = [self, job](std::function<void(JobProgress *)> then) {
        Dispatch::toMain([self, job, then = std::move(then)] {
            if (self)
                then(job.data());
        });
    };
    auto unstarted = std::make_shared<Unstarted>();
    unstarted->refuse = [self, job, shared] {
        if (self)
            shared->refused(job.data(), FolderLook::unstarted);
    };
    auto drive = [unstarted, watch, shared, answered, back, job, threads = &lanes] {
        unstarted->ran.store(true);
        if (shared->afterPhotoFiles) {
            // The writes asked before the job, waited for on a strand: a disk that holds them holds a strand, which
            // a stop gives up, never the driver.
            auto gate = std::make_shared<QSemaphore>();
            threads->run(Lane::transfers, [gate] {
                gate->release();
            });
            watch->run<bool>(*threads, [gate](Strand &) {
                gate->acquire();
                return true;
            });
        }
        if (!shared->look.isEmpty()) {
            // A destination on a disk that sleeps may never answer; past the limit it counts as not answering.
            const std::optional<bool> there = watch->run<bool>(
                *threads,
                [folder = shared->look](Strand &) {
                    return FileOps::isDirectory(folder);
                },
                shared->lookLimit);
            answered->store(true);
            const FolderLook found = !there ? FolderLook::silent : *there ? FolderLook::there : FolderLook::gone;
            if (found != FolderLook::there) {
                back([shared, found](JobProgress *progress) {
                    shared->refused(progress, found);
                });
                return;
            }
            if (shared->shown) {
                back([shared](JobProgress *progress) {
                    if (progress)
                        shared->shown(progress);
                });
            }
        }
        const JobNote note = [job](const QString &text) {
            Dispatch::toMain([job, text] {
                if (job)
                    job->setNote(text);
            });
        };
        back(shared->work(watch, note));
    };
    // A driver that no thread could be started for is dropped, and its guard refuses the job.
    if (shared->inPhotoFilesOrder)
        lanes.run(Lane::moves, std::move(drive));
    else
        // A thread of its own, as the job's strands have, which nothing joins.
        lanes.queue(Lane::jobStrands).async(std::move(drive));
}

} // namespace quorl::Job
