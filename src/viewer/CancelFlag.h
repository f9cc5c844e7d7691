#pragma once

#include <QMutex>

#include <memory>

namespace quorl
{

// A Boolean guarded by a lock, shared between a queued piece of work and the code that may cancel it.
// The canceller sets it at any time from any thread; the work reads it before it starts, so work cancelled
// before it begins does nothing, and a decode reads it again while it runs and stops.
class CancelFlag
{
public:
    void cancel()
    {
        QMutexLocker lock(&m_lock);
        m_value = true;
    }

    bool isCancelled() const
    {
        QMutexLocker lock(&m_lock);
        return m_value;
    }

private:
    mutable QMutex m_lock;
    bool m_value = false;
};

// One flag per request, held by the requester and by the work it queued. A null token never cancels.
using CancelToken = std::shared_ptr<CancelFlag>;

inline bool isCancelled(const CancelToken &token)
{
    return token && token->isCancelled();
}

} // namespace quorl
