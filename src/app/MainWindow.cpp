#include "app/MainWindow.h"

#include "app/DetailColumn.h"
#include "app/MainToolbar.h"
#include "app/StatusBar.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "files/DroppedFiles.h"
#include "files/Drops.h"
#include "library/ui/GridView.h"
#include "library/ui/SidebarView.h"
#include "shell/Scene.h"
#include "widgets/FlagToast.h"
#include "windowtexts/DetailChoice.h"
#include "windowtexts/ToolbarTexts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>

namespace quorl
{

namespace
{

QStringList droppedPaths(const QMimeData *mime)
{
    return mime && mime->hasUrls() ? DroppedFiles::localPaths(mime->urls()) : QStringList();
}

// Shows or hides a side pane; one that comes back after it was dragged shut opens at its first width.
void setPaneShown(QSplitter *split, int index, bool shown, int idealWidth)
{
    QWidget *pane = split->widget(index);
    if (pane->isHidden() != shown)
        return;
    pane->setVisible(shown);
    if (!shown)
        return;
    QList<int> sizes = split->sizes();
    if (sizes.at(index) > 0)
        return;
    sizes[1] = qMax(0, sizes.at(1) - idealWidth);
    sizes[index] = idealWidth;
    split->setSizes(sizes);
}

} // namespace

MainWindow::MainWindow(Browser &browser, Drops &drops, const Panes &panes, QWidget *parent)
    : QMainWindow(parent)
    , m_browser(browser)
    , m_drops(drops)
    , m_sidebar(panes.sidebar)
    , m_detail(panes.detail)
    , m_info(panes.info)
    , m_split(new QSplitter(Qt::Horizontal, this))
    , m_toolbar(panes.toolbar)
    , m_statusBar(new StatusBar(browser))
{
    setObjectName(sceneName(Scene::main));
    setMinimumSize(kMinimumSize);
    resize(kInitialSize);
    setAcceptDrops(true);

    m_detail->setFactory(DetailView::grid, [this, makeGrid = panes.grid](QWidget *parent) {
        GridView *grid = makeGrid(parent);
        grid->setOuterDrop({[this](const QMimeData *data) {
                                return takesDrop(data);
                            },
            [this](const QMimeData *data) {
                dropFiles(data);
            }});
        return grid;
    });
    // Over whichever view fills the column; it lets every click through.
    FlagToast::attach(m_browser.toasts(), m_detail->content());
    m_detail->setToolBar(m_toolbar);
    m_detail->setBanner(panes.banner);
    m_detail->setStatusBar(m_statusBar);
    m_sidebar->setMinimumWidth(kSidebarMinWidth);
    m_sidebar->setMaximumWidth(kSidebarMaxWidth);
    m_info->setMinimumWidth(kInfoMinWidth);
    m_info->setMaximumWidth(kInfoMaxWidth);

    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detail);
    m_split->addWidget(m_info);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setStretchFactor(2, 0);
    // The side panes can be dragged shut, which switches them off as their buttons and keys would; the
    // detail column always stays.
    m_split->setCollapsible(0, true);
    m_split->setCollapsible(1, false);
    m_split->setCollapsible(2, true);
    m_split->setSizes(
        {kSidebarIdealWidth, kInitialSize.width() - kSidebarIdealWidth - kInfoIdealWidth, kInfoIdealWidth});
    setCentralWidget(m_split);
    connect(m_split, &QSplitter::splitterMoved, this, &MainWindow::paneResized);

    updateTitle();
    updatePanes();
    connect(&m_browser, &Browser::folderChanged, this, &MainWindow::updateTitle);
    for (auto signal : {&Browser::modeChanged, &Browser::photosChanged, &Browser::selectionChanged})
        connect(&m_browser, signal, this, &MainWindow::updatePanes);
    connect(&m_browser.panels(), &Panels::showSidebarChanged, this, &MainWindow::updatePanes);
    connect(&m_browser.panels(), &Panels::showInfoChanged, this, &MainWindow::updatePanes);
}

void MainWindow::updateTitle()
{
    setWindowTitle(ToolbarTexts::folderTitle(m_browser.folder()));
}

void MainWindow::updatePanes()
{
    setPaneShown(m_split, 0, m_browser.panels().showSidebar(), kSidebarIdealWidth);
    setPaneShown(m_split, 2, inspectorShown(m_browser), kInfoIdealWidth);
}

void MainWindow::paneResized()
{
    const QList<int> sizes = m_split->sizes();
    if (!m_sidebar->isHidden() && sizes.at(0) == 0) {
        m_sidebar->hide();
        m_browser.panels().setShowSidebar(false);
    }
    if (!m_info->isHidden() && sizes.at(2) == 0) {
        m_info->hide();
        // Closing the info panel switches it off only where it can be shown: in the loupe with a current
        // photo and no full-screen window; anywhere else the pane follows the browser again.
        if (m_browser.mode() == ViewMode::loupe && !m_browser.current().isEmpty() && !m_browser.isFullScreenOpen())
            m_browser.panels().setShowInfo(false);
    }
    updatePanes();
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

GridView *MainWindow::grid() const
{
    return qobject_cast<GridView *>(m_detail->currentView());
}

bool MainWindow::takesDrop(const QMimeData *data) const
{
    // Only drags that carry files of this computer are taken; a web link alone is refused.
    return !droppedPaths(data).isEmpty();
}

void MainWindow::dropFiles(const QMimeData *data)
{
    const QStringList paths = droppedPaths(data);
    if (paths.isEmpty())
        return;
    // On a later turn of the event loop: the drag source waits for the drop to finish, and handling the
    // drop may open a folder or ask something.
    QTimer::singleShot(0, this, [this, paths] {
        m_drops.handleDrop(paths);
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (takesDrop(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (takesDrop(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!takesDrop(event->mimeData()))
        return;
    event->acceptProposedAction();
    dropFiles(event->mimeData());
}

} // namespace quorl
