#include "viewer/ui/PhotoImage.h"

#include "chrome/Prefs.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/ClippingOverlay.h"
#include "viewer/ui/ImagePlacement.h"

#include <QMutexLocker>
#include <QPaintEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace quorl
{

PhotoImage::PhotoImage(ImageLoader &images,
    ThumbnailLoader &thumbnails,
    ClippingMask &masks,
    Defaults &defaults,
    const Lanes &lanes,
    QWidget *parent)
    : QWidget(parent)
    , m_images(images)
    , m_thumbnails(thumbnails)
    , m_defaults(defaults)
    , m_lanes(lanes)
    , m_overlay(new ClippingOverlay(masks, this))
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
    m_showClipping = show;
    placeOverlay();
}

void PhotoImage::setMagnification(double zoom, QSizeF pan)
{
    if (m_zoom == zoom && m_pan == pan)
        return;
    m_zoom = zoom;
    m_pan = pan;
    m_overlay->setMagnification(zoom, pan);
    update();
}

QRectF PhotoImage::imageRect() const
{
    return m_image.isNull() ? QRectF() : ImagePlacement::placed(m_image.size(), size(), m_zoom, m_pan);
}

void PhotoImage::placeOverlay()
{
    // A widget not yet on screen hears of its size only when shown: the overlay takes it now. The overlay
    // lies over an image only.
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(m_showClipping && !m_image.isNull());
}

void PhotoImage::reload()
{
    const QString key = loadKey(m_path, m_maxPixel, m_revision, Prefs::showHDR(m_defaults));
    if (key == m_key)
        return;
    m_load.cancel();
    m_early.cancel();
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
    const bool newPhoto = m_shownPath != m_path;
    bool placeholderDecoded = false;
    if (newPhoto) {
        auto placeholder = m_images.cache().object(ImageLoader::cacheKey(m_path, ImageLoader::kViewerPixels));
        placeholderDecoded = placeholder.has_value();
        show(placeholder ? placeholder : m_thumbnails.anyCached(m_path));
    }

    // 3. The decode. The decoder thread also makes the best filter's copy at the view's present size right
    // after decoding, so that the first paint of a photo that was not in memory is a plain blit rather than a
    // pass over the whole decode on the UI thread. A new photo on screen with nothing better than a
    // thumbnail in memory is first decoded straight to that size too, when its file shrinks while it
    // decodes: that copy is on screen long before the larger decode, and it serves as that decode's copy
    // when it came first.
    const ImageLoader::Fit fit = currentFit();
    auto early = std::make_shared<EarlyCopy>();
    if (newPhoto && !placeholderDecoded && isVisible()) {
        m_early.start(
            [&](const CancelToken &cancel) {
                return m_images.displayCopy(m_path, fit, cancel)
                    .then(QtFuture::Launch::Sync, [early](KeyedLoad::Result result) {
                        if (result && !result->isNull()) {
                            QMutexLocker lock(&early->lock);
                            early->image = *result;
                        }
                        return result;
                    });
            },
            [this, fit](const KeyedLoad::Result &result) {
                // Too late once the decode itself is shown.
                if (result && !result->isNull() && m_load.isLoading() && fit == currentFit())
                    showEarlyCopy(*result);
            });
    }
    ImageLoader *images = &m_images;
    m_load.start(
        [&](const CancelToken &cancel) {
            return m_images.image(m_path, m_maxPixel, cancel)
                .then(QtFuture::Launch::Sync, [fit, early, images](KeyedLoad::Result result) {
                    if (result && !result->isNull() && !fit.isEmpty()) {
                        const QSize device = fit.deviceSize(result->size());
                        if (!images->fittedCopy(*result, device)) {
                            QImage copy;
                            {
                                QMutexLocker lock(&early->lock);
                                if (early->image.size() == device)
                                    copy = early->image;
                            }
                            images->keepFittedCopy(*result, copy.isNull() ? ImageLoader::fitted(*result, fit) : copy);
                        }
                    }
                    return result;
                });
        },
        [this](const KeyedLoad::Result &result) {
            if (!result || result->isNull())
                return;
            m_early.cancel();
            show(result);
        });
}

ImageLoader::Fit PhotoImage::currentFit() const
{
    return {QSizeF(size()), devicePixelRatioF()};
}

bool PhotoImage::paintsFittedCopy() const
{
    return !m_image.isNull() && !m_scaled.isNull() && m_scaledFor == currentFit().deviceSize(m_image.size());
}

void PhotoImage::setLeadsPrefetch(bool leads)
{
    m_leadsPrefetch = leads;
    leadPrefetch();
}

void PhotoImage::leadPrefetch()
{
    if (m_leadsPrefetch && !currentFit().isEmpty())
        m_images.setPrefetchFit(currentFit());
}

void PhotoImage::showEarlyCopy(const QImage &copy)
{
    show(copy);
    // The copy was made for this size: it is its own fitted copy.
    m_scaled = copy;
    m_scaled.setDevicePixelRatio(devicePixelRatioF());
    m_scaledFor = copy.size();
}

void PhotoImage::show(const std::optional<QImage> &image)
{
    m_image = image && !image->isNull() ? *image : QImage();
    m_shownPath = m_path;
    m_scaled = QImage();
    m_scaledFor = QSize();
    // A copy made for this image and size already (by the decode, a prefetch or an earlier paint) makes
    // the first frame a plain blit.
    const ImageLoader::Fit fit = currentFit();
    if (!m_image.isNull() && !fit.isEmpty()) {
        const QSize device = fit.deviceSize(m_image.size());
        if (auto copy = m_images.fittedCopy(m_image, device)) {
            m_scaled = std::move(*copy);
            m_scaled.setDevicePixelRatio(fit.dpr);
            m_scaledFor = device;
        }
    }
    update();
    placeOverlay();
    if (!m_image.isNull() && m_image.height() > 0 && m_onAspect)
        m_onAspect(double(m_image.width()) / m_image.height());
    Q_EMIT imageChanged();
}

void PhotoImage::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    if (m_zoom != 1 || !m_pan.isNull()) {
        // Magnified: the visible part only, from the source pixels, each frame (a pan changes it anyway).
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        ImagePlacement::drawVisible(painter, imageRect(), m_image, QRectF(event->rect()));
        return;
    }
    const QSizeF size = QSizeF(m_image.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    leadPrefetch();
    const ImageLoader::Fit fit = currentFit();
    const QSize device = fit.deviceSize(m_image.size());
    // The photo view shows the best filter's result, scaled once per image and size off the UI thread;
    // until it is there the photo is drawn at once, so that a photo in memory is on screen in the frame
    // that asked for it. That stand-in samples the nearest pixel when the image is more than twice the
    // size shown: a bilinear pass over a whole decode took longer than a frame, and the stand-in is
    // replaced within a few frames.
    if (!m_scaled.isNull() && m_scaledFor == device) {
        painter.drawImage(target.topLeft(), m_scaled);
        return;
    }
    const bool large = m_image.width() > 2 * device.width() && m_image.height() > 2 * device.height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !large);
    painter.drawImage(target, m_image);
    scaleInBackground(device, fit.dpr);
}

void PhotoImage::scaleInBackground(QSize device, qreal dpr)
{
    if (m_scaling && m_scalingFor == device && m_scalingImage.cacheKey() == m_image.cacheKey())
        return;
    if (m_scaling) {
        m_scaling->disconnect(this);
        m_scaling->deleteLater();
    }
    auto *watcher = new QFutureWatcher<QImage>(this);
    m_scaling = watcher;
    m_scalingFor = device;
    m_scalingImage = m_image;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, device, dpr] {
        if (watcher != m_scaling)
            return;
        m_scaling = nullptr;
        watcher->deleteLater();
        // Kept only for the image and size still shown.
        if (m_scalingImage.cacheKey() != m_image.cacheKey())
            return;
        m_images.keepFittedCopy(m_scalingImage, watcher->result());
        m_scalingImage = QImage();
        m_scaled = watcher->result();
        m_scaled.setDevicePixelRatio(dpr);
        m_scaledFor = device;
        update();
    });
    const QImage source = m_image;
    watcher->setFuture(QtConcurrent::run(m_lanes.queue(Lane::scaling).pool(), [source, device] {
        return source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }));
}

void PhotoImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
    leadPrefetch();
}

} // namespace quorl
