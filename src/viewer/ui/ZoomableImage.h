#pragma once

#include "browserstate/BrowserTypes.h"

#include <QFutureWatcher>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

namespace quorl
{

class Browser;
class PhotoImage;
struct PhotoSources;

// One photo on one zoom surface: the photo view magnified by the browser's shared zoom and moved by its pan,
// clipped to this view's rectangle. A zoomed photo follows a drag point for point up to its pan limits.
// The view keeps its surface's geometry current for the zoom model (its frame in window content
// coordinates, the shown image's aspect ratio and the photo's pixel width), and asks for the 16384-pixel
// decode once the photo is magnified beyond 1.15, the 3200-pixel one (what prefetching keeps) otherwise.
class ZoomableImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kZoomedDecodeAbove = 1.15;
    static constexpr int kDragStartDistance = 2;

    // On the shared loaders.
    ZoomableImage(Browser &browser, const PhotoSources &sources, ZoomSurface surface, QWidget *parent = nullptr);
    // With a photo view of the caller's (made on other loaders); the view becomes this one's child.
    ZoomableImage(Browser &browser, ZoomSurface surface, PhotoImage *photo, QWidget *parent = nullptr);
    ~ZoomableImage() override;

    // The decode size the photo view asks for at a zoom.
    static int maxPixelFor(double zoom);

    void setPhoto(const QString &path);

    const QString &photo() const { return m_path; }

    ZoomSurface surface() const { return m_surface; }

    PhotoImage *photoImage() const { return m_photo; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void reportFrame();
    void watchAncestors();
    void readPixelWidth();

    Browser &m_browser;
    const ZoomSurface m_surface;
    PhotoImage *m_photo;
    QString m_path;
    QString m_pixelKey; // path "#" revision of the pixel width being read or read
    QFutureWatcher<QSize> *m_pixelRead = nullptr;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace quorl
