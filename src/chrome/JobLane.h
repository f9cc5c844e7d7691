#pragma once

#include "chrome/JobClock.h"

#include <QMutex>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace quorl
{

// One location a job touches: the source it reads, the main target, or one parallel backup location.
// Worker threads count finished files and their bytes into it; the panel, the taskbar and the time-left
// estimate read consistent copies (snapshots). Every counter sits under the lane's own lock, held only for
// one update or one copy, so a worker never waits for a redraw.
class JobLane
{
public:
    struct Snapshot {
        qint64 bytes = 0;
        qint64 total = 0;
        qint64 files = 0;
        qint64 failed = 0;
        double bytesPerSecond = 0; // 0 until the lane has run for more than 1.5 s
        // Seconds since the lane last moved a byte (or began), while it runs; 0 otherwise. A disk that stopped
        // answering moves none.
        double quietSeconds = 0;
        bool runs = false; // started, its total known and not reached, not skipped
    };

    // A lane's speed is an average since its first file, and only counted once it has run this long.
    static constexpr double kSpeedAfterSeconds = 1.5;

    // name: the card title (the folder, card or volume name); detail: the path with the home as "~", or
    // empty; icon: a symbol name ("folder" or "sdcard" for a source, "internaldrive" for a copy, move or
    // import target, "externaldrive" for a backup, "square.and.arrow.up" for an export target); total:
    // bytes planned, 0 while not yet known; clock: what its times are read from.
    JobLane(QString name, QString detail, QString icon, qint64 total = 0, JobClock clock = JobClock());

    const QUuid &id() const { return m_id; }

    const QString &name() const { return m_name; }

    const QString &detail() const { return m_detail; }

    const QString &icon() const { return m_icon; }

    const JobClock &clock() const { return m_clock; }

    // Worker side, any thread.
    // The lane's first file begins (later calls change nothing).
    void markStarted();
    // One file done, or failed, with the bytes it counts for. The lane finishes when its bytes first reach
    // a known total. What the file's steps showed on the way is replaced by its count.
    void add(qint64 bytes, bool failed = false);
    // A step of the file on its way: its bytes were handed to the disk. They show in the lane's bytes until the
    // file is counted (add()) or dropped (dropSteps()), so that a card moves while one large file is written.
    void step(qint64 bytes);
    // The file on its way counts nowhere after all (cut short, taken back): its steps leave the lane's bytes.
    void dropSteps();
    // The bytes planned, once measured (below 0 counts as 0). A stopped backup lane sets it to what it
    // queued, so that it reads as done.
    void setTotal(qint64 total);
    // The location takes no part in the job, for this reason (its card says so instead of a percentage);
    // its total becomes 0, and nothing counts into it any more: a backup left behind on a disk that stopped
    // answering may still wake after its job gave up on it. A lane is made before its worker knows which
    // locations answer.
    void skip(const QString &why);
    // Why the location takes no part ("not connected — skipped"), or empty.
    QString skipped() const;

    Snapshot snapshot() const;

private:
    double speedLocked(JobClock::Time now) const;
    // Bytes moved now (the lane starts with its first), unless it is skipped; the time.
    std::optional<JobClock::Time> movedLocked();

    const QUuid m_id;
    const QString m_name;
    const QString m_detail;
    const QString m_icon;
    const JobClock m_clock;

    mutable QMutex m_lock;
    qint64 m_bytes = 0;
    qint64 m_total;
    qint64 m_files = 0;
    qint64 m_failed = 0;
    qint64 m_stepped = 0; // of the file on its way
    std::optional<JobClock::Time> m_started;
    std::optional<JobClock::Time> m_lastByte;
    std::optional<JobClock::Time> m_finished; // never set while the total is unknown
    QString m_skipped;
};

using JobLanePtr = std::shared_ptr<JobLane>;

} // namespace quorl
