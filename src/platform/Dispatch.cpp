#include "platform/Dispatch.h"

#include <QCoreApplication>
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

namespace Dispatch
{

void toMain(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT(app);
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

bool isMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

WorkQueue &userInitiated()
{
    static auto *s = new WorkQueue(QStringLiteral("quorl.user"), qMax(2, QThread::idealThreadCount()));
    return *s;
}

WorkQueue &utility()
{
    static auto *s = new WorkQueue(QStringLiteral("quorl.utility"), qMax(2, QThread::idealThreadCount() / 2));
    return *s;
}

} // namespace Dispatch

} // namespace quorl
