#pragma once

#include <QString>

namespace quorl::LosslessRotate
{

// Turns a photo a quarter turn without re-encoding its pixels: rendered files get a new orientation tag,
// RAW files a new orientation in their sidecar. False when the photo was left as it was.
bool rotate(const QString &photo, bool clockwise);

} // namespace quorl::LosslessRotate
