#pragma once

#include "commands/CommandState.h"

#include <QPersistentModelIndex>
#include <QTreeView>

class QMenu;

namespace quorl
{

class AppCommands;
class Browser;
class Drops;
class Favorites;
class FolderRowDelegate;
class FolderOpener;
class SidebarModel;
class Sound;

// What the sidebar's rows act through: a click opens a folder, a favourite is dragged to its place, files
// are dropped on a folder, a folder that has gone beeps, and a row's menu and the sidebar's buttons run commands.
struct SidebarActions {
    FolderOpener &opener;
    Favorites &favorites;
    Drops &drops;
    Sound &sound;
    const AppCommands &commands;
};

// The list of the sidebar: favourites and locations with their lazily disclosed subfolders. It has no
// selection of its own: a click opens the folder in the browser (a missing folder beeps), the disclosure
// of a row is kept in the folder's node, favourites are reordered by dragging them, files can be dropped
// on folders, and each folder row has a context menu.
class SidebarTree : public QTreeView
{
    Q_OBJECT
public:
    SidebarTree(Browser &browser, SidebarModel *model, const SidebarActions &actions, QWidget *parent = nullptr);

    SidebarModel *sidebarModel() const { return m_model; }

    // The folder row a drag of files hovers and would drop onto, or an invalid index.
    QModelIndex dropTarget() const { return m_dropTarget; }

    // What a click on a folder row does: look at the folder again (off the UI thread), then open it, or beep
    // when it is gone or does not answer. A row already marked asleep says so within a moment unless its disk
    // answers by then.
    void activate(const QModelIndex &index);

    // The row's context menu, built for the row as it is now (owned by the caller).
    QMenu *contextMenu(const QModelIndex &index, QWidget *parent);
    // What that menu shows and acts on now: the commands' state with the row's folder.
    CommandState contextMenuState(const QModelIndex &index) const;

    // The data a drag of the favourite at this offset carries; only this list takes it back.
    QMimeData *favoriteMimeData(int offset) const;
    static const QString kFavoriteMimeType;

    // Where a dragged favourite would land for a drop at pos in the viewport: the offset in the favourites
    // to insert before (the count of favourites for the end), or -1 outside the Favorites section.
    int favoriteInsertionOffset(const QPoint &pos) const;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncExpansion(const QModelIndex &parent, int first, int last);
    void setDropTarget(const QModelIndex &index);
    void setReorderLine(int offset);
    // The offset a favourite drag of this list carries, or -1 for any other data.
    int draggedFavorite(const QMimeData *data) const;

    Browser &m_browser;
    SidebarActions m_actions;
    SidebarModel *m_model;
    FolderRowDelegate *m_delegate;
    QPersistentModelIndex m_dropTarget;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
    int m_reorderOffset = -1; // where the reorder line is drawn, -1 for none
};

} // namespace quorl
