#include "platform/JobWatch.h"

#include "platform/Lanes.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <limits>

namespace quorl
{

Strand::Strand(std::shared_ptr<JobWatch> watch, qsizetype index)
    : m_watch(std::move(watch))
    , m_index(index)
{
}

bool Strand::goesOn() const
{
    const QMutexLocker lock(&m_watch->m_lock);
    JobWatch::Signs &signs = m_watch->m_strands[m_index];
    signs.last = m_watch->m_clock.elapsed();
    return !signs.givenUp;
}

bool Strand::isStopped() const
{
    return m_watch->isStopped();
}

void Strand::setIdle(bool idle) const
{
    const QMutexLocker lock(&m_watch->m_lock);
    JobWatch::Signs &signs = m_watch->m_strands[m_index];
    signs.idle = idle;
    signs.last = m_watch->m_clock.elapsed();
    m_watch->m_changed.wakeAll();
}

bool Strand::hand(const std::function<void()> &hand) const
{
    const QMutexLocker lock(&m_watch->m_lock);
    JobWatch::Signs &signs = m_watch->m_strands[m_index];
    signs.last = m_watch->m_clock.elapsed();
    if (signs.givenUp)
        return false;
    hand();
    return true;
}

JobWatch::JobWatch()
{
    m_clock.start();
}

void JobWatch::stop()
{
    const QMutexLocker lock(&m_lock);
    if (!m_stoppedAt)
        m_stoppedAt = m_clock.elapsed();
    m_changed.wakeAll();
}

bool JobWatch::isStopped() const
{
    const QMutexLocker lock(&m_lock);
    return m_stoppedAt.has_value();
}

int JobWatch::newCrew()
{
    const QMutexLocker lock(&m_lock);
    return ++m_lastCrew;
}

StrandPtr JobWatch::start(const Lanes &lanes, std::function<void(Strand &)> work, int crew)
{
    return start(lanes.queue(Lane::jobStrands), std::move(work), crew);
}

StrandPtr JobWatch::startBeside(std::function<void(Strand &)> work, int crew)
{
    WorkQueue *queue = nullptr;
    {
        const QMutexLocker lock(&m_lock);
        queue = m_queue;
    }
    return start(*queue, std::move(work), crew);
}

StrandPtr JobWatch::start(WorkQueue &queue, std::function<void(Strand &)> work, int crew)
{
    qsizetype index = 0;
    {
        const QMutexLocker lock(&m_lock);
        m_queue = &queue;
        index = m_strands.size();
        m_strands.append(Signs{m_clock.elapsed()});
        m_crews[crew].append(index);
    }
    auto strand = StrandPtr(new Strand(shared_from_this(), index));
    const bool started = queue.async([strand, work = std::move(work)] {
        work(*strand);
        strand->m_watch->end(strand->m_index);
    });
    if (!started) {
        // No thread left to run it: the strand counts as one whose disk did not answer, given up at once.
        const QMutexLocker lock(&m_lock);
        m_strands[index].givenUp = true;
        m_changed.wakeAll();
    }
    return strand;
}

void JobWatch::end(qsizetype index)
{
    const QMutexLocker lock(&m_lock);
    m_strands[index].ended = true;
    m_changed.wakeAll();
}

bool JobWatch::isGivenUp(const Strand &strand) const
{
    const QMutexLocker lock(&m_lock);
    return m_strands.at(strand.m_index).givenUp;
}

bool JobWatch::wait(int crew, std::optional<std::chrono::milliseconds> limit)
{
    QMutexLocker lock(&m_lock);
    const std::optional<qint64> until =
        limit ? std::optional<qint64>(m_clock.elapsed() + limit->count()) : std::nullopt;
    for (;;) {
        const qint64 now = m_clock.elapsed();
        qint64 next = std::numeric_limits<qint64>::max();
        bool waiting = false;
        const QList<qsizetype> strands = m_crews.value(crew);
        for (const qsizetype index : strands) {
            Signs &signs = m_strands[index];
            if (signs.ended || signs.givenUp)
                continue;
            // A look past its limit, or a strand silent since the stop (or since its last sign after it), holds
            // a disk that does not answer.
            std::optional<qint64> due = until;
            if (m_stoppedAt && !signs.idle) {
                const qint64 quiet = std::max(*m_stoppedAt, signs.last) + kStoppedQuiet.count();
                due = due ? std::min(*due, quiet) : quiet;
            }
            if (due && now >= *due) {
                signs.givenUp = true;
                continue;
            }
            waiting = true;
            if (due)
                next = std::min(next, *due);
        }
        if (!waiting)
            break;
        if (next == std::numeric_limits<qint64>::max())
            m_changed.wait(&m_lock);
        else
            m_changed.wait(&m_lock, QDeadlineTimer(next - now));
    }
    const QList<qsizetype> strands = m_crews.value(crew);
    return std::none_of(strands.cbegin(), strands.cend(), [this](qsizetype index) {
        return m_strands.at(index).givenUp;
    });
}

} // namespace quorl
