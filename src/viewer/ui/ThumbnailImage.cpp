#include "viewer/ui/ThumbnailImage.h"

#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailLoader.h"

#include <QPainter>
#include <QPainterPath>

namespace quorl
{

ThumbnailImage::ThumbnailImage(ThumbnailLoader &loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader)
{
}

ThumbnailImage::~ThumbnailImage()
{
    m_load.cancel();
}

QString ThumbnailImage::loadKey(const QString &path, int pixels, int revision)
{
    return path + QLatin1Char('#') + QString::number(pixels) + QLatin1Char('#') + QString::number(revision);
}

void ThumbnailImage::setKey(const QString &path, int pixels, int revision)
{
    const QString key = loadKey(path, pixels, revision);
    if (key == m_key)
        return;
    m_load.cancel();
    m_key = key;
    m_path = path;

    // 1. The exact size in memory is shown at once and nothing is loaded.
    if (auto exact = m_loader.cache().object(ImageLoader::cacheKey(path, pixels))) {
        show(exact);
        return;
    }
    // 2. Another size of this photo stands in; without one the view empties, so that nothing of another
    // photo stays on screen.
    show(m_loader.anyCached(path));

    // 3. The load, which may be cancelled by the next key or by this object going away.
    m_load.start(
        [&](const CancelToken &cancel) {
            return m_loader.thumbnail(path, pixels, cancel);
        },
        [this](const KeyedLoad::Result &result) {
            // None leaves the placeholder.
            if (result && !result->isNull())
                show(result);
            Q_EMIT loadEnded();
        });
}

void ThumbnailImage::show(const std::optional<QImage> &image)
{
    const QImage next = image && !image->isNull() ? *image : QImage();
    if (next.isNull() && m_image.isNull())
        return;
    m_image = next;
    m_scaled = QPixmap();
    Q_EMIT imageChanged();
}

void ThumbnailImage::paint(QPainter *painter, const QRectF &rect, ContentMode mode, qreal cornerRadius) const
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    const QSizeF size =
        QSizeF(m_image.size())
            .scaled(rect.size(), mode == ContentMode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    const QRectF target(
        rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(), size.height());
    const QRectF shown = target.intersected(rect);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const Prepared prepared{(rect.size() * dpr).toSize(), mode, cornerRadius, dpr};
    if (m_scaled.isNull() || !(m_prepared == prepared)) {
        // Scaled (bilinear: the medium filter of a grid thumbnail) and cut to the (rounded) rectangle once
        // per size; painting then only copies pixels.
        // The rounded corners cut into the image only where it reaches both pairs of edges.
        const bool clipped =
            cornerRadius > 0 && shown.width() >= rect.width() - 0.5 && shown.height() >= rect.height() - 0.5;
        QImage out((shown.size() * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(dpr, dpr);
        p.translate(-shown.topLeft());
        if (clipped) {
            QPainterPath clip;
            clip.addRoundedRect(rect, cornerRadius, cornerRadius);
            p.setClipPath(clip);
        }
        p.drawImage(target, m_image);
        p.end();
        m_scaled = QPixmap::fromImage(out);
        m_scaled.setDevicePixelRatio(dpr);
        m_prepared = prepared;
    }
    painter->drawPixmap(shown.topLeft(), m_scaled);
}

} // namespace quorl
