#pragma once

// A stand-in for a copy, move, export or import worker: it makes a job through the same calls the real
// creators use (lanes, cancel flag, JobProgress, Activity::begin/end) and counts made-up files into the
// lanes at a set pace, reading the stop flag before each file as real workers do. quorl-probe's "job"
// command and the progress tests drive it; nothing is read or written on disk.

#include "chrome/JobProgress.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

namespace quorl
{
class Activity;
}

namespace quorl::probe
{

struct SimulatedJobSpec {
    JobProgress::Kind kind = JobProgress::Kind::copy;
    int files = 20;
    int fileMs = 50; // how long each file takes
    qint64 bytesPerFile = 4'000'000;
    int backups = 0; // backup lanes, each paced like the target
    bool withSource = true;
    int failEvery = 0; // every n-th file fails (0: none)
};

class SimulatedJob : public QObject
{
    Q_OBJECT
public:
    SimulatedJob(SimulatedJobSpec spec, Activity &activity, QObject *parent = nullptr);
    ~SimulatedJob() override;

    // Makes and registers the job and starts its workers; main thread, once.
    void start();

    JobProgress *job() const { return m_job; }

    // Files the target worker has begun (the one in hand included).
    int filesBegun() const;
    // Whether a worker saw the stop flag before finishing its files.
    bool sawStop() const;

    bool hasEnded() const { return m_ended; }

Q_SIGNALS:
    // After Activity::end() took the job.
    void ended();

private:
    struct Shared;

    SimulatedJobSpec m_spec;
    Activity &m_activity;
    std::shared_ptr<Shared> m_shared;
    QPointer<JobProgress> m_job;
    bool m_ended = false;
};

} // namespace quorl::probe
