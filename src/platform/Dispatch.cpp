#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThread>

#include <pthread.h>

namespace quorl
{

WorkQueue::WorkQueue(QString label, int width)
    : m_label(std::move(label))
{
    m_pool.setMaxThreadCount(qMax(1, width));
    m_pool.setObjectName(m_label);
}

void WorkQueue::async(std::function<void()> work, int priority)
{
    const QByteArray name = m_label.toUtf8().left(15); // the kernel keeps 15 bytes of a thread name
    m_pool.start(
        [work = std::move(work), name] {
            ::pthread_setname_np(::pthread_self(), name.constData());
            work();
        },
        priority);
}

void WorkQueue::drain()
{
    m_pool.clear();
    m_pool.waitForDone();
}

namespace Dispatch
{

void toMain(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // at exit nobody is left to hear it
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

WorkQueue &userInitiated()
{
    static auto *s = [] {
        auto *queue = new WorkQueue(QStringLiteral("quorl.user"), qMax(2, QThread::idealThreadCount()));
        // Drained before the application object goes. Without it a worker still asking the MIME database
        // or xdg-mime when main() returns runs on while exit() destroys Qt's global statics under it, and
        // the process crashes after its work is done. Work not started yet is dropped, as the exit always
        // dropped it; running work (a copy, say) ends first rather than leaving a half-written temporary.
        qAddPostRoutine([] {
            userInitiated().drain();
        });
        return queue;
    }();
    return *s;
}

WorkQueue &utility()
{
    static auto *s = [] {
        auto *queue = new WorkQueue(QStringLiteral("quorl.utility"), qMax(2, QThread::idealThreadCount() / 2));
        qAddPostRoutine([] {
            utility().drain(); // as userInitiated()
        });
        return queue;
    }();
    return *s;
}

namespace
{

QMutex finishedAtExitLock;

QList<WorkQueue *> &finishedAtExit()
{
    static QList<WorkQueue *> queues;
    return queues;
}

} // namespace

WorkQueue &serialFinishedAtExit(const QString &label)
{
    auto *queue = new WorkQueue(label, 1);
    const QMutexLocker lock(&finishedAtExitLock);
    if (finishedAtExit().isEmpty()) {
        qAddPostRoutine([] {
            QList<WorkQueue *> queues;
            {
                const QMutexLocker lock(&finishedAtExitLock);
                queues = finishedAtExit();
            }
            for (WorkQueue *queue : queues)
                queue->waitForDone();
        });
    }
    finishedAtExit().append(queue);
    return *queue;
}

} // namespace Dispatch

} // namespace quorl
