#pragma once

#include "viewer/ui/PhotoViewParts.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quorl
{

class AppWindows;
class FullScreenView;
class PhotoImages;
class Shell;

// The borderless full-screen viewer. Its window is present exactly while the viewer is open: that is the
// application's test for full screen. The window covers the whole screen of the main window, above the
// desktop's panels; the main window stays open, unchanged, behind it. Main thread only.
class FullScreenController : public QObject
{
    Q_OBJECT
public:
    // The viewer shows photos through parts and has images prefetch around the photo it opens on; its Exit
    // asks the shell. Its window is the full-screen window of windows while it is open; it opens on the
    // screen of their main window and brings that window back when it closes.
    FullScreenController(
        const PhotoViewParts &parts, PhotoImages &images, Shell &shell, AppWindows &windows, QObject *parent = nullptr);
    ~FullScreenController() override;

    QWidget *window() const { return m_window.data(); }

    FullScreenView *view() const;

    // Opens the viewer on the main window's screen, fitted, when it is closed and a photo is current.
    void show();
    // The one way out: zoom back to fit, the window goes, the main window comes to the front in the mode
    // it had.
    void hide();

private:
    PhotoViewParts m_parts;
    PhotoImages &m_images;
    Shell &m_shell;
    AppWindows &m_windows;
    QPointer<QWidget> m_window;
    // A window hidden and waiting for its deferred deletion: it goes with the controller at the latest, as
    // it shows the browser's photos.
    QPointer<QWidget> m_closing;
};

} // namespace quorl
