#pragma once

// The main window, scene "main": the sidebar, the detail column and the info panel side by side, the
// sidebar and the info panel running the full height. It opens at 1240 × 780 and never gets smaller than
// 820 × 520. The title names the open folder; the subtitle says where it lies and what it holds. Files
// dropped on the window are opened or copied in (Drops). It keeps no state of its own: the panes follow the browser's
// switches (showSidebar, showInfo), which are stored as they change, so they come back after a restart.

#include <QMainWindow>

#include <functional>

class QMimeData;
class QSplitter;

namespace quorl
{

class Browser;
class DetailColumn;
class Drops;
class GridView;
class MainToolbar;
class SidebarView;
class StatusBar;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{1240, 780};
    static constexpr QSize kMinimumSize{820, 520};
    // Widths of the side panes: least, first and largest.
    static constexpr int kSidebarMinWidth = 200;
    static constexpr int kSidebarIdealWidth = 220;
    static constexpr int kSidebarMaxWidth = 300;
    static constexpr int kInfoMinWidth = 240;
    static constexpr int kInfoIdealWidth = 272;
    static constexpr int kInfoMaxWidth = 340;

    // The panes, made by the window's maker (Scenes) with what each of them uses.
    struct Panes {
        SidebarView *sidebar;
        DetailColumn *detail;
        QWidget *info;
        MainToolbar *toolbar;
        // Above the detail column's view, while it has something to say (the update banner).
        QWidget *banner;
        // Makes the grid the detail column shows; the window adds the drop of files from outside to it.
        std::function<GridView *(QWidget *parent)> grid;
    };

    // Drops of files on the window go to drops.
    MainWindow(Browser &browser, Drops &drops, const Panes &panes, QWidget *parent = nullptr);

    SidebarView *sidebar() const { return m_sidebar; }

    DetailColumn *detail() const { return m_detail; }

    // The grid while the detail column shows it, else null.
    GridView *grid() const;

    // The right-hand pane; the info panel's content lives in it.
    QWidget *infoPane() const { return m_info; }

    QSplitter *splitter() const { return m_split; }

    // The detail column's toolbar (with the folder title and subtitle) and its status bar.
    MainToolbar *mainToolbar() const { return m_toolbar; }

    StatusBar *detailStatusBar() const { return m_statusBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool takesDrop(const QMimeData *data) const;
    void dropFiles(const QMimeData *data);
    void updateTitle();
    void updatePanes();
    void paneResized();

    Browser &m_browser;
    Drops &m_drops;
    SidebarView *m_sidebar;
    DetailColumn *m_detail;
    QWidget *m_info;
    QSplitter *m_split;
    MainToolbar *m_toolbar;
    StatusBar *m_statusBar;
};

} // namespace quorl
