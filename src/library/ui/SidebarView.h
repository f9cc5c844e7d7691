#pragma once

#include <QWidget>

class QToolButton;

namespace quorl
{

class Browser;
class Defaults;
class FolderTree;
struct SidebarActions;
class SidebarBottomBar;
class SidebarModel;
class SidebarTree;
class TitleBarMark;
class VolumeMonitor;

// The sidebar column of the main window: the Favorites and Locations sections with their folder trees,
// and the "Add Favorite…" button and the bottom bar pinned to the bottom edge. It keeps no state of its own: everything
// it shows comes from the browser, the locations and the folder nodes.
class SidebarView : public QWidget
{
    Q_OBJECT
public:
    // The trees show the browser's favourites and the folder tree's nodes; the bottom bar keeps the review
    // switch's choice in defaults.
    SidebarView(Browser &browser,
        FolderTree &folders,
        VolumeMonitor &volumes,
        Defaults &defaults,
        const SidebarActions &actions,
        QWidget *parent = nullptr);

    SidebarTree *tree() const { return m_tree; }

    SidebarModel *model() const { return m_model; }

    QToolButton *addFavoriteButton() const { return m_addFavorite; }

    SidebarBottomBar *bottomBar() const { return m_bottomBar; }

    TitleBarMark *titleMark() const { return m_titleMark; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The button's icon: the desktop's, else a plus in the sidebar's text colour of now.
    void tintAddFavorite();

    SidebarModel *m_model;
    SidebarTree *m_tree;
    QToolButton *m_addFavorite;
    SidebarBottomBar *m_bottomBar;
    TitleBarMark *m_titleMark;
};

} // namespace quorl
