#include "viewer/ui/ClippingOverlay.h"

namespace quorl
{

ClippingOverlay::ClippingOverlay(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClippingOverlay::setPhoto(const QString &path, int revision)
{
    if (m_path == path && m_revision == revision)
        return;
    m_path = path;
    m_revision = revision;
    update();
}

// The mask comes with the clipping analysis; until then the overlay draws nothing.
void ClippingOverlay::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
}

} // namespace quorl
