#pragma once

#include <QString>
#include <QThreadPool>

#include <functional>

namespace quorl
{

// A named pool of worker threads with a fixed width; width 1 is a serial queue (work runs in the
// order it was queued). The label names the threads, so a debugger or `top -H` shows whose work runs.
class WorkQueue
{
public:
    WorkQueue(QString label, int width);
    WorkQueue(const WorkQueue &) = delete;
    WorkQueue &operator=(const WorkQueue &) = delete;

    const QString &label() const { return m_label; }

    int width() const { return m_pool.maxThreadCount(); }

    QThreadPool *pool() { return &m_pool; }

    // Higher priority runs first among queued work; work of one priority keeps its order.
    void async(std::function<void()> work, int priority = 0);

    void waitForDone() { m_pool.waitForDone(); }

    // Drops the work not started yet and waits for the running work to end.
    void drain();

private:
    QString m_label;
    QThreadPool m_pool;
};

namespace Dispatch
{

// Runs fn on the main thread from the event loop, after what is already queued there.
// The one way a worker hands a result back to published state. Dropped once the application object is gone.
void toMain(std::function<void()> fn);

bool isMainThread();

// The shared concurrent queues for folder side tasks and long jobs. Both are never released, and are
// drained when the application object goes: nothing of theirs runs while the libraries' statics are
// destroyed at exit.
WorkQueue &userInitiated();
WorkQueue &utility();

// A new serial queue whose work, queued and running, all finishes when the application object goes: for
// writes that a cut-off would leave half done. Never released; callers keep it in a static of their own.
WorkQueue &serialFinishedAtExit(const QString &label);

} // namespace Dispatch

} // namespace quorl
