#include "chrome/JobClock.h"

namespace quorl::JobClock
{

namespace
{

std::function<Time()> &source()
{
    static auto *s = new std::function<Time()>;
    return *s;
}

} // namespace

Time now()
{
    const auto &replaced = source();
    return replaced ? replaced() : std::chrono::steady_clock::now();
}

void setSource(std::function<Time()> replacement)
{
    source() = std::move(replacement);
}

} // namespace quorl::JobClock
