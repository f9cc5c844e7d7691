/*
 * Holds a PhotoImage child and feeds it the path, decode size, revision, clipping switch, zoom and
 * pan from the browser's shared state whenever any of them changes. In the other direction it
 * reports to ZoomState its surface's frame in window coordinates (on resize, move and show, and
 * when a watched ancestor moves or is reparented), the shown image's aspect through the child's
 * callback, and the pixel width read on a worker. A left-button drag past a small threshold sets
 * the pan from the origin kept at the drag's start, clamped for this surface.
 */
#include "viewer/ui/ZoomableImage.h"

#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "library/MetadataReader.h"
#include "platform/Lanes.h"
#include "viewer/ClippingMask.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/PhotoImage.h"
#include "viewer/ui/PhotoViewParts.h"

#include <QMouseEvent>
#include <QtConcurrent/QtConcurrentRun>

namespace quorl
{

ZoomableImage::ZoomableImage(Browser &browser, const PhotoSources &sources, ZoomSurface surface, QWidget *parent)
    : ZoomableImage(browser,
        surface,
        new PhotoImage(sources.images, sources.thumbnails, sources.clipping, sources.defaults, sources.lanes),
        parent)
{
}

ZoomableImage::ZoomableImage(Browser &browser, ZoomSurface surface, PhotoImage *photo, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_surface(surface)
    , m_photo(photo)
{
    // Clipped to this rectangle, and the whole rectangle takes the drag, also where no photo lies.
    m_photo->setParent(this);
    // The child ignores the mouse, so presses land here anywhere in the rectangle.
    m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Photo"));
    // Only the loupe and full-screen surfaces lead prefetching.
    m_photo->setLeadsPrefetch(surface == ZoomSurface::loupe || surface == ZoomSurface::fullScreen);
    m_photo->setOnAspect([this](double aspect) {
        m_browser.zoomState().setAspect(m_surface, aspect);
    });
    ZoomState &z = m_browser.zoomState();
    connect(&z, &ZoomState::zoomChanged, this, &ZoomableImage::refresh);
    connect(&z, &ZoomState::panChanged, this, &ZoomableImage::refresh);
    connect(&m_browser.panels(), &Panels::showClippingChanged, this, &ZoomableImage::refresh);
    connect(&m_browser, &Browser::revisionsChanged, this, &ZoomableImage::refresh);
}

ZoomableImage::~ZoomableImage() = default;

int ZoomableImage::maxPixelFor(double zoom)
{
    // Strictly above 1.15: at exactly 1.15 the viewer size is still asked for.
    return zoom > kZoomedDecodeAbove ? ImageLoader::kZoomedPixels : ImageLoader::kViewerPixels;
}

void ZoomableImage::setPhoto(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    refresh();
}

void ZoomableImage::refresh()
{
    const ZoomState &z = m_browser.zoomState();
    const int revision = m_browser.revision(m_path);
    // Whichever of the four signals fired, every value is passed on again, so one slot serves them
    // all.
    m_photo->setPhoto(m_path, maxPixelFor(z.zoom()), revision);
    m_photo->setShowClipping(m_browser.panels().showClipping());
    m_photo->setMagnification(z.zoom(), z.pan());
    readPixelWidth();
}

void ZoomableImage::readPixelWidth()
{
    // Keyed by path and revision, so a new revision of the same file reads its width again while a
    // zoom or pan change does not.
    const QString key = m_path + QLatin1Char('#') + QString::number(m_browser.revision(m_path));
    if (key == m_pixelKey)
        return;
    m_pixelKey = key;
    // The old watcher is cut off from this object and deleted later, so its result never reaches
    // the zoom state.
    if (m_pixelRead) {
        // The old photo's width is no longer wanted.
        m_pixelRead->disconnect(this);
        m_pixelRead->deleteLater();
        m_pixelRead = nullptr;
    }
    // An empty path starts no read and leaves the width last reported.
    if (m_path.isEmpty())
        return;
    auto *watcher = new QFutureWatcher<QSize>(this);
    m_pixelRead = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // A watcher replaced meanwhile drops its result.
        if (watcher != m_pixelRead)
            return;
        m_pixelRead = nullptr;
        watcher->deleteLater();
        // An unreadable file gives 0: "Actual Size" then does nothing on this surface.
        m_browser.zoomState().setPixelWidth(m_surface, watcher->result().width());
    });
    // MetadataReader::pixelSize runs on the photo-details lane's pool, off the main thread.
    watcher->setFuture(
        QtConcurrent::run(m_photo->lanes().queue(Lane::photoDetails).pool(), &MetadataReader::pixelSize, m_path));
}

void ZoomableImage::reportFrame()
{
    if (!window())
        return;
    // The frame is this widget's top left mapped into the window, with its own size.
    const QPoint topLeft = mapTo(window(), QPoint(0, 0));
    m_browser.zoomState().setFrame(m_surface, QRectF(topLeft, QSizeF(size())));
}

void ZoomableImage::watchAncestors()
{
    // The frame moves when a panel beside an ancestor opens or closes without this view changing size.
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
    // Every ancestor below the window is watched: a move of any of them moves this view's frame
    // within the window.
    for (QWidget *w = parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

bool ZoomableImage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::ParentChange)
        reportFrame();
    // A reparent changes the chain of ancestors, so the filters are laid anew.
    if (event->type() == QEvent::ParentChange)
        watchAncestors();
    return QWidget::eventFilter(watched, event);
}

void ZoomableImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The child always fills this rectangle.
    m_photo->setGeometry(rect());
    reportFrame();
}

void ZoomableImage::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    reportFrame();
}

void ZoomableImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_photo->setGeometry(rect());
    // Showing may follow a change of parents, so the ancestor filters are renewed here.
    watchAncestors();
    reportFrame();
}

void ZoomableImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressAt = event->position();
    m_dragging = false;
    event->accept();
}

void ZoomableImage::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF translation = event->position() - *m_pressAt;
    // Moves under 2 pixels from the press are not a drag, so a click never nudges the pan; once
    // past it, every move counts.
    if (!m_dragging && std::hypot(translation.x(), translation.y()) < kDragStartDistance)
        return;
    m_dragging = true;
    ZoomState &z = m_browser.zoomState();
    // At zoom 1 or below there is nothing to pan, though the move still counts as a drag.
    if (z.zoom() <= 1)
        return;
    // The pan at the drag's first effective move is kept in the zoom state until release.
    if (!z.dragOrigin())
        z.setDragOrigin(z.pan());
    // The origin plus the whole translation: a photo held at its limit stays there until the pointer is
    // back within reach.
    z.setPan(*z.dragOrigin() + QSizeF(translation.x(), translation.y()));
    // Origin (10, 0) and a pointer 30 pixels to the right give a pan of (40, 0), which the clamp
    // may then pull back.
    z.clampPan(m_surface);
}

void ZoomableImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressAt.reset();
    m_dragging = false;
    // Clearing the origin makes the next drag start from the pan of that moment.
    m_browser.zoomState().setDragOrigin(std::nullopt);
    event->accept();
}

} // namespace quorl
