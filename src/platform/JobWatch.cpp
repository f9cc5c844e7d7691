#include "platform/JobWatch.h"

#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/Places.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace quorl
{

namespace
{

// The note of folders that strands given up on wrote into: one folder's bytes a line, in the user's state folder.
// One writer in the process at a time.
QMutex &noteLock()
{
    static auto *s = new QMutex;
    return *s;
}

QString notePath()
{
    return Places::state() + QStringLiteral("/unswept-folders");
}

QList<QByteArray> readNoteLocked()
{
    QFile file(notePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> folders;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty() && !folders.contains(line))
            folders.append(line);
    }
    return folders;
}

void writeNoteLocked(const QList<QByteArray> &folders)
{
    const QString path = notePath();
    if (folders.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    for (const QByteArray &folder : folders)
        bytes += folder + '\n';
    FileOps::atomicWrite(path, bytes);
}

void note(const QStringList &folders)
{
    const QMutexLocker lock(&noteLock());
    QList<QByteArray> noted = readNoteLocked();
    const qsizetype before = noted.size();
    for (const QString &folder : folders) {
        const QByteArray bytes = QFile::encodeName(folder);
        if (!bytes.contains('\n') && !noted.contains(bytes))
            noted.append(bytes);
    }
    if (noted.size() != before)
        writeNoteLocked(noted);
}

// Sweeps a folder a strand given up on wrote into; it leaves the note once the disk answered.
void sweep(const QString &folder)
{
    FileOps::removeLeftovers(folder);
    const QMutexLocker lock(&noteLock());
    QList<QByteArray> noted = readNoteLocked();
    if (noted.removeAll(QFile::encodeName(folder)) > 0)
        writeNoteLocked(noted);
}

} // namespace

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

void Strand::writesInto(const QString &folder) const
{
    const QMutexLocker lock(&m_watch->m_lock);
    QStringList &folders = m_watch->m_strands[m_index].folders;
    if (!folders.contains(folder))
        folders.append(folder);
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
        m_strands.append(Signs{m_clock.elapsed(), false, false, false, {}});
        m_crews[crew].append(index);
    }
    auto strand = StrandPtr(new Strand(shared_from_this(), index));
    const bool started = queue.async([strand, work = std::move(work)] {
        work(*strand);
        // Given up on, it ends once its disk answered: what its held writes left there goes now.
        for (const QString &folder : strand->m_watch->end(strand->m_index))
            sweep(folder);
    });
    if (!started) {
        // No thread left to run it: the strand counts as one whose disk did not answer, given up at once.
        const QMutexLocker lock(&m_lock);
        m_strands[index].givenUp = true;
        m_changed.wakeAll();
    }
    return strand;
}

QStringList JobWatch::end(qsizetype index)
{
    const QMutexLocker lock(&m_lock);
    Signs &signs = m_strands[index];
    signs.ended = true;
    m_changed.wakeAll();
    return signs.givenUp ? signs.folders : QStringList();
}

void JobWatch::sweepLeftBehind(const Lanes &lanes)
{
    // Read off the start's thread too; each folder then on a thread of its own, as its disk may sleep.
    WorkQueue &strands = lanes.queue(Lane::jobStrands);
    strands.async([&strands] {
        for (const QString &folder : leftBehind()) {
            strands.async([folder] {
                sweep(folder);
            });
        }
    });
}

QStringList JobWatch::leftBehind()
{
    const QMutexLocker lock(&noteLock());
    QStringList folders;
    for (const QByteArray &folder : readNoteLocked())
        folders.append(QFile::decodeName(folder));
    return folders;
}

bool JobWatch::isGivenUp(const Strand &strand) const
{
    const QMutexLocker lock(&m_lock);
    return m_strands.at(strand.m_index).givenUp;
}

bool JobWatch::wait(int crew, std::optional<std::chrono::milliseconds> limit)
{
    QStringList givenUpIn;
    const bool whole = waitLocked(crew, limit, givenUpIn);
    // Noted off the lock: the note is a write to the user's own disk.
    if (!givenUpIn.isEmpty())
        note(givenUpIn);
    return whole;
}

bool JobWatch::waitLocked(int crew, std::optional<std::chrono::milliseconds> limit, QStringList &givenUpIn)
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
                givenUpIn += signs.folders;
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
