#include "files/LosslessRotate.h"

namespace quorl::LosslessRotate
{

bool rotate(const QString &photo, bool clockwise)
{
    // The rotation service fills this in; until then no photo is turned.
    Q_UNUSED(photo);
    Q_UNUSED(clockwise);
    return false;
}

} // namespace quorl::LosslessRotate
