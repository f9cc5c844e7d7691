/*
 * Turns one wheel event into a filmstrip step, a zoom or a pan on the browser's zoom state, and
 * returns whether it used the event. The surface is chosen from the window and the pointer. The
 * filmstrip test runs before the mode switch, so a filmstrip lying over a photo takes the wheel.
 * Touchpad distances too short for a step are carried to the next event as the filmstrip
 * remainder.
 */
#include "viewer/ui/ScrollRouter.h"

#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browserstate/ZoomState.h"
#include "shell/AppWindows.h"

#include <QWheelEvent>
#include <QWindow>

#include <cmath>

namespace quorl::ScrollRouter
{

namespace
{

// The wheel as the routing reads it: lines for a notched wheel, points for a touchpad.
struct Wheel {
    double dx = 0;
    double dy = 0;
    bool precise = false;
};

Wheel wheelOf(const QWheelEvent &event)
{
    // A non-null pixel delta is used over the angle delta and marks the wheel precise.
    if (!event.pixelDelta().isNull())
        return {double(event.pixelDelta().x()), double(event.pixelDelta().y()), true};
    return {event.angleDelta().x() / 120.0, event.angleDelta().y() / 120.0, false};
}

constexpr double kFilmstripStepPoints = 30;

bool scrollFilmstrip(Browser &browser, const Wheel &wheel)
{
    if (std::abs(wheel.dy) <= std::abs(wheel.dx))
        return false;
    if (browser.photos().isEmpty())
        return false;
    ZoomState &z = browser.zoomState();
    int steps = 0;
    if (wheel.precise) {
        // Example: a remainder of 10 plus dy 50 gives 60, two steps and remainder 0; dy 20 from
        // remainder 0 gives no step, keeps 20, and still consumes the event.
        const double total = wheel.dy + z.filmstripScrollRemainder();
        steps = int(std::trunc(total / kFilmstripStepPoints));
        z.setFilmstripScrollRemainder(total - steps * kFilmstripStepPoints);
        if (steps == 0)
            return true;
    } else {
        // Every notch moves at least one photo, however small the wheel's reading.
        const int r = int(std::round(wheel.dy));
        steps = wheel.dy > 0 ? std::max(r, 1) : std::min(r, -1);
    }
    const int last = int(browser.photos().size()) - 1;
    // A positive dy moves the anchor back; the clamp keeps it on a photo.
    browser.setFilmstripAnchor(std::clamp(browser.filmstripAnchor() - steps, 0, last));
    return true;
}

} // namespace

bool handle(Browser &browser, const AppWindows &windows, QWindow *window, QWheelEvent *event)
{
    if (browser.current().isEmpty() || !window)
        return false;
    const QPointF point = event->position();
    const Wheel wheel = wheelOf(*event);
    ZoomState &z = browser.zoomState();

    ZoomSurface surface = ZoomSurface::loupe;
    if (window == windows.fullScreenWindow()) {
        surface = ZoomSurface::fullScreen;
    } else {
        if (window != windows.mainWindow())
            return false;
        if (browser.mode() != ViewMode::grid && browser.panels().showFilmstrip() && z.filmstripFrame().contains(point))
            return scrollFilmstrip(browser, wheel);
        switch (browser.mode()) {
        case ViewMode::loupe:
            surface = ZoomSurface::loupe;
            break;
        case ViewMode::compare:
            surface = z.geometry(ZoomSurface::compareLeft).frame.contains(point) ? ZoomSurface::compareLeft
                                                                                 : ZoomSurface::compareRight;
            break;
        case ViewMode::grid:
            return false;
        }
    }

    const QRectF frame = z.geometry(surface).frame;
    // The negated test also rejects a NaN width.
    if (!(frame.width() > 0) || !frame.contains(point))
        return false;
    if (event->modifiers() & Qt::ControlModifier) {
        // Example: one notch multiplies the zoom by exp(0.12), about 1.13; a 100-point touchpad
        // scroll multiplies it by exp(1), about 2.72.
        const double k = wheel.dy * (wheel.precise ? 0.01 : 0.12);
        if (k != 0)
            z.zoomBy(std::exp(k), point - frame.center(), surface);
        // Consumed even without a vertical distance: Ctrl and the wheel never scroll anything beneath.
        return true;
    }
    if (z.zoom() > 1) {
        // A notch pans 12 points; a touchpad pans by its own distance.
        const double m = wheel.precise ? 1 : 12;
        z.panBy(wheel.dx * m, wheel.dy * m, surface);
        return true;
    }
    return false;
}

} // namespace quorl::ScrollRouter
