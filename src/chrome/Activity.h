#pragma once

#include <QList>
#include <QObject>

namespace quorl
{

class JobProgress;

// The running copy, move, export and import jobs, in the order they began. The job-progress model
// registers and ends them; until it does, no job ever runs. Main thread only.
class Activity : public QObject
{
    Q_OBJECT
public:
    static Activity &shared();

    const QList<JobProgress *> &jobs() const { return m_jobs; }

    // Asks every running job to stop (its cancel flag); the workers wind down on their own and the job's
    // creator ends it, which removes it from jobs.
    void stopAll();

Q_SIGNALS:
    // After a job was registered or ended.
    void jobsChanged();

private:
    QList<JobProgress *> m_jobs;
};

} // namespace quorl
