/*
 * Keeps the running jobs in the order they began and publishes what follows from them. begin()
 * connects each job's tick and destruction to this object; end() finishes and removes it, or
 * forget() drops it when it was destroyed first. jobTicked() turns the first job's fraction into
 * the taskbar bar and the whole percent. The send job decides whether the delayed progress window
 * still opens, and which job's end closes it.
 */
#include "chrome/Activity.h"

#include "chrome/JobProgress.h"
#include "shell/AppWindows.h"
#include "shell/Desktop.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace quorl
{

Activity::Activity(Desktop &desktop, AppWindows &windows, JobClock clock, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_windows(windows)
    , m_jobClock(std::move(clock))
{
}

void Activity::begin(JobProgress *job, bool showsWindow)
{
    if (!job)
        return;
    // A job begun twice is connected once; end() then removes every entry of it with removeAll().
    if (!m_jobs.contains(job)) {
        connect(job, &QObject::destroyed, this, &Activity::forget);
        connect(job, &JobProgress::tickChanged, this, &Activity::jobTicked);
    }
    m_jobs.append(job);
    if (showsWindow) {
        setSendJob(job);
        QPointer<JobProgress> guarded(job);
        // The guarded pointer turns null if the job is destroyed during the delay, so the window
        // never opens for it.
        QTimer::singleShot(kWindowDelayMs, this, [this, guarded] {
            // Only the newest window job's opening still finds itself the window's job.
            if (guarded && !guarded->isFinished() && m_sendJob == guarded)
                m_windows.show(Scene::progress, false);
        });
    }
    m_windows.setPolicy(ActivationPolicy::regular);
    jobTicked();
    Q_EMIT jobsChanged();
}

void Activity::end(JobProgress *job)
{
    if (!job)
        return;
    job->finish();
    m_jobs.removeAll(job);
    // Once ended, the job's later destruction must not run forget(), which would announce the
    // change and the tray-only fallback a second time.
    disconnect(job, &QObject::destroyed, this, &Activity::forget);
    if (m_sendJob == job) {
        setSendJob(nullptr);
        if (QWindow *window = m_windows.window(Scene::progress))
            window->close();
    }
    jobTicked();
    Q_EMIT jobsChanged();
    if (m_jobs.isEmpty())
        m_windows.updateForClosing(nullptr, false);
}

void Activity::jobTicked()
{
    std::optional<int> percent;
    std::optional<double> fraction;
    if (!m_jobs.isEmpty()) {
        fraction = m_jobs.first()->fraction();
        // For example, a fraction of 0.437 gives floor(43.7), so 43.
        percent = int(std::floor(*fraction * 100));
    }
    // The tray label redraws only on whole-percent changes.
    if (percent != m_percent) {
        m_percent = percent;
        Q_EMIT percentChanged();
    }
    m_desktop.showProgress(fraction);
}

void Activity::stopAll()
{
    for (JobProgress *job : std::as_const(m_jobs))
        job->watch()->stop();
}

void Activity::setSendJob(JobProgress *job)
{
    if (m_sendJob == job)
        return;
    m_sendJob = job;
    Q_EMIT sendJobChanged();
}

void Activity::forget(QObject *job)
{
    // Destroyed without end(): nothing of it may stay behind a dangling pointer.
    const auto *gone = static_cast<JobProgress *>(job);
    m_jobs.removeIf([gone](const JobProgress *j) {
        return j == gone;
    });
    if (m_sendJob == gone)
        setSendJob(nullptr);
    jobTicked();
    Q_EMIT jobsChanged();
    if (m_jobs.isEmpty())
        m_windows.updateForClosing(nullptr, false);
}

} // namespace quorl
