#pragma once

#include "chrome/Prefs.h"

namespace quorl::Prefs
{

// Applies the appearance setting (Prefs::kAppearance) to the whole application: "light" and "dark" switch to the Fusion
// style with its light or dark palette; anything else returns to the style and palette the desktop
// gave the application at start, so that the system's look is followed. Main thread only.
void applyAppearance(Appearance appearance);

} // namespace quorl::Prefs
