#pragma once

#include "viewer/CancelFlag.h"
#include "viewer/ImageLoader.h"
#include "viewer/ui/KeyedLoad.h"

#include <QFutureWatcher>
#include <QImage>
#include <QMutex>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorl
{

class ClippingOverlay;
class ClippingMask;
class Defaults;
class Lanes;
class ThumbnailLoader;

// One photo decoded to at most a number of pixels, fitted into the view, optionally with the clipping
// overlay on top. Its identity is the load key (path, maximum pixels, revision and the HDR setting Prefs::kShowHDR):
// a new key cancels the running load and starts another. A photo already decoded at that size shows at
// once; moving to another photo shows its 3200-pixel image or its largest memory thumbnail until the
// decode arrives, while a new size or revision of the photo already shown keeps the current image until
// then. A load overtaken by a newer key never changes what is shown; a failed load leaves what is shown.
//
// Main thread only; the decode runs on the image loader's queue and comes back through a watcher this view
// owns.
class PhotoImage : public QWidget
{
    Q_OBJECT
public:
    using AspectCallback = std::function<void(double widthOverHeight)>;

    // The fitted copies are scaled on the scaling lane of lanes.
    PhotoImage(ImageLoader &images,
        ThumbnailLoader &thumbnails,
        ClippingMask &masks,
        Defaults &defaults,
        const Lanes &lanes,
        QWidget *parent = nullptr);
    ~PhotoImage() override;

    const Lanes &lanes() const { return m_lanes; }

    // path, "#", maxPixel, "#", revision, "#", "true" or "false".
    static QString loadKey(const QString &path, int maxPixel, int revision, bool showHDR);

    void setPhoto(const QString &path, int maxPixel, int revision);
    // The view that shows the single photo whose neighbours are prefetched (the loupe, full screen): the
    // prefetch makes their copies for its size.
    void setLeadsPrefetch(bool leads);
    void setShowClipping(bool show);

    // Magnifies the fitted image by zoom about the view's centre and moves it by pan (points); the view
    // clips it to its own rectangle. The clipping overlay follows.
    void setMagnification(double zoom, QSizeF pan);

    double magnification() const { return m_zoom; }

    QSizeF pan() const { return m_pan; }

    // Where the image lies now in the view's coordinates; empty without an image.
    QRectF imageRect() const;

    // Called with width / height every time an image (a placeholder too) of a height above 0 is shown.
    void setOnAspect(AspectCallback callback) { m_onAspect = std::move(callback); }

    const QString &key() const { return m_key; }

    // The image shown now (null: empty) and the photo it stands for (empty until something was shown).
    const QImage &image() const { return m_image; }

    const QString &shownPath() const { return m_shownPath; }

    bool isLoading() const { return m_load.isLoading(); }

    // Unmagnified, the next paint is a plain copy of the best filter's result for the present size.
    bool paintsFittedCopy() const;

    ClippingOverlay *clippingOverlay() const { return m_overlay; }

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload();
    void show(const std::optional<QImage> &image);
    void placeOverlay();
    void showEarlyCopy(const QImage &copy);
    void scaleInBackground(QSize device, qreal dpr);
    ImageLoader::Fit currentFit() const;
    // Leading the prefetch: it makes the neighbours' copies for this view's present size.
    void leadPrefetch();

    // The copy decoded straight to the view's size, handed from its decode thread to the larger decode's.
    struct EarlyCopy {
        QMutex lock;
        QImage image;
    };

    ImageLoader &m_images;
    ThumbnailLoader &m_thumbnails;
    Defaults &m_defaults;
    const Lanes &m_lanes;
    QString m_path;
    int m_maxPixel = 0;
    int m_revision = 0;
    AspectCallback m_onAspect;
    ClippingOverlay *m_overlay;
    bool m_showClipping = false;
    double m_zoom = 1;
    QSizeF m_pan{0, 0};

    QString m_key;
    QImage m_image;
    QString m_shownPath;
    KeyedLoad m_load{this};
    KeyedLoad m_early{this};
    bool m_leadsPrefetch = false;

    // The image itself, not a QPixmap made from it: the copy shares the cache's pixels, so a step to a
    // photo whose copy is ready allocates and copies nothing on the UI thread.
    QImage m_scaled;
    QSize m_scaledFor;
    QFutureWatcher<QImage> *m_scaling = nullptr;
    QSize m_scalingFor;
    QImage m_scalingImage;
};

} // namespace quorl
