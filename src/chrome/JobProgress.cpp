/*
 * Turns one job's lanes into the figures the progress views show. fraction() sums the byte
 * snapshots of the target and backup lanes, and secondsLeft() takes the slowest of their
 * estimates. Lanes are only read here, one snapshot each per call, so workers go on writing to
 * them from other threads while the main thread asks. A timer owned by the job raises the tick
 * counter every kTickMs so views redraw; finish() stops it and raises one last tick.
 */
#include "chrome/JobProgress.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quorl
{

// The start time is read from the target lane's clock, the same clock elapsedSeconds() reads, so a
// test clock moves both. Without a watch a fresh one is made, so isStopping() always has a flag to
// read.
JobProgress::JobProgress(Kind kind,
    QString unit,
    JobLanePtr source,
    JobLanePtr target,
    QList<JobLanePtr> backups,
    int filesTotal,
    JobWatchPtr watch,
    QObject *parent)
    : QObject(parent)
    , m_id(QUuid::createUuid())
    , m_kind(kind)
    , m_unit(std::move(unit))
    , m_source(std::move(source))
    , m_target(std::move(target))
    , m_backups(std::move(backups))
    , m_filesTotal(filesTotal)
    , m_started(m_target->clock().now())
    , m_watch(watch ? std::move(watch) : std::make_shared<JobWatch>())
    , m_timer(new QTimer(this))
{
    Q_ASSERT(m_target);
    // A child of the job: it dies with it, so a firing never reaches a job that is gone. Qt's timers also
    // fire while a menu is open or a window is being resized.
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &JobProgress::timerFired);
    m_timer->start();
}

JobProgress::~JobProgress() = default;

void JobProgress::timerFired()
{
    // A counter rather than a flag: a view can tell that a new tick came even when nothing else
    // changed.
    ++m_tick;
    Q_EMIT tickChanged();
}

void JobProgress::setNote(const QString &note)
{
    // An unchanged note raises no signal, so setting the same phase text repeatedly causes no
    // redraw.
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
}

double JobProgress::fraction() const
{
    qint64 bytes = 0;
    qint64 total = 0;
    const auto count = [&](const JobLanePtr &lane) {
        const JobLane::Snapshot s = lane->snapshot();
        bytes += s.bytes;
        total += s.total;
    };
    count(m_target);
    for (const JobLanePtr &lane : m_backups)
        count(lane);
    // Example: target 50 of 100 bytes and backup 25 of 100 give 75/200 = 0.375. The min caps the
    // result at 1 when counted bytes pass the total, and no known total gives 0.
    return total > 0 ? std::min(1.0, double(bytes) / double(total)) : 0.0;
}

std::optional<double> JobProgress::secondsLeft() const
{
    if (elapsedSeconds() <= kEstimateAfterSeconds)
        return std::nullopt;
    double result = 0;
    QList<JobLanePtr> lanes{m_target};
    lanes += m_backups;
    for (const JobLanePtr &lane : std::as_const(lanes)) {
        const JobLane::Snapshot s = lane->snapshot();
        // A skipped lane also has total 0, so it never holds the estimate back.
        if (s.total == 0)
            continue; // not measured yet: it cannot say how long it will take
        double left = 0;
        if (s.bytes < s.total) {
            // A lane with a known total but no speed yet makes the whole estimate unknown.
            if (s.bytesPerSecond <= 0)
                return std::nullopt;
            left = double(s.total - s.bytes) / s.bytesPerSecond;
        }
        // Example: target 100 MB left at 10 MB/s is 10 s and backup 60 MB at 2 MB/s is 30 s, so 30
        // s. When no lane counts, the result is 0.
        result = std::max(result, left);
    }
    return result;
}

QString JobProgress::leftText() const
{
    const std::optional<double> left = secondsLeft();
    if (!left)
        return QStringLiteral("estimating…");
    if (*left < 5)
        return QStringLiteral("a few seconds left");
    return QStringLiteral("about %1 left").arg(clock(*left));
}

double JobProgress::elapsedSeconds() const
{
    return JobClock::seconds(m_started, m_target->clock().now());
}

QString JobProgress::clock(double seconds)
{
    const qint64 s = std::isfinite(seconds) ? std::llround(seconds) : 0;
    const qint64 t = std::max<qint64>(0, s);
    // The test uses s, so a negative input is below an hour and prints "0:00". Example: 125 gives
    // "2:05" and 3725 gives "1:02:05".
    if (s < 3600)
        return QString::asprintf("%d:%02d", int(t % 3600 / 60), int(t % 60));
    return QString::asprintf("%lld:%02d:%02d", t / 3600, int(t % 3600 / 60), int(t % 60));
}

void JobProgress::finish()
{
    m_timer->stop();
    // isFinishedChanged is raised only on the first call, but every call raises a tick so views
    // draw the final state.
    const bool changed = !m_finished;
    m_finished = true;
    if (changed)
        Q_EMIT isFinishedChanged();
    ++m_tick;
    Q_EMIT tickChanged();
}

} // namespace quorl
