#pragma once

#include <QPointer>
#include <QWindow>

namespace quorl
{

// The main window as the main scene last reported it, held weakly: it becomes absent by itself when that
// window goes. The keyboard router and the application delegate recognise, close and front the main window
// through it; model code that needs the main window's screen reads it here. Main thread only.
class MainWindowRef
{
public:
    static MainWindowRef &shared();

    QWindow *window() const { return m_window.data(); }

    void setWindow(QWindow *window) { m_window = window; }

private:
    QPointer<QWindow> m_window;
};

} // namespace quorl
