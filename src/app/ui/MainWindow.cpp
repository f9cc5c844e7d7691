#include "app/ui/MainWindow.h"

#include <QResizeEvent>
#include <QTimer>

namespace quorl
{

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Quorl"));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Without a window manager (a bare X server, kiosk sessions) nothing enforces the size hints, and
    // another program can shrink the window below a usable layout: grow it back.
    if (event->size().width() < minimumWidth() || event->size().height() < minimumHeight()) {
        QTimer::singleShot(0, this, [this] {
            resize(size().expandedTo(minimumSize()));
        });
    }
}

} // namespace quorl
