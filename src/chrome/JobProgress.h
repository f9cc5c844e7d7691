#pragma once

// A long job in progress (copy, move, export, import) as every progress surface shows it: the progress
// panel and window, the taskbar entry and the tray icon's percent.
//
// How a job's creator (the copy, move, export or import code) uses it:
//
//     auto cancel = std::make_shared<JobWatch>();
//     auto source = std::make_shared<JobLane>(folderName, tildePath, "folder");
//     auto target = std::make_shared<JobLane>(destName, destPath, "internaldrive");
//     QList<JobLanePtr> backups = ...;                          // one "externaldrive" lane per location
//     auto *job = new JobProgress(JobProgress::Kind::copy, "photos", source, target, backups,
//                                 photoCount, cancel, owner);  // main thread; the creator owns it
//     activity.begin(job, true);                               // true for copy, move, export; false for import
//     // workers (any thread), holding only the lanes and the flag, never the job:
//     //     target->setTotal(measuredBytes);
//     //     for each photo: if (cancel->isStopped()) break; target->markStarted(); copy; target->add(bytes, failed);
//     job->setNote("finishing backup…");                      // main thread, optional
//     activity.end(job);                                       // main thread, once every worker is done
//
// The job counts its own time from when it was made; its 0.25 s timer raises tick() so that views redraw,
// and stops at finish().

#include "chrome/JobClock.h"
#include "chrome/JobLane.h"
#include "platform/JobWatch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class QTimer;

namespace quorl
{

class JobProgress : public QObject
{
    Q_OBJECT
public:
    enum class Kind { importing, copy, move, export_ };

    static constexpr int kTickMs = 250;
    // No time left is given before the job has run this long.
    static constexpr double kEstimateAfterSeconds = 2.5;

    // Main thread. source may be null (a job that shows no reading side); target must not be. Starts the
    // job's timer.
    JobProgress(Kind kind,
        QString unit,
        JobLanePtr source,
        JobLanePtr target,
        QList<JobLanePtr> backups,
        int filesTotal,
        JobWatchPtr watch,
        QObject *parent = nullptr);
    ~JobProgress() override;

    const QUuid &id() const { return m_id; }

    Kind kind() const { return m_kind; }

    // The plural noun after the file count: "photos", "files".
    const QString &unit() const { return m_unit; }

    const JobLanePtr &source() const { return m_source; }

    const JobLanePtr &target() const { return m_target; }

    const QList<JobLanePtr> &backups() const { return m_backups; }

    int filesTotal() const { return m_filesTotal; }

    JobClock::Time started() const { return m_started; }

    const JobWatchPtr &watch() const { return m_watch; }

    bool isStopping() const { return m_watch->isStopped(); }

    // Raised every 0.25 s while the job runs and once when it finishes.
    int tick() const { return m_tick; }

    bool isFinished() const { return m_finished; }

    // A phase text shown instead of the time left ("finishing backup…"); empty for none.
    const QString &note() const { return m_note; }

    void setNote(const QString &note);

    // Bytes done over bytes planned, summed over the target and backup lanes (never the source), 0 to 1.
    double fraction() const;
    // The longest time left of the target and backup lanes; none in the first 2.5 s, or while a lane with a
    // known total has no speed yet.
    std::optional<double> secondsLeft() const;
    // "estimating…", "a few seconds left", or "about 2:05 left".
    QString leftText() const;
    // Seconds since the job was made.
    double elapsedSeconds() const;

    // "m:ss" below an hour, else "h:mm:ss"; rounded to whole seconds, halves away from zero; negative
    // gives 0:00.
    static QString clock(double seconds);

    // Stops the timer, marks the job finished and raises tick once more. Activity::end() calls it.
    void finish();

Q_SIGNALS:
    void tickChanged();
    void isFinishedChanged();
    void noteChanged();

private:
    void timerFired();

    const QUuid m_id;
    const Kind m_kind;
    const QString m_unit;
    const JobLanePtr m_source;
    const JobLanePtr m_target;
    const QList<JobLanePtr> m_backups;
    const int m_filesTotal;
    const JobClock::Time m_started;
    const JobWatchPtr m_watch;
    int m_tick = 0;
    bool m_finished = false;
    QString m_note;
    QTimer *m_timer;
};

} // namespace quorl
