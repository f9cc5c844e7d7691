#include "app/ui/MainWindow.h"

#include "browser/Browser.h"
#include "library/ui/FlagToast.h"
#include "library/ui/GridView.h"
#include "library/ui/SidebarView.h"

#include <QDir>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>

namespace quorl
{

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(Browser::shared(), parent)
{
}

MainWindow::MainWindow(Browser &browser, QWidget *parent)
    : QMainWindow(parent)
    , m_browser(browser)
    , m_sidebar(new SidebarView(browser))
{
    setObjectName(QStringLiteral("main"));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->addWidget(m_sidebar);
    m_grid = new GridView(browser, split); // the detail column
    split->addWidget(m_grid);
    FlagToast::attach(browser, m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({220, kInitialSize.width() - 220});
    setCentralWidget(split);

    updateTitle();
    connect(&m_browser, &Browser::folderChanged, this, &MainWindow::updateTitle);
}

void MainWindow::updateTitle()
{
    // The open folder's own name; the root folder is "/".
    const QString folder = QDir::cleanPath(m_browser.folder());
    if (m_browser.folder().isEmpty())
        setWindowTitle(QStringLiteral("Quorl"));
    else if (folder == QLatin1String("/"))
        setWindowTitle(folder);
    else
        setWindowTitle(folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1));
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
