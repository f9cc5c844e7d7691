#pragma once

#include <QMainWindow>

namespace quorl
{

class Browser;
class GridView;
class SidebarView;

// The main window: object name "main", opens at 1240 × 780 and never gets smaller than 820 × 520. The
// sidebar fills its left part; the title names the open folder.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{1240, 780};
    static constexpr QSize kMinimumSize{820, 520};

    explicit MainWindow(QWidget *parent = nullptr); // on Browser::shared()
    explicit MainWindow(Browser &browser, QWidget *parent = nullptr);

    SidebarView *sidebar() const { return m_sidebar; }

    GridView *grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTitle();

    Browser &m_browser;
    SidebarView *m_sidebar;
    GridView *m_grid;
};

} // namespace quorl
