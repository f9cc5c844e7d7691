#pragma once

#include <QMutex>

#include <memory>

namespace quorl
{

// The stop request of one running job (copy, move, export or import, whatever the name says), shared by
// the job, its workers and the progress panel. Only the panel's Stop button (and a quit that stops every
// job) sets it; nothing clears it. Workers read it before each photo and before each queued backup copy
// and wind down on their own; the job's creator still ends the job.
class ImportCancelFlag
{
public:
    void set()
    {
        QMutexLocker lock(&m_lock);
        m_value = true;
    }

    bool value() const
    {
        QMutexLocker lock(&m_lock);
        return m_value;
    }

private:
    mutable QMutex m_lock;
    bool m_value = false;
};

using ImportCancelFlagPtr = std::shared_ptr<ImportCancelFlag>;

} // namespace quorl
