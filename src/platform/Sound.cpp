/*
 * Counts every beep, then plays it only when a player was given.
 */
#include "platform/Sound.h"

#include <utility>

namespace quorl
{

Sound::Sound(Player player)
    : m_player(std::move(player))
{
}

void Sound::beep()
{
    ++m_count;
    // An empty player plays nothing, so tests still read the count.
    if (m_player)
        m_player();
}

} // namespace quorl
