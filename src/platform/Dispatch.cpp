#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorl
{

namespace
{

// Set while a worker runs the work of a queue finished at exit: its callbacks to the main thread count.
thread_local bool t_owesCallbacks = false;
// Callbacks of that work posted to the main thread and not run yet.
std::atomic<int> s_owedCallbacks{0};

// Something the settle waits for happened: a work of a queue finished at exit ended, or a callback owed to the
// user was handed to the main thread.
struct Changes {
    std::mutex lock;
    std::condition_variable changed;
    quint64 count = 0;
};

Changes &changes()
{
    static auto *s = new Changes;
    return *s;
}

void noteChange()
{
    Changes &all = changes();
    {
        std::lock_guard lock(all.lock);
        ++all.count;
    }
    all.changed.notify_all();
}

// Posts fn to the main thread as a callback the settle at exit waits for.
void postOwed(QCoreApplication *app, std::function<void()> fn)
{
    ++s_owedCallbacks;
    noteChange();
    QMetaObject::invokeMethod(
        app,
        [fn = std::move(fn)] {
            --s_owedCallbacks;
            fn();
        },
        Qt::QueuedConnection);
}

} // namespace

WorkQueue::WorkQueue(QString label, int width)
    : m_label(std::move(label))
{
    m_pool.setMaxThreadCount(qMax(1, width));
    m_pool.setObjectName(m_label);
}

bool WorkQueue::async(std::function<void()> work, int priority, Writes writes)
{
    return start(std::move(work), counted(std::move(writes)), priority);
}

void WorkQueue::asyncAfter(WorkQueue &earlier, std::function<void()> work, Writes writes)
{
    std::function<void()> release = [this, work = std::move(work), ended = counted(std::move(writes))]() mutable {
        start(std::move(work), std::move(ended), 0);
    };
    // Released under the earlier queue's lock, both here and where its work ends: work asked after other work
    // never overtakes it on its way in.
    const QMutexLocker lock(&earlier.m_countLock);
    if (earlier.m_ended >= earlier.m_queued) {
        release();
        return;
    }
    earlier.m_afterMarks.append({earlier.m_queued, std::move(release)});
}

std::shared_ptr<void> WorkQueue::counted(Writes writes)
{
    bool wasIdle = false;
    quint64 serial = 0;
    {
        const QMutexLocker lock(&m_countLock);
        wasIdle = m_ended == m_queued;
        serial = ++m_queued;
        if (m_finishedAtExit)
            m_writes.insert(serial, std::move(writes));
    }
    if (m_finishedAtExit && wasIdle)
        Dispatch::finishAtExit();
    // Counted as ended when the work has run, or when drain() drops it unrun: the runnable goes either way.
    // The token holds the work's number.
    return std::shared_ptr<void>(new quint64(serial), [this](void *number) {
        const quint64 serial = *static_cast<quint64 *>(number);
        delete static_cast<quint64 *>(number);
        this->ended(serial);
    });
}

bool WorkQueue::start(std::function<void()> work, std::shared_ptr<void> ended, int priority)
{
    const QByteArray name = m_label.toUtf8().left(15); // the kernel keeps 15 bytes of a thread name
    if (m_threadPerWork) {
        // Without a thread the work is dropped: its count goes with the body that never ran.
        return Dispatch::startThread(name, [work = std::move(work), ended = std::move(ended)]() mutable {
            work();
            ended.reset();
        });
    }
    m_pool.start(
        [this, work = std::move(work), name, owes = m_finishedAtExit, ended = std::move(ended)]() mutable {
            ::pthread_setname_np(::pthread_self(), name.constData());
            t_owesCallbacks = owes;
            // The work's thread's CPU time is the sign that it goes on (sign()): only where the quit waits.
            const quint64 serial = *static_cast<const quint64 *>(ended.get());
            clockid_t clock = 0;
            const bool watched = owes && ::pthread_getcpuclockid(::pthread_self(), &clock) == 0;
            if (watched) {
                const QMutexLocker lock(&m_countLock);
                m_running.insert(serial, clock);
            }
            work();
            if (watched) {
                const QMutexLocker lock(&m_countLock);
                m_running.remove(serial);
            }
            t_owesCallbacks = false;
            ended.reset();
        },
        priority);
    return true;
}

void WorkQueue::ended(quint64 serial)
{
    {
        const QMutexLocker lock(&m_countLock);
        ++m_ended;
        m_writes.remove(serial);
        while (!m_afterMarks.isEmpty() && m_afterMarks.constFirst().first <= m_ended)
            m_afterMarks.takeFirst().second();
        m_endedOne.wakeAll();
    }
    if (m_finishedAtExit)
        noteChange();
}

QPair<quint64, qint64> WorkQueue::sign() const
{
    const QMutexLocker lock(&m_countLock);
    qint64 cpu = 0;
    for (const clockid_t clock : m_running) {
        timespec time = {};
        if (::clock_gettime(clock, &time) == 0)
            cpu += qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    }
    return {m_ended, cpu};
}

QList<Writes> WorkQueue::giveUp()
{
    const QMutexLocker lock(&m_countLock);
    m_givenUpAt = m_queued;
    return m_writes.values();
}

bool WorkQueue::isHeld() const
{
    const QMutexLocker lock(&m_countLock);
    return m_givenUpAt && !m_writes.isEmpty() && m_writes.firstKey() <= *m_givenUpAt;
}

bool WorkQueue::owesWork() const
{
    const QMutexLocker lock(&m_countLock);
    if (m_ended == m_queued)
        return false;
    return !m_givenUpAt || m_writes.isEmpty() || m_writes.lastKey() > *m_givenUpAt;
}

QList<Writes> WorkQueue::owedWrites() const
{
    const QMutexLocker lock(&m_countLock);
    return m_writes.values();
}

void WorkQueue::waitForDone()
{
    {
        QMutexLocker lock(&m_countLock);
        while (m_ended < m_queued)
            m_endedOne.wait(&m_countLock);
    }
    // The workers' last steps after their work counted itself out.
    m_pool.waitForDone();
}

bool WorkQueue::isIdle() const
{
    const QMutexLocker lock(&m_countLock);
    return m_ended == m_queued;
}

void WorkQueue::drain()
{
    m_pool.clear();
    waitForDone();
}

bool JoinedThreads::start(std::function<void()> body)
{
    try {
        m_threads.emplace_back(std::move(body));
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

void JoinedThreads::join()
{
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
}

std::chrono::milliseconds quitQuietLimit()
{
    static const std::chrono::milliseconds s =
        Dispatch::limitFromEnvironment("QUORL_QUIT_QUIET_LIMIT_MS", kQuitQuietLimit, std::chrono::seconds(1));
    return s;
}

namespace Dispatch
{

std::chrono::milliseconds limitFromEnvironment(
    const char *variable, std::chrono::milliseconds limit, std::chrono::milliseconds floor)
{
    bool ok = false;
    const qint64 given = qEnvironmentVariableIntValue(variable, &ok);
    if (!ok)
        return limit;
    return std::clamp(std::chrono::milliseconds(given), floor, limit);
}

void toMain(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // at exit nobody is left to hear it
    if (!t_owesCallbacks) {
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
        return;
    }
    postOwed(app, std::move(fn));
}

void later(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    postOwed(app, std::move(fn));
}

bool isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool startThread(const QByteArray &name, std::function<void()> body)
{
    try {
        // The kernel keeps 15 bytes of a thread's name.
        std::thread([name = name.left(15), body = std::move(body)]() mutable {
            ::pthread_setname_np(::pthread_self(), name.constData());
            body();
        }).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

namespace
{

struct Drained {
    QMutex lock;
    QList<WorkQueue *> queues;
};

Drained &drained()
{
    static auto *s = new Drained;
    return *s;
}

} // namespace

void drainAll()
{
    Drained &all = drained();
    const QList<WorkQueue *> queues = [&all] {
        const QMutexLocker locked(&all.lock);
        return all.queues;
    }();
    for (WorkQueue *queue : queues)
        queue->drain();
}

WorkQueue &drainedAtExit(const QString &label, int width)
{
    Drained &all = drained();
    auto *queue = new WorkQueue(label, width);
    const QMutexLocker locked(&all.lock);
    // Drained before the application object goes. Without it a worker still asking the MIME database or
    // xdg-mime when main() returns runs on while exit() destroys Qt's global statics under it, and the
    // process crashes after its work is done. Work not started yet is dropped, as the exit always dropped it;
    // running work (a copy, say) ends first rather than leaving a half-written temporary.
    if (all.queues.isEmpty())
        qAddPostRoutine(drainAll);
    all.queues.append(queue);
    return *queue;
}

WorkQueue &userInitiated()
{
    static WorkQueue &s = drainedAtExit(QStringLiteral("quorl.user"), qMax(2, QThread::idealThreadCount()));
    return s;
}

WorkQueue &utility()
{
    static WorkQueue &s = drainedAtExit(QStringLiteral("quorl.utility"), qMax(2, QThread::idealThreadCount() / 2));
    return s;
}

namespace
{

QMutex finishedAtExitLock;

QList<WorkQueue *> &finishedAtExit()
{
    static QList<WorkQueue *> queues;
    return queues;
}

// A copy, since finishing one queue may register another.
QList<WorkQueue *> queuesFinishedAtExit()
{
    const QMutexLocker lock(&finishedAtExitLock);
    return finishedAtExit();
}

} // namespace

WorkQueue &serialFinishedAtExit(const QString &label)
{
    auto *queue = new WorkQueue(label, 1);
    queue->m_finishedAtExit = true;
    const QMutexLocker lock(&finishedAtExitLock);
    if (finishedAtExit().isEmpty()) {
        qAddPostRoutine([] {
            for (WorkQueue *queue : queuesFinishedAtExit()) {
                if (!queue->isHeld())
                    queue->waitForDone();
            }
        });
    }
    finishedAtExit().append(queue);
    return *queue;
}

WorkQueue &threadPerWork(const QString &label)
{
    auto *queue = new WorkQueue(label, 1);
    queue->m_threadPerWork = true;
    return *queue;
}

QList<Writes> owedWrites()
{
    QList<Writes> owed;
    for (const WorkQueue *queue : queuesFinishedAtExit())
        owed += queue->owedWrites();
    return owed;
}

void finishQueues()
{
    // One queue's work may wait for another's (a move waits for the writes asked before it): until all are idle.
    // A queue the quit gave up on waits for a disk that does not answer; the process ends without it.
    for (;;) {
        for (WorkQueue *queue : queuesFinishedAtExit()) {
            if (!queue->isHeld())
                queue->waitForDone();
        }
        const QList<WorkQueue *> all = queuesFinishedAtExit();
        if (std::all_of(all.cbegin(), all.cend(), [](const WorkQueue *queue) {
                return queue->isIdle() || queue->isHeld();
            }))
            return;
    }
}

namespace
{

// The CPU time every thread of the process but the calling one has taken, to the nanosecond: a thread stuck in
// the kernel takes none, and the sum stays exactly where it was.
qint64 othersCpuNanoseconds()
{
    const pid_t self = pid_t(::syscall(SYS_gettid));
    qint64 sum = 0;
    DIR *tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return -1;
    while (const dirent *task = ::readdir(tasks)) {
        const pid_t tid = pid_t(std::atol(task->d_name));
        if (tid <= 0 || tid == self)
            continue;
        // The kernel's clock of a thread of this process, as pthread_getcpuclockid() makes it from its id.
        const clockid_t clock = clockid_t((~unsigned(tid) << 3) | 6);
        timespec time = {};
        if (::clock_gettime(clock, &time) == 0)
            sum += qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    }
    ::closedir(tasks);
    return sum;
}

} // namespace

void endWhenQuiet(int status, std::chrono::milliseconds quiet)
{
    // Without a thread to watch, the teardown goes on as it would without a disk asleep: nothing asked is lost.
    startThread(QByteArrayLiteral("quorl.end"), [status, quiet] {
        using Clock = std::chrono::steady_clock;
        qint64 seen = -1;
        Clock::time_point lastSign = Clock::now();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const qint64 others = othersCpuNanoseconds();
            const Clock::time_point now = Clock::now();
            if (others != seen) {
                seen = others;
                lastSign = now;
            } else if (now - lastSign >= quiet) {
                std::fputs("quorl: ending without the work a disk that does not answer holds\n", stderr);
                // The standard streams only: a stream that a decode reads through stays locked while its disk
                // sleeps, and a flush of every stream would wait for that disk.
                std::fflush(stdout);
                std::fflush(stderr);
                ::_exit(status);
            }
        }
    });
}

namespace
{

struct ExitLimit {
    std::mutex lock;
    std::chrono::milliseconds quiet = quitQuietLimit();
    std::function<void(const QList<Writes> &)> tell;
};

ExitLimit &exitLimit()
{
    static auto *s = new ExitLimit;
    return *s;
}

QList<Writes> settleWatching(
    std::optional<std::chrono::milliseconds> quiet, const std::function<void()> &meanwhile, bool runCallbacks = true);

} // namespace

void finishAtExit()
{
    // exit() runs its handlers newest first, each static's destructor among them: registered anew whenever a
    // queue finished at exit gets work after a rest, the wait runs before the statics that work has come to use
    // are destroyed. The wait ends at once when nothing is queued, so the older registrations cost nothing.
    std::atexit([] {
        if (finishOnExit()) {
            std::chrono::milliseconds quiet{};
            {
                ExitLimit &limit = exitLimit();
                const std::lock_guard lock(limit.lock);
                quiet = limit.quiet;
            }
            endWhenQuiet(EXIT_FAILURE, quiet);
        }
    });
}

void setExitLimit(std::chrono::milliseconds quiet, std::function<void(const QList<Writes> &)> tell)
{
    ExitLimit &limit = exitLimit();
    const std::lock_guard lock(limit.lock);
    limit.quiet = quiet;
    limit.tell = std::move(tell);
}

bool finishOnExit()
{
    std::chrono::milliseconds quiet{};
    std::function<void(const QList<Writes> &)> tell;
    {
        ExitLimit &limit = exitLimit();
        const std::lock_guard lock(limit.lock);
        quiet = limit.quiet;
        tell = limit.tell;
    }
    if (!tell) {
        finishQueues();
        return false;
    }
    const QList<Writes> unwritten = settleWatching(quiet, {}, false);
    if (unwritten.isEmpty())
        return false;
    tell(unwritten);
    return true;
}

namespace
{

// Runs what was handed to the main thread: only that, no timer, window event or key of the windows going away.
void deliverCallbacks()
{
    if (QCoreApplication *app = QCoreApplication::instance(); app && isMainThread())
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
}

bool callbacksOwed()
{
    // Without the event loop's thread, or once the application object is gone, nobody runs the callbacks: the
    // queues' own work is all there is.
    return s_owedCallbacks.load() != 0 && isMainThread() && QCoreApplication::instance();
}

// The settle that keeps the window answering or gives up on a disk that does not answer: it waits a little at
// a time for a change rather than for a queue's end. Without runCallbacks (exit(), where nobody hears them any
// more), only the queues' own work is waited for.
QList<Writes> settleWatching(
    std::optional<std::chrono::milliseconds> quiet, const std::function<void()> &meanwhile, bool runCallbacks)
{
    using Clock = std::chrono::steady_clock;
    QList<Writes> givenUp;
    QHash<const WorkQueue *, QPair<quint64, qint64>> signs;
    Clock::time_point lastSign = Clock::now();
    quint64 seen = 0;
    for (;;) {
        {
            Changes &all = changes();
            std::lock_guard lock(all.lock);
            seen = all.count;
        }
        if (runCallbacks)
            deliverCallbacks();
        if (meanwhile)
            meanwhile();
        const QList<WorkQueue *> all = queuesFinishedAtExit();
        QList<WorkQueue *> owing;
        for (WorkQueue *queue : all) {
            if (queue->owesWork())
                owing.append(queue);
        }
        if (owing.isEmpty() && (!runCallbacks || !callbacksOwed()))
            return givenUp;
        // The user's writes go on while any of them shows a sign: a queue may wait for another's work (a move
        // after a long rating), and one that goes on elsewhere is never given up on for the one that waits.
        const Clock::time_point now = Clock::now();
        for (const WorkQueue *queue : std::as_const(owing)) {
            const QPair<quint64, qint64> sign = queue->sign();
            const auto known = signs.constFind(queue);
            if (known == signs.cend() || *known != sign) {
                signs.insert(queue, sign);
                lastSign = now;
            }
        }
        if (quiet && !owing.isEmpty() && now - lastSign >= *quiet) {
            for (WorkQueue *queue : std::as_const(owing))
                givenUp += queue->giveUp();
            signs.clear();
            continue;
        }
        Changes &changed = changes();
        std::unique_lock lock(changed.lock);
        changed.changed.wait_for(lock, std::chrono::milliseconds(5), [&] {
            return changed.count != seen;
        });
    }
}

} // namespace

QList<Writes> settle(std::optional<std::chrono::milliseconds> quiet, const std::function<void()> &meanwhile)
{
    if (quiet || meanwhile)
        return settleWatching(quiet, meanwhile);
    for (;;) {
        for (WorkQueue *queue : queuesFinishedAtExit())
            queue->waitForDone();
        deliverCallbacks();
        const QList<WorkQueue *> all = queuesFinishedAtExit();
        const bool idle = std::all_of(all.cbegin(), all.cend(), [](const WorkQueue *queue) {
            return queue->isIdle();
        });
        if (idle && !callbacksOwed())
            return {};
    }
}

} // namespace Dispatch

} // namespace quorl
