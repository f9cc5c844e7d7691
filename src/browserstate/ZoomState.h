#pragma once

// The browser's zoom state: one magnification and one pan shared by every place that shows a zoomable
// photo (the loupe, the full-screen window and the two compare panes), the geometry each of those surfaces
// reports, and the filmstrip's frame and unspent wheel distance that the scroll router reads. Zoom 1 is
// the photo fitted into its surface and always goes with a zero pan; the pan is the offset in points of the
// magnified image's centre from the surface centre, x to the right and y downwards. Geometry and the
// filmstrip frame are in window content coordinates, origin at the top left.
//
// Main thread only.

#include "browserstate/BrowserTypes.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace quorl
{

class AppWindows;
class Browser;

// What the zoom model reads of the screen for a surface: where the mouse pointer is, as an offset from the
// surface's centre (none when it is outside the surface or its window is gone), and the device pixel ratio
// of the surface's window (none without a window and a screen). The defaults read the main and full-screen
// windows; tests put their own in place.
struct ZoomScreen {
    std::function<std::optional<QPointF>(ZoomSurface)> pointer;
    std::function<std::optional<double>(ZoomSurface)> backingScale;
};

class ZoomState : public QObject
{
    Q_OBJECT
public:
    static constexpr double kMaxZoom = 16;

    // The screen is read from the windows' main and full-screen windows.
    ZoomState(Browser &browser, const AppWindows &windows);

    // Back to fit with no pan.
    void reset();
    // A photo is current and the loupe, the compare view or full screen shows it.
    bool canZoom() const;
    // The surface zoom commands act on: full screen while open, else the active compare pane in the compare
    // view, else the loupe.
    ZoomSurface activeSurface() const;
    // One image pixel per screen pixel, or back to fit when zoomed in.
    void toggleActualSize(ZoomSurface surface);

    double zoom() const { return m_zoom; } // 1 = fit … 16

    void setZoom(double value);

    QSizeF pan() const { return m_pan; }

    void setPan(QSizeF value);

    // An absent surface reads as all zero.
    ZoomGeometry geometry(ZoomSurface surface) const { return m_geometries.value(surface); }

    const QHash<ZoomSurface, ZoomGeometry> &geometries() const { return m_geometries; }

    // Each replaces one field of the surface's entry and keeps the others (zero when it was absent).
    void setFrame(ZoomSurface surface, const QRectF &frame);
    void setAspect(ZoomSurface surface, double aspect);
    void setPixelWidth(ZoomSurface surface, double pixelWidth);

    // The filmstrip's frame while it is shown, zero otherwise.
    QRectF filmstripFrame() const { return m_filmstripFrame; }

    void setFilmstripFrame(const QRectF &frame) { m_filmstripFrame = frame; }

    // Precise wheel distance not yet turned into filmstrip steps.
    double filmstripScrollRemainder() const { return m_filmstripScrollRemainder; }

    void setFilmstripScrollRemainder(double value) { m_filmstripScrollRemainder = value; }

    // The size the image takes fitted into the surface's frame; the frame's own size until the aspect is known.
    static QSizeF fitted(const ZoomGeometry &geometry);

    // Multiplies the zoom by factor (kept within 1…16) keeping the image point under around still; around is
    // an offset from the surface centre in points. Reaching 1 zeroes the pan; otherwise the pan is bounded by
    // the surface's limits. Nothing is written when the zoom stays as it was.
    void zoomBy(double factor, QPointF around, ZoomSurface surface);
    // Keeps the magnified image covering the surface: an image narrower (shorter) than the frame is centred,
    // a wider one moves until its edge reaches the frame's edge.
    void clampPan(ZoomSurface surface);
    // Moves a zoomed image by dx, dy points within the limits; nothing at zoom 1.
    void panBy(double dx, double dy, ZoomSurface surface);

    // The pan at the start of a drag of a zoomed image; none outside a drag.
    std::optional<QSizeF> dragOrigin() const { return m_dragOrigin; }

    void setDragOrigin(std::optional<QSizeF> value) { m_dragOrigin = value; }

    const ZoomScreen &screen() const { return m_screen; }

    void setScreen(ZoomScreen screen) { m_screen = std::move(screen); }

    // The windows' reading: the main window's, or the full-screen window's for that surface.
    static ZoomScreen windowScreen(const Browser &browser, const AppWindows &windows);

Q_SIGNALS:
    void zoomChanged();
    void panChanged();

private:
    Browser &m_browser;
    double m_zoom = 1;
    QSizeF m_pan{0, 0};
    QHash<ZoomSurface, ZoomGeometry> m_geometries;
    QRectF m_filmstripFrame;
    double m_filmstripScrollRemainder = 0;
    std::optional<QSizeF> m_dragOrigin;
    ZoomScreen m_screen;
};

} // namespace quorl
