#include "viewer/ui/ThumbnailImage.h"

#include "platform/Lanes.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailLoader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPromise>

#include <cmath>
#include <memory>
#include <vector>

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
    stopPreparing();
}

QString ThumbnailImage::loadKey(const QString &path, int pixels, int revision)
{
    return path + QLatin1Char('#') + QString::number(pixels) + QLatin1Char('#') + QString::number(revision);
}

void ThumbnailImage::setKey(const QString &path, int pixels, int revision)
{
    // Asked again for every cell of the band on every scroll step: the same key builds no string.
    if (!m_key.isEmpty() && pixels == m_pixels && revision == m_revision && path == m_path)
        return;
    m_load.cancel();
    m_key = loadKey(path, pixels, revision);
    m_path = path;
    m_pixels = pixels;
    m_revision = revision;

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
    m_scaled = QImage();
    stopPreparing();
    if (m_shape)
        startPreparing();
    Q_EMIT imageChanged();
}

namespace
{

// Where an image of a size lies drawn in rect: centred, all of it inside (fit) or covering rect (fill).
QRectF placedIn(QSize image, const QRectF &rect, ThumbnailImage::ContentMode mode)
{
    const QSizeF size = QSizeF(image).scaled(
        rect.size(), mode == ThumbnailImage::ContentMode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    return {rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(), size.height()};
}

// The rounded corners cut into the image only where it reaches both pairs of edges.
bool cutsCorners(const QRectF &shown, const QRectF &rect, qreal cornerRadius)
{
    return cornerRadius > 0 && shown.width() >= rect.width() - 0.5 && shown.height() >= rect.height() - 0.5;
}

// The copy of an image that a paint at a shape draws as it is: scaled to the size it takes there, cut to
// the part inside the rectangle and, where the rounded corners cut into it, made transparent outside them.
// It depends on the shape alone, not on where the rectangle lies, so that a worker can make it ahead.
QImage scaledFor(const QImage &image, const ThumbnailImage::Shape &shape)
{
    const QRectF rect(QPointF(0, 0), shape.size);
    const QRectF target = placedIn(image.size(), rect, shape.mode);
    const QRectF shown = target.intersected(rect);
    const qreal dpr = shape.dpr;
    // With the area-averaging filter, which keeps a large reduction sharp and costs far less than a smooth
    // painter pass; an opaque image stays opaque, so that painting it is a plain copy rather than a blend.
    const QSize device = (target.size() * dpr).toSize().expandedTo(QSize(1, 1));
    QImage out = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect crop =
        QRectF((shown.topLeft() - target.topLeft()) * dpr, shown.size() * dpr).toRect().intersected(out.rect());
    if (crop != out.rect() && !crop.isEmpty())
        out = out.copy(crop);
    if (cutsCorners(shown, rect, shape.cornerRadius)) {
        out = std::move(out).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainterPath corners;
        corners.setFillRule(Qt::OddEvenFill);
        corners.addRect(QRectF(out.rect()));
        corners.addRoundedRect(QRectF(out.rect()), shape.cornerRadius * dpr, shape.cornerRadius * dpr);
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillPath(corners, Qt::black);
    }
    out.setDevicePixelRatio(dpr);
    return out;
}

} // namespace

void ThumbnailImage::prepare(const Shape &shape)
{
    if (m_shape == shape)
        return;
    m_shape = shape;
    stopPreparing();
    if (!m_image.isNull() && !(!m_scaled.isNull() && m_scaledFor == shape))
        startPreparing();
}

void ThumbnailImage::startPreparing() const
{
    if (m_image.isNull() || !m_shape || m_shape->size.isEmpty())
        return;
    PreparingJob job{m_image, *m_shape, std::make_shared<CancelFlag>(), {}, &m_loader.lanes()};
    m_preparingCancel = job.cancel;
    m_preparing = job.promise.future();
    job.promise.start();
    if (PrepareBatch::s_open) {
        PrepareBatch::s_open->m_jobs.push_back(std::move(job));
        return;
    }
    std::vector<PreparingJob> jobs;
    jobs.push_back(std::move(job));
    PrepareBatch::run(std::move(jobs));
}

void ThumbnailImage::stopPreparing() const
{
    if (m_preparingCancel)
        m_preparingCancel->cancel();
    m_preparingCancel.reset();
    m_preparing = QFuture<QImage>();
}

PrepareBatch *PrepareBatch::s_open = nullptr;

PrepareBatch::PrepareBatch()
{
    if (!s_open)
        s_open = this;
}

PrepareBatch::~PrepareBatch()
{
    if (s_open != this)
        return;
    s_open = nullptr;
    if (!m_jobs.empty())
        run(std::move(m_jobs));
}

void PrepareBatch::run(std::vector<ThumbnailImage::PreparingJob> jobs)
{
    if (jobs.empty())
        return;
    const Lanes &lanes = *jobs.front().lanes;
    auto shared = std::make_shared<std::vector<ThumbnailImage::PreparingJob>>(std::move(jobs));
    lanes.queue(Lane::scaling).async([shared] {
        for (ThumbnailImage::PreparingJob &job : *shared) {
            // A cell that scrolled past, or got another image, before its turn costs nothing.
            if (!isCancelled(job.cancel))
                job.promise.addResult(scaledFor(job.source, job.shape));
            job.promise.finish();
        }
    });
}

void ThumbnailImage::paint(QPainter *painter, const QRectF &rect, ContentMode mode, qreal cornerRadius) const
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const Shape shape{rect.size(), mode, cornerRadius, dpr};
    if (m_scaled.isNull() || !(m_scaledFor == shape)) {
        QImage ready;
        if (m_shape == shape && m_preparingCancel) {
            // Done on the worker: taken as it is. Still running: this paint cannot wait for it, and scaling
            // here gives the same pixels.
            if (m_preparing.isFinished() && m_preparing.resultCount() > 0)
                ready = m_preparing.result();
            stopPreparing();
        }
        m_scaled = ready.isNull() ? scaledFor(m_image, shape) : std::move(ready);
        m_scaledFor = shape;
    }
    const QRectF shown = placedIn(m_image.size(), rect, mode).intersected(rect);
    painter->drawImage(shown.topLeft(), m_scaled);
}

QRegion ThumbnailImage::opaqueArea(const QRectF &rect, ContentMode mode, qreal cornerRadius) const
{
    if (m_image.isNull() || rect.isEmpty() || m_image.hasAlphaChannel())
        return {};
    const QRectF shown = placedIn(m_image.size(), rect, mode).intersected(rect);
    // Whole pixels only: an edge pixel the image covers in part lets what lies below show through.
    const QRect inner(QPoint(int(std::ceil(shown.left())), int(std::ceil(shown.top()))),
        QPoint(int(std::floor(shown.right())) - 1, int(std::floor(shown.bottom())) - 1));
    if (inner.isEmpty())
        return {};
    if (!cutsCorners(shown, rect, cornerRadius))
        return inner;
    const int r = int(std::ceil(cornerRadius));
    return QRegion(inner.adjusted(r, 0, -r, 0)) | QRegion(inner.adjusted(0, r, 0, -r));
}

} // namespace quorl
