// The file actions the keyboard router gives the browser: rotation and the clipboard. The file actions
// of the file management feature fill them in.
#include "browser/Browser.h"

namespace quorl
{

void Browser::rotate(bool clockwise, const QString &photo)
{
    Q_UNUSED(clockwise);
    Q_UNUSED(photo);
}

void Browser::copyToPasteboard(const QString &photo)
{
    Q_UNUSED(photo);
}

} // namespace quorl
