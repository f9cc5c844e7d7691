#pragma once

#include "chrome/JobClock.h"

#include <chrono>

namespace quorl::test
{

// A job clock for one test: time stands still until advanced. Lanes made with clock() read it.
class FakeJobClock
{
public:
    FakeJobClock() = default;
    FakeJobClock(const FakeJobClock &) = delete;
    FakeJobClock &operator=(const FakeJobClock &) = delete;

    JobClock clock() const
    {
        return JobClock([this] {
            return m_now;
        });
    }

    void advance(double seconds)
    {
        m_now +=
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }

private:
    JobClock::Time m_now = std::chrono::steady_clock::now();
};

} // namespace quorl::test
