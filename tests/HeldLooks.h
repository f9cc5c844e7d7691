#pragma once

// A disk that stops answering, as a sleeping network share or a FUSE mount whose daemon is stopped does: every
// look of the given looks at its path, a backup's (Backup) or the window's, waits on the look's own thread until
// released. The looks go on when the case ends, so that no thread is left waiting for a test that is over.

#include "platform/DiskLook.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QString>
#include <QTimer>
#include <QWaitCondition>

#include <memory>

namespace quorl::test
{

class HeldLooks
{
public:
    // wakesAfterMs: the disk answers again by itself after that long (a case that would otherwise wait on it for
    // good fails rather than hangs); by default it sleeps until release().
    HeldLooks(DiskLooks &looks, const QString &path, int wakesAfterMs = -1)
        : m_looks(looks)
        , m_state(std::make_shared<State>())
    {
        m_state->path = path;
        const auto hold = [state = m_state, wakesAfterMs](const QString &looked) {
            if (looked != state->path)
                return;
            const QDeadlineTimer wakes(wakesAfterMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(wakesAfterMs));
            QMutexLocker lock(&state->lock);
            ++state->held;
            ++state->holding;
            state->changed.wakeAll();
            while (!state->released && !wakes.hasExpired())
                state->changed.wait(&state->lock, wakes);
            --state->holding;
        };
        m_before = m_looks.setHold(hold);
    }

    HeldLooks(const HeldLooks &) = delete;
    HeldLooks &operator=(const HeldLooks &) = delete;

    ~HeldLooks()
    {
        release();
        m_looks.setHold(m_before);
    }

    // How many looks at the path are (or were) held.
    int held() const
    {
        QMutexLocker lock(&m_state->lock);
        return m_state->held;
    }

    // A look at the path waits for the disk now.
    bool holding() const
    {
        QMutexLocker lock(&m_state->lock);
        return m_state->holding > 0;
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
        int holding = 0;
        bool released = false;
    };

    DiskLooks &m_looks;
    std::shared_ptr<State> m_state;
    DiskLooks::Hold m_before;
};

// Counts the turns the window's event loop takes while a look of asleep waits for the disk: none means the
// window waited for the disk with it.
class TurnsWhileHeld
{
public:
    explicit TurnsWhileHeld(const HeldLooks &asleep)
    {
        m_ticks.callOnTimeout([this, &asleep] {
            if (asleep.holding())
                ++m_turns;
        });
        m_ticks.start(10);
    }

    int count() const { return m_turns; }

private:
    QTimer m_ticks;
    int m_turns = 0;
};

} // namespace quorl::test
