#include "viewer/ui/PhotoImage.h"

#include "chrome/Prefs.h"
#include "platform/Defaults.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/ClippingOverlay.h"

#include <QPainter>

namespace quorl
{

PhotoImage::PhotoImage(QWidget *parent)
    : PhotoImage(ImageLoader::shared(), ThumbnailLoader::shared(), Defaults::standard(), parent)
{
}

PhotoImage::PhotoImage(ImageLoader &images, ThumbnailLoader &thumbnails, Defaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
    , m_thumbnails(thumbnails)
    , m_defaults(defaults)
    , m_overlay(new ClippingOverlay(this))
{
    m_overlay->hide();
    // The dynamic-range setting is part of the identity: changing it loads every photo view again.
    connect(&m_defaults, &Defaults::changed, this, [this](const QString &key) {
        if (Prefs::kShowHDR.matches(key))
            reload();
    });
}

PhotoImage::~PhotoImage()
{
    m_load.cancel();
}

QString PhotoImage::loadKey(const QString &path, int maxPixel, int revision, bool showHDR)
{
    return path + QLatin1Char('#') + QString::number(maxPixel) + QLatin1Char('#') + QString::number(revision)
        + QLatin1Char('#') + (showHDR ? QLatin1String("true") : QLatin1String("false"));
}

void PhotoImage::setPhoto(const QString &path, int maxPixel, int revision)
{
    m_path = path;
    m_maxPixel = maxPixel;
    m_revision = revision;
    m_overlay->setPhoto(path, revision);
    reload();
}

void PhotoImage::setShowClipping(bool show)
{
    // A widget not yet on screen hears of its size only when shown: the overlay takes it now.
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(show);
}

void PhotoImage::reload()
{
    const QString key = loadKey(m_path, m_maxPixel, m_revision, Prefs::showHDR(m_defaults));
    if (key == m_key)
        return;
    m_load.cancel();
    m_key = key;
    if (m_path.isEmpty()) {
        show(std::nullopt);
        return;
    }

    // 1. Already decoded at this size: shown at once, nothing more to load.
    if (auto exact = m_images.cache().object(ImageLoader::cacheKey(m_path, m_maxPixel))) {
        show(exact);
        return;
    }
    // 2. Another photo was shown: its image goes at once for this photo's viewer image or largest
    // thumbnail in memory (or nothing). The photo already shown keeps its image until the new one is there.
    if (m_shownPath != m_path) {
        auto placeholder = m_images.cache().object(ImageLoader::cacheKey(m_path, ImageLoader::kViewerPixels));
        show(placeholder ? placeholder : m_thumbnails.anyCached(m_path));
    }

    // 3. The decode.
    m_load.start(
        [&](const CancelToken &cancel) {
            return m_images.image(m_path, m_maxPixel, cancel);
        },
        [this](const KeyedLoad::Result &result) {
            if (result && !result->isNull())
                show(result);
        });
}

void PhotoImage::show(const std::optional<QImage> &image)
{
    m_image = image && !image->isNull() ? *image : QImage();
    m_shownPath = m_path;
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    update();
    if (!m_image.isNull() && m_image.height() > 0 && m_onAspect)
        m_onAspect(double(m_image.width()) / m_image.height());
    Q_EMIT imageChanged();
}

void PhotoImage::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    const qreal dpr = devicePixelRatioF();
    const QSize device = (size * dpr).toSize().expandedTo(QSize(1, 1));
    // The photo view scales with the best filter once per size; painting then only copies pixels.
    if (m_scaled.isNull() || m_scaledFor != device) {
        m_scaled = QPixmap::fromImage(m_image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(dpr);
        m_scaledFor = device;
    }
    painter.drawPixmap(target.topLeft(), m_scaled);
}

void PhotoImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

} // namespace quorl
