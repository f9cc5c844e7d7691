#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include <pthread.h>

namespace quorl
{

namespace
{

// Set while a worker runs the work of a queue finished at exit: its callbacks to the main thread count.
thread_local bool t_owesCallbacks = false;
// Callbacks of that work posted to the main thread and not run yet.
std::atomic<int> s_owedCallbacks{0};

// Posts fn to the main thread as a callback the settle at exit waits for.
void postOwed(QCoreApplication *app, std::function<void()> fn)
{
    ++s_owedCallbacks;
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

void WorkQueue::async(std::function<void()> work, int priority)
{
    start(std::move(work), counted(), priority);
}

void WorkQueue::asyncAfter(WorkQueue &earlier, std::function<void()> work)
{
    std::function<void()> release = [this, work = std::move(work), ended = counted()]() mutable {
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

std::shared_ptr<void> WorkQueue::counted()
{
    bool wasIdle = false;
    {
        const QMutexLocker lock(&m_countLock);
        wasIdle = m_ended == m_queued;
        ++m_queued;
    }
    if (m_finishedAtExit && wasIdle)
        Dispatch::finishAtExit();
    // Counted as ended when the work has run, or when drain() drops it unrun: the runnable goes either way.
    return std::shared_ptr<void>(nullptr, [this](void *) {
        this->ended();
    });
}

void WorkQueue::start(std::function<void()> work, std::shared_ptr<void> ended, int priority)
{
    const QByteArray name = m_label.toUtf8().left(15); // the kernel keeps 15 bytes of a thread name
    if (m_threadPerWork) {
        std::thread([work = std::move(work), name, ended = std::move(ended)]() mutable {
            ::pthread_setname_np(::pthread_self(), name.constData());
            work();
            ended.reset();
        }).detach();
        return;
    }
    m_pool.start(
        [work = std::move(work), name, owes = m_finishedAtExit, ended = std::move(ended)]() mutable {
            ::pthread_setname_np(::pthread_self(), name.constData());
            t_owesCallbacks = owes;
            work();
            t_owesCallbacks = false;
            ended.reset();
        },
        priority);
}

void WorkQueue::ended()
{
    const QMutexLocker lock(&m_countLock);
    ++m_ended;
    while (!m_afterMarks.isEmpty() && m_afterMarks.constFirst().first <= m_ended)
        m_afterMarks.takeFirst().second();
    m_endedOne.wakeAll();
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

namespace Dispatch
{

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
            for (WorkQueue *queue : queuesFinishedAtExit())
                queue->waitForDone();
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

void finishQueues()
{
    // One queue's work may wait for another's (a move waits for the writes asked before it): until all are idle.
    for (;;) {
        for (WorkQueue *queue : queuesFinishedAtExit())
            queue->waitForDone();
        const QList<WorkQueue *> all = queuesFinishedAtExit();
        if (std::all_of(all.cbegin(), all.cend(), [](const WorkQueue *queue) {
                return queue->isIdle();
            }))
            return;
    }
}

void finishAtExit()
{
    // exit() runs its handlers newest first, each static's destructor among them: registered anew whenever a
    // queue finished at exit gets work after a rest, the wait runs before the statics that work has come to use
    // are destroyed. The wait ends at once when nothing is queued, so the older registrations cost nothing.
    std::atexit([] {
        finishQueues();
    });
}

void settle()
{
    for (;;) {
        for (WorkQueue *queue : queuesFinishedAtExit())
            queue->waitForDone();
        // Only what was handed to the main thread runs here: no timer, window event or key of the windows
        // going away.
        if (QCoreApplication *app = QCoreApplication::instance(); app && isMainThread())
            QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
        const QList<WorkQueue *> all = queuesFinishedAtExit();
        const bool idle = std::all_of(all.cbegin(), all.cend(), [](const WorkQueue *queue) {
            return queue->isIdle();
        });
        // Without the event loop's thread, or once the application object is gone, nobody runs the callbacks:
        // the queues' own work is all there is.
        if (idle && (s_owedCallbacks.load() == 0 || !isMainThread() || !QCoreApplication::instance()))
            return;
    }
}

} // namespace Dispatch

} // namespace quorl
