#pragma once

#include <functional>

namespace quorl::Sound
{

// The refusal beep. The application installs the real sound at start; tests count beeps instead.
void beep();
int beepCount();
void setBeepHandler(std::function<void()> handler);

} // namespace quorl::Sound
