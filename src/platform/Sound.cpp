#include "platform/Sound.h"

#include <atomic>
#include <mutex>

namespace quorl::Sound
{

namespace
{

std::atomic<int> s_count{0};
std::mutex s_mutex;

std::function<void()> &handler()
{
    static std::function<void()> h;
    return h;
}

} // namespace

void beep()
{
    ++s_count;
    std::function<void()> h;
    {
        std::lock_guard lock(s_mutex);
        h = handler();
    }
    if (h)
        h();
}

int beepCount()
{
    return s_count.load();
}

void setBeepHandler(std::function<void()> h)
{
    std::lock_guard lock(s_mutex);
    handler() = std::move(h);
}

} // namespace quorl::Sound
