#include "chrome/JobLane.h"

#include <algorithm>

namespace quorl
{

JobLane::JobLane(QString name, QString detail, QString icon, qint64 total, JobClock clock)
    : m_id(QUuid::createUuid())
    , m_name(std::move(name))
    , m_detail(std::move(detail))
    , m_icon(std::move(icon))
    , m_clock(std::move(clock))
    , m_total(std::max<qint64>(0, total))
{
}

void JobLane::markStarted()
{
    QMutexLocker lock(&m_lock);
    if (!m_started && m_skipped.isEmpty())
        m_started = m_clock.now();
}

std::optional<JobClock::Time> JobLane::movedLocked()
{
    if (!m_skipped.isEmpty())
        return std::nullopt;
    const JobClock::Time now = m_clock.now();
    if (!m_started)
        m_started = now;
    m_lastByte = now;
    return now;
}

void JobLane::add(qint64 bytes, bool failed)
{
    QMutexLocker lock(&m_lock);
    const std::optional<JobClock::Time> now = movedLocked();
    if (!now)
        return;
    m_stepped = 0;
    m_bytes += bytes;
    ++(failed ? m_failed : m_files);
    if (m_total > 0 && m_bytes >= m_total && !m_finished)
        m_finished = *now;
}

void JobLane::step(qint64 bytes)
{
    QMutexLocker lock(&m_lock);
    if (movedLocked())
        m_stepped += std::max<qint64>(0, bytes);
}

void JobLane::dropSteps()
{
    QMutexLocker lock(&m_lock);
    m_stepped = 0;
}

void JobLane::setTotal(qint64 total)
{
    QMutexLocker lock(&m_lock);
    if (m_skipped.isEmpty())
        m_total = std::max<qint64>(0, total);
}

void JobLane::skip(const QString &why)
{
    QMutexLocker lock(&m_lock);
    m_total = 0;
    m_stepped = 0;
    m_skipped = why;
}

QString JobLane::skipped() const
{
    QMutexLocker lock(&m_lock);
    return m_skipped;
}

JobLane::Snapshot JobLane::snapshot() const
{
    QMutexLocker lock(&m_lock);
    const JobClock::Time now = m_clock.now();
    // The file on its way never shows as more than the lane has left, nor as the lane done: it is done once counted.
    const qint64 shown = m_total > 0 ? std::min(m_total - 1, m_bytes + m_stepped) : m_bytes + m_stepped;
    // As the time left, only a lane that knows its total: one still being measured says nothing yet.
    const bool runs = m_started && m_total > 0 && !m_finished && m_skipped.isEmpty();
    const double quiet = runs ? JobClock::seconds(m_lastByte.value_or(*m_started), now) : 0;
    return {std::max(m_bytes, shown), m_total, m_files, m_failed, speedLocked(now), std::max(0.0, quiet), runs};
}

double JobLane::speedLocked(JobClock::Time now) const
{
    if (!m_started)
        return 0;
    // Fixed once the lane has finished: a lane waiting for the others keeps the speed it had.
    const double elapsed = JobClock::seconds(*m_started, m_finished.value_or(now));
    return elapsed > kSpeedAfterSeconds ? double(m_bytes + m_stepped) / elapsed : 0;
}

} // namespace quorl
