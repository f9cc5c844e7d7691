#pragma once

// A backup disk that stops answering, as a sleeping network share or a FUSE mount whose daemon is stopped
// does: every look at its path waits on the look's own thread until released. The looks go on when the
// case ends, so that no thread is left waiting for a test that is over.

#include "send/Backup.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <memory>

namespace quorl::test
{

class HeldLooks
{
public:
    explicit HeldLooks(const QString &path)
        : m_state(std::make_shared<State>())
    {
        m_state->path = path;
        m_before = Backup::setLookHold([state = m_state](const QString &looked) {
            if (looked != state->path)
                return;
            QMutexLocker lock(&state->lock);
            ++state->held;
            state->changed.wakeAll();
            while (!state->released)
                state->changed.wait(&state->lock);
        });
    }

    HeldLooks(const HeldLooks &) = delete;
    HeldLooks &operator=(const HeldLooks &) = delete;

    ~HeldLooks()
    {
        release();
        Backup::setLookHold(m_before);
    }

    // How many looks at the path are (or were) held.
    int held() const
    {
        QMutexLocker lock(&m_state->lock);
        return m_state->held;
    }

    // Blocks until a look at the path is held, up to ms; false when none came.
    bool waitForLook(int ms = 5000) const
    {
        const QDeadlineTimer deadline(ms);
        QMutexLocker lock(&m_state->lock);
        while (m_state->held == 0 && !deadline.hasExpired())
            m_state->changed.wait(&m_state->lock, deadline);
        return m_state->held > 0;
    }

    // The disk answers again.
    void release()
    {
        QMutexLocker lock(&m_state->lock);
        m_state->released = true;
        m_state->changed.wakeAll();
    }

private:
    struct State {
        QMutex lock;
        QWaitCondition changed;
        QString path;
        int held = 0;
        bool released = false;
    };

    std::shared_ptr<State> m_state;
    Backup::LookHold m_before;
};

} // namespace quorl::test
