#pragma once

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QThreadPool>
#include <QWaitCondition>

#include <functional>
#include <limits>
#include <memory>

namespace quorl
{

class WorkQueue;

namespace Dispatch
{
WorkQueue &serialFinishedAtExit(const QString &label);
WorkQueue &threadPerWork(const QString &label);
} // namespace Dispatch

// A named pool of worker threads with a fixed width; width 1 is a serial queue (work runs in the
// order it was queued). The label names the threads, so a debugger or `top -H` shows whose work runs.
// A queue made by Dispatch::threadPerWork() has no pool: each work runs at once on a thread of its own.
class WorkQueue
{
public:
    WorkQueue(QString label, int width);
    WorkQueue(const WorkQueue &) = delete;
    WorkQueue &operator=(const WorkQueue &) = delete;

    const QString &label() const { return m_label; }

    // The most work running at once.
    int width() const { return m_threadPerWork ? std::numeric_limits<int>::max() : m_pool.maxThreadCount(); }

    QThreadPool *pool() { return &m_pool; }

    // Higher priority runs first among queued work; work of one priority keeps its order.
    void async(std::function<void()> work, int priority = 0);

    // Queues work that starts once the work queued on earlier (a serial queue) before now has ended, run or
    // dropped: so work here can wait for what was asked there before it without waiting for what comes after.
    // It counts here at once (the queue is not idle, waitForDone() waits for it) and holds no worker while it
    // waits; work queued so on one queue after one earlier queue keeps its order.
    void asyncAfter(WorkQueue &earlier, std::function<void()> work);

    // Blocks until every work queued so far, and what was queued meanwhile, has ended.
    void waitForDone();

    // Drops the work not started yet and waits for the running work to end (and for the work still waiting
    // for another queue, which starts once that queue let it).
    void drain();

    // Nothing queued and nothing running.
    bool isIdle() const;

private:
    friend WorkQueue &Dispatch::serialFinishedAtExit(const QString &label);
    friend WorkQueue &Dispatch::threadPerWork(const QString &label);
    // Counts a work in; the token counts it out when it goes, run or dropped.
    std::shared_ptr<void> counted();
    void start(std::function<void()> work, std::shared_ptr<void> ended, int priority);
    void ended();

    QString m_label;
    // Callbacks its work hands to the main thread are owed to the user: waited for by Dispatch::settle().
    bool m_finishedAtExit = false;
    // Each work on a fresh thread that nothing joins, and no pool.
    bool m_threadPerWork = false;
    // Before the pool: its end (which ends or drops the work left) still counts into them.
    mutable QMutex m_countLock;
    QWaitCondition m_endedOne;
    quint64 m_queued = 0;
    quint64 m_ended = 0;
    // Work of other queues waiting for this one's count of ended work to reach a mark, in the order asked.
    QList<QPair<quint64, std::function<void()>>> m_afterMarks;
    QThreadPool m_pool;
};

namespace Dispatch
{

// Runs fn on the main thread from the event loop, after what is already queued there.
// The one way a worker hands a result back to published state. Dropped once the application object is gone.
void toMain(std::function<void()> fn);
// Main thread: runs fn in a later turn of the event loop, as a callback owed to the user, which settle()
// waits for too: for main-thread work taken a share per turn that must end before the process does.
void later(std::function<void()> fn);

bool isMainThread();

// The shared concurrent queues for folder side tasks and long jobs. Both are never released, and are
// drained when the application object goes: nothing of theirs runs while the libraries' statics are
// destroyed at exit.
WorkQueue &userInitiated();
WorkQueue &utility();

// A new concurrent queue drained as those two are when the application object goes. Never released; callers
// keep it in a static of their own.
WorkQueue &drainedAtExit(const QString &label, int width);

// A new queue that runs each work at once on a fresh thread of its own, which nothing joins, not even the exit:
// for work that may block in the kernel for as long as a disk or a network sleeps (a stat, a read), which must
// hold nobody. Such work owns everything it touches, so that it may end after whoever asked for it went. Never
// released; callers keep it in a static of their own.
WorkQueue &threadPerWork(const QString &label);

// Drains every queue made by drainedAtExit (the shared ones included): what is queued is dropped, what runs is
// waited for. The application object's going does it; tests do it between cases.
void drainAll();

// A new serial queue whose work, queued and running, all finishes when the application object goes: for
// writes that a cut-off would leave half done. Never released; callers keep it in a static of their own.
WorkQueue &serialFinishedAtExit(const QString &label);

// Main thread, before the process ends (and wherever every change asked for must be on disk): runs the
// queues finished at exit until they are idle, and delivers every callback their work handed to the main
// thread, with whatever those queue in turn (an undo that waited for a step, its writes, their results), in
// order. Other callbacks handed to the main thread run on the way; nothing else of the event loop does.
void settle();

// Blocks until the queues finished at exit have run everything queued on them, and what that queued on them in
// turn; callbacks to the main thread are not run. Any thread but the queues' own.
void finishQueues();

// Makes exit() itself wait for the queues finished at exit, on the paths that never come back to main() (the
// windowing system gone, Qt ending the process from inside): what was queued for the disk is written before
// the process ends. A callback of that work to the main thread cannot run any more, so an undo that waited
// for it is lost. Called by the queues when work arrives; needs no call of its own.
void finishAtExit();

} // namespace Dispatch

} // namespace quorl
