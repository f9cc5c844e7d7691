/*
 * Simulates a job for the probe: start() builds a target lane, an optional source lane and one
 * lane per backup, a shared stop watch and a JobProgress, then hands the job to Activity. One
 * worker runs the target lane on the userInitiated queue, and one worker per backup runs on the
 * utility queue. Each worker counts made-up files into its lane at the spec's pace. The counters
 * live in a jointly owned Shared block, so workers never touch this object. The last worker to
 * finish posts to the main thread, which ends the job in Activity and emits ended().
 */
#include "JobSimulator.h"

#include "chrome/Activity.h"
#include "platform/Dispatch.h"

#include <QThread>

namespace quorl::probe
{

// Written by the workers and read by the main thread; the block is held through shared_ptr so that
// it outlives this object while any worker still runs.
struct SimulatedJob::Shared {
    std::atomic<int> begun{0};
    std::atomic<bool> sawStop{false};
    // Set in start() before any worker is launched, and counted down once per finished worker.
    std::atomic<int> workersLeft{0};
};

namespace
{

// Importing counts "files"; every other kind counts "photos".
QString unitOf(JobProgress::Kind kind)
{
    return kind == JobProgress::Kind::importing ? QStringLiteral("files") : QStringLiteral("photos");
}

// One worker's run over its lane; returns when done or stopped.
void work(const SimulatedJobSpec &spec,
    const JobLanePtr &lane,
    const JobWatchPtr &cancel,
    const std::shared_ptr<std::atomic<int>> &begun,
    const std::shared_ptr<std::atomic<bool>> &sawStop)
{
    // Cast to qint64 before multiplying: 1000 files × 4'000'000 bytes is 4e9, which would overflow
    // int.
    lane->setTotal(qint64(spec.files) * spec.bytesPerFile);
    for (int i = 1; i <= spec.files; ++i) {
        // Checked only before a file, so a stop never cuts a file short; the file in hand is
        // finished and added.
        if (cancel->isStopped()) {
            sawStop->store(true);
            return;
        }
        lane->markStarted();
        // Backup workers pass null, so only the target worker's files are counted.
        if (begun)
            begun->fetch_add(1);
        QThread::msleep(spec.fileMs);
        // With failEvery 3, files 3, 6 and 9 fail; the > 0 test keeps 0 from reaching the modulo.
        lane->add(spec.bytesPerFile, spec.failEvery > 0 && i % spec.failEvery == 0);
    }
}

} // namespace

// Only stores its arguments; nothing runs until start().
SimulatedJob::SimulatedJob(SimulatedJobSpec spec, Activity &activity, QObject *parent)
    : QObject(parent)
    , m_spec(spec)
    , m_activity(activity)
    , m_shared(std::make_shared<Shared>())
{
}

SimulatedJob::~SimulatedJob() = default;

int SimulatedJob::filesBegun() const
{
    return m_shared->begun.load();
}

bool SimulatedJob::sawStop() const
{
    return m_shared->sawStop.load();
}

void SimulatedJob::start()
{
    auto cancel = std::make_shared<JobWatch>();
    const bool importing = m_spec.kind == JobProgress::Kind::importing;
    JobLanePtr source;
    if (m_spec.withSource)
        source = std::make_shared<JobLane>(importing ? QStringLiteral("EOS_DIGITAL") : QStringLiteral("Shoot"),
            importing ? QStringLiteral("/media/EOS_DIGITAL") : QStringLiteral("~/Pictures/Shoot"),
            importing ? QStringLiteral("sdcard") : QStringLiteral("folder"));
    auto target = std::make_shared<JobLane>(QStringLiteral("Archive"),
        QStringLiteral("~/Pictures/Archive"),
        m_spec.kind == JobProgress::Kind::export_ ? QStringLiteral("square.and.arrow.up")
                                                  : QStringLiteral("internaldrive"));
    QList<JobLanePtr> backups;
    for (int i = 1; i <= m_spec.backups; ++i)
        backups.append(std::make_shared<JobLane>(QStringLiteral("Backup %1").arg(i),
            QStringLiteral("/media/Backup%1").arg(i),
            QStringLiteral("externaldrive")));
    // Parented to this object; m_job is a QPointer, so job() returns null once the JobProgress is
    // deleted.
    m_job = new JobProgress(m_spec.kind, unitOf(m_spec.kind), source, target, backups, m_spec.files, cancel, this);
    m_activity.begin(m_job, !importing);

    // The workers hold the lanes and the flag, never the job or this object.
    auto begun = std::shared_ptr<std::atomic<int>>(m_shared, &m_shared->begun);
    // Aliasing constructor: each pointer shares ownership of the whole Shared block but points at
    // one member.
    auto sawStop = std::shared_ptr<std::atomic<bool>>(m_shared, &m_shared->sawStop);
    auto left = std::shared_ptr<std::atomic<int>>(m_shared, &m_shared->workersLeft);
    // One target worker plus one per backup: with 2 backups this is 3, and the third fetch_sub
    // returns 1.
    left->store(1 + int(backups.size()));
    QPointer<SimulatedJob> self(this);
    // fetch_sub returns the old value, so only the worker that brings the count from 1 to 0 posts
    // the end.
    const auto finished = [left, self] {
        if (left->fetch_sub(1) != 1)
            return;
        Dispatch::toMain([self] {
            // The QPointer is null if this object was destroyed meanwhile; the end is then
            // skipped.
            if (!self)
                return;
            self->m_activity.end(self->m_job);
            self->m_ended = true;
            Q_EMIT self->ended();
        });
    };
    // Copied so that the workers never read m_spec.
    const SimulatedJobSpec spec = m_spec;
    Dispatch::userInitiated().async([spec, target, cancel, begun, sawStop, finished] {
        work(spec, target, cancel, begun, sawStop);
        finished();
    });
    for (const JobLanePtr &lane : std::as_const(backups)) {
        Dispatch::utility().async([spec, lane, cancel, sawStop, finished] {
            work(spec, lane, cancel, nullptr, sawStop);
            finished();
        });
    }
}

} // namespace quorl::probe
