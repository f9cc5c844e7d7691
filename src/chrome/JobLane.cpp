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

void JobLane::add(qint64 bytes, bool failed)
{
    QMutexLocker lock(&m_lock);
    if (!m_skipped.isEmpty())
        return;
    const JobClock::Time now = m_clock.now();
    if (!m_started)
        m_started = now;
    m_bytes += bytes;
    ++(failed ? m_failed : m_files);
    if (m_total > 0 && m_bytes >= m_total && !m_finished)
        m_finished = now;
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
    return {m_bytes, m_total, m_files, m_failed, speedLocked(m_clock.now())};
}

double JobLane::speedLocked(JobClock::Time now) const
{
    if (!m_started)
        return 0;
    // Fixed once the lane has finished: a lane waiting for the others keeps the speed it had.
    const double elapsed = JobClock::seconds(*m_started, m_finished.value_or(now));
    return elapsed > kSpeedAfterSeconds ? double(m_bytes) / elapsed : 0;
}

} // namespace quorl
