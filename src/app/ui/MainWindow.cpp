#include "app/ui/MainWindow.h"

namespace quorl {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Quorl"));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
}

} // namespace quorl
