#include "library/ui/PhotoMenu.h"

namespace quorl::PhotoMenu
{

// The photo context menu is built with the photo commands it offers; until then a context click on a photo
// opens nothing.
void show(
    Browser &browser, const QString &photo, const QPoint &globalPos, std::function<void()> onOpen, QWidget *parent)
{
    Q_UNUSED(browser);
    Q_UNUSED(photo);
    Q_UNUSED(globalPos);
    Q_UNUSED(onOpen);
    Q_UNUSED(parent);
}

} // namespace quorl::PhotoMenu
