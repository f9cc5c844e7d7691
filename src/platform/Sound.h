#pragma once

#include <functional>

namespace quorl
{

// The refusal beep: a command that cannot do what was asked says so with it. Each application context owns
// one, made with the player of its desktop; one made without plays nothing and only counts, which is what
// tests read. Every beep today is asked for on the UI thread, the only thread that uses it.
class Sound
{
public:
    using Player = std::function<void()>;

    explicit Sound(Player player = {});
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;

    void beep();

    // How often this sound was asked to beep since it was made.
    int beepCount() const { return m_count; }

private:
    Player m_player;
    int m_count = 0;
};

} // namespace quorl
