/*
 * Keeps at most one load per owner running. start cancels the previous load, and a finished
 * watcher reports only while it is still m_watcher and its token is not cancelled.
 */
#include "viewer/ui/KeyedLoad.h"

#include <QFutureWatcher>

namespace quorl
{

void KeyedLoad::cancel()
{
    if (m_cancel)
        m_cancel->cancel();
    m_cancel.reset();
    if (m_watcher) {
        // Disconnecting from the owner drops the pending finished handler, so a late result never
        // reaches done.
        m_watcher->disconnect(m_owner);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
}

void KeyedLoad::start(
    const std::function<QFuture<Result>(const CancelToken &)> &begin, std::function<void(const Result &)> done)
{
    cancel();
    m_cancel = std::make_shared<CancelFlag>();
    auto *watcher = new QFutureWatcher<Result>(m_owner);
    m_watcher = watcher;
    const CancelToken token = m_cancel;
    QObject::connect(watcher, &QFutureWatcherBase::finished, m_owner, [this, watcher, token, done = std::move(done)] {
        if (watcher != m_watcher || isCancelled(token))
            return;
        const Result result = watcher->result();
        // The state is cleared before done runs, so done may start a new load without cancelling
        // itself.
        m_watcher = nullptr;
        m_cancel.reset();
        watcher->deleteLater();
        done(result);
    });
    watcher->setFuture(begin(token));
}

} // namespace quorl
