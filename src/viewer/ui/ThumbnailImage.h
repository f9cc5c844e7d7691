#pragma once

#include "viewer/CancelFlag.h"
#include "viewer/ui/KeyedLoad.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QRegion>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace quorl
{

class Lanes;

class ThumbnailLoader;

// A photo's thumbnail as a cell of the grid or the filmstrip draws it. Its identity is the load key (the
// path, the pixel size, the revision): a new key cancels the running load and starts another, showing at
// once the exact thumbnail when memory holds it, else the largest one memory holds of that photo as a
// placeholder (or nothing: an image of another photo or an older revision never stays), and then the
// thumbnail the loader delivers. A load overtaken by a newer key never changes what is shown; a failed
// load leaves the placeholder. Destroying the object cancels its load.
//
// Its owner draws it with paint() and hears of a new image through imageChanged(). Main thread only; the
// loader's work runs on its own threads and comes back through a watcher this object owns, and the scaling
// asked for with prepare() runs on a worker and is taken up by the next paint that finds it done.
class ThumbnailImage : public QObject
{
    Q_OBJECT
public:
    enum class ContentMode { fit, fill };

    // How a cell draws the image: the size of its rectangle, the content mode, the radius of the rounded
    // corners (0: square) and the device pixel ratio.
    struct Shape {
        QSizeF size;
        ContentMode mode = ContentMode::fit;
        qreal cornerRadius = 0;
        qreal dpr = 1;

        bool operator==(const Shape &) const = default;
    };

    explicit ThumbnailImage(ThumbnailLoader &loader, QObject *parent = nullptr);
    ~ThumbnailImage() override;

    // The identity of a load: path, "#", pixels, "#", revision.
    static QString loadKey(const QString &path, int pixels, int revision);

    void setKey(const QString &path, int pixels, int revision);

    const QString &key() const { return m_key; }

    const QString &path() const { return m_path; }

    // The image shown now; null when the view is empty.
    const QImage &image() const { return m_image; }

    // A load is running for the current key.
    bool isLoading() const { return m_load.isLoading(); }

    // The shape the image will be painted at: its scaled copy is made on a worker now and again whenever the
    // image changes, so that the paint that brings it on screen (a cell scrolling in) finds it ready and
    // only copies pixels. A paint that comes first scales on the spot, to the same pixels.
    void prepare(const Shape &shape);

    // Draws the image centred in rect keeping its aspect ratio (fit: all of it inside, fill: rect covered
    // and the rest cut off), smoothly scaled, clipped to rect rounded by cornerRadius when that is above 0;
    // nothing without an image. The scaled and clipped copy is kept for the next paint at the same size.
    void paint(QPainter *painter, const QRectF &rect, ContentMode mode, qreal cornerRadius = 0) const;
    // The whole pixels of rect that paint() covers with opaque pixels, so that a caller may leave out what
    // would lie below them; empty for an image with transparency or none.
    QRegion opaqueArea(const QRectF &rect, ContentMode mode, qreal cornerRadius = 0) const;

Q_SIGNALS:
    void imageChanged();
    // The load of the current key answered, with an image or none (after imageChanged when it brought one).
    void loadEnded();

private:
    friend class PrepareBatch;

    struct PreparingJob {
        QImage source;
        Shape shape;
        CancelToken cancel;
        QPromise<QImage> promise;
        const Lanes *lanes = nullptr; // the loader's, whose scaling lane scales it
    };

    void show(const std::optional<QImage> &image);
    void startPreparing() const;
    void stopPreparing() const;

    ThumbnailLoader &m_loader;
    QString m_key;
    QString m_path;
    int m_pixels = 0;
    int m_revision = 0;
    QImage m_image;
    KeyedLoad m_load{this};

    // The copy paint() draws, scaled and cut for m_scaledFor.
    mutable QImage m_scaled;
    mutable Shape m_scaledFor;
    // The shape asked for with prepare(), and the worker scaling for it.
    std::optional<Shape> m_shape;
    mutable QFuture<QImage> m_preparing;
    mutable CancelToken m_preparingCancel;
};

// While one lives on the main thread, the scaling that ThumbnailImage::prepare asks for waits, and goes to a
// worker as one task when it ends: a scroll step brings a row or two of cells into reach at once, and waking
// a worker costs the main thread more than a few more images cost the worker. Scopes nest; the outermost
// sends.
class PrepareBatch
{
public:
    PrepareBatch();
    ~PrepareBatch();
    PrepareBatch(const PrepareBatch &) = delete;
    PrepareBatch &operator=(const PrepareBatch &) = delete;

private:
    friend class ThumbnailImage;

    static void run(std::vector<ThumbnailImage::PreparingJob> jobs);

    static PrepareBatch *s_open;
    std::vector<ThumbnailImage::PreparingJob> m_jobs;
};

} // namespace quorl
