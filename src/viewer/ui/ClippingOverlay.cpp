#include "viewer/ui/ClippingOverlay.h"

#include "viewer/ClippingMask.h"
#include "viewer/ui/ImagePlacement.h"

#include <QPaintEvent>
#include <QPainter>

namespace quorl
{

ClippingOverlay::ClippingOverlay(ClippingMask &masks, QWidget *parent)
    : QWidget(parent)
    , m_masks(masks)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

ClippingOverlay::~ClippingOverlay()
{
    m_load.cancel();
}

void ClippingOverlay::setPhoto(const QString &path, int revision)
{
    if (m_path == path && m_revision == revision)
        return;
    m_path = path;
    m_revision = revision;
    reload();
}

void ClippingOverlay::setMagnification(double zoom, QSizeF pan)
{
    if (m_zoom == zoom && m_pan == pan)
        return;
    m_zoom = zoom;
    m_pan = pan;
    update();
}

void ClippingOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reload();
}

void ClippingOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Switching clipping off stops listening; an analysis already running still finishes and keeps its
    // finding, so switching on again shows the mask at once.
    m_load.cancel();
    m_key.clear();
    showMask(QImage());
}

void ClippingOverlay::reload()
{
    // The mask is only wanted while the overlay is on screen.
    if (isHidden())
        return;
    const QString key = m_path.isEmpty() ? QString() : ClippingMask::cacheKey(m_path, m_revision);
    if (key == m_key)
        return;
    m_load.cancel();
    m_key = key;
    if (key.isEmpty()) {
        showMask(QImage());
        return;
    }
    if (const auto found = m_masks.cached(m_path, m_revision)) {
        showMask(*found);
        return;
    }
    showMask(QImage());
    const QString path = m_path;
    const int revision = m_revision;
    m_load.start(
        [this, path, revision](const CancelToken &) {
            return m_masks.make(path, revision);
        },
        [this](const KeyedLoad::Result &result) {
            showMask(result.value_or(QImage()));
        });
}

void ClippingOverlay::showMask(const QImage &mask)
{
    if (mask.isNull() && m_mask.isNull())
        return;
    m_mask = mask;
    update();
    Q_EMIT maskChanged();
}

void ClippingOverlay::paintEvent(QPaintEvent *event)
{
    if (m_mask.isNull())
        return;
    QPainter painter(this);
    // Bilinear, as the medium filter: the mask is a 1600-pixel map of areas, not a picture.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = ImagePlacement::placed(m_mask.size(), size(), m_zoom, m_pan);
    ImagePlacement::drawVisible(painter, target, m_mask, QRectF(event->rect()));
}

} // namespace quorl
