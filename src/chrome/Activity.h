#pragma once

// The running copy, move, export and import jobs, in the order they began, and what follows from them: the
// job the progress window shows, the whole percent the tray icon shows, the taskbar entry's progress bar,
// and keeping Quorl regular (not tray-only) while a job runs. Main thread only.
//
// A job's creator registers it with begin() once its workers are about to start and ends it with end() once
// they are all done; see JobProgress.h for the whole sequence.

#include "chrome/JobClock.h"

#include <QList>
#include <QObject>

#include <optional>

namespace quorl
{

class AppWindows;
class Desktop;
class JobProgress;

class Activity : public QObject
{
    Q_OBJECT
public:
    // The progress window opens this long after a copy, move or export began, if it still runs then, so a
    // short job never flashes a window.
    static constexpr int kWindowDelayMs = 800;
    // desktop: where the taskbar entry's progress bar goes; windows: the progress window opens and closes
    // there, and a job keeps Quorl regular there.
    // clock: the clock of the jobs' lanes (none: the steady clock).
    Activity(Desktop &desktop, AppWindows &windows, JobClock clock = JobClock(), QObject *parent = nullptr);

    // What the services that make jobs make their lanes with.
    const JobClock &jobClock() const { return m_jobClock; }

    const QList<JobProgress *> &jobs() const { return m_jobs; }

    // The job the progress window shows: the latest copy, move or export until it ends.
    JobProgress *sendJob() const { return m_sendJob; }

    // The first running job's whole percent (rounded down); none while no job runs.
    std::optional<int> percent() const { return m_percent; }

    // Registers a job that is about to start: copies, moves and exports pass showsWindow true and become
    // the window's job, and their progress window opens 0.8 s later unless they have finished; an import
    // passes false (its panel sits in the import window). Quorl becomes regular while the job runs. A job
    // destroyed before end() is forgotten.
    void begin(JobProgress *job, bool showsWindow);

    // The job's work is over: finishes it, forgets it, closes the progress window when it was the window's
    // job, and, once no job is left, lets Quorl fall back to tray-only by the usual rule.
    void end(JobProgress *job);

    // Republishes the percent and the taskbar bar; every job's tick (every 0.25 s) calls it.
    void jobTicked();

    // Asks every running job to stop (its cancel flag); the workers wind down on their own and the job's
    // creator ends it, which removes it from jobs.
    void stopAll();

Q_SIGNALS:
    // After a job was registered or ended.
    void jobsChanged();
    void sendJobChanged();
    void percentChanged();

private:
    void setSendJob(JobProgress *job);
    void forget(QObject *job);

    Desktop &m_desktop;
    AppWindows &m_windows;
    const JobClock m_jobClock;
    QList<JobProgress *> m_jobs;
    JobProgress *m_sendJob = nullptr; // cleared by end() or when the job is destroyed
    std::optional<int> m_percent;
};

} // namespace quorl
