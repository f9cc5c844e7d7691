#pragma once

#include <QPointer>
#include <QWidget>

namespace quorl
{

// The borderless full-screen viewer. Its window is present exactly while the viewer is open: that is the
// application's test for full screen. Main thread only.
class FullScreenController
{
public:
    static FullScreenController &shared();

    QWidget *window() const { return m_window.data(); }

    // Opens the viewer over the main window's screen when it is closed and a photo is current.
    void show();
    // Closes the viewer: zoom back to fit, the window goes, the main window comes to the front.
    void hide();

private:
    QPointer<QWidget> m_window;
};

} // namespace quorl
