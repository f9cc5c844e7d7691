#include "files/CloudWatch.h"

#include "model/Browser.h"
#include "platform/Dispatch.h"

#include <QGuiApplication>

#include <algorithm>

namespace quorl
{

CloudWatch::CloudWatch(Browser &browser)
    : QObject(&browser)
{
}

CloudWatch::~CloudWatch()
{
    // A download still running finishes its file; its answer finds no browser.
    for (auto &queue : m_queues)
        queue->waitForDone();
}

bool CloudWatch::isApplicationActive() const
{
    if (m_active)
        return m_active();
    return !qGuiApp || qGuiApp->applicationState() == Qt::ApplicationActive;
}

WorkQueue *CloudWatch::newDownloadQueue()
{
    m_queues.push_back(std::make_unique<WorkQueue>(QStringLiteral("quorl.cloud.download"), 3));
    return m_queues.back().get();
}

void CloudWatch::releaseDownloadQueue(WorkQueue *queue)
{
    const auto it = std::find_if(m_queues.begin(), m_queues.end(), [queue](const auto &q) {
        return q.get() == queue;
    });
    if (it == m_queues.end())
        return;
    // Its last worker has posted its answer and is returning: waiting for it is a moment.
    (*it)->waitForDone();
    m_queues.erase(it);
}

} // namespace quorl
