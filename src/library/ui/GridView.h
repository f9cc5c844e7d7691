#pragma once

#include "appwidgets/GridAccessible.h"
#include "library/GridLayout.h"

#include <QAbstractItemView>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QDrag;
class QMenu;
class QMimeData;
class QVariantAnimation;

namespace quorl
{

struct TipSpot;

class AppCommands;
class Browser;
class Drops;
class FolderTree;
class Navigation;
class GridModel;
class ThumbnailBand;
class ThumbnailImage;
class ThumbnailLoader;

// The thumbnail grid of the main window's detail column: the open folder's subfolders as folder tiles
// above the shown photos as thumbnail cells, in one vertically scrolling area laid out by GridLayout. It
// turns clicks, double-clicks, drags and context clicks into browser operations, reports the width of its
// content area to Browser::gridWidth (so that the arrow keys move by the columns on screen) and keeps
// the current photo in view. It owns no state of the browser's: what it shows is read from the browser
// through a GridModel and redrawn when the browser publishes a change.
//
// Only the cells on screen and those within one screen above and below hold a ThumbnailImage, and so a
// thumbnail request, those off screen only once the screen has its thumbnails (ThumbnailBand); a cell that
// leaves that band drops its image object, which cancels its request.
// Nothing here reads files or decodes.
// What clicks, drops and context clicks on the grid act through: the selection and the folder tiles, files
// dropped on a tile, and the commands of the photo and tile menus.
struct GridActions {
    Navigation &navigation;
    Drops &drops;
    const AppCommands &commands;
};

class GridView : public QAbstractItemView, public PhotoCells
{
    Q_OBJECT
public:
    // The tiles show the folder tree's subfolders, the cells the thumbnail loader's thumbnails.
    GridView(Browser &browser,
        FolderTree &folders,
        ThumbnailLoader &thumbnails,
        const GridActions &actions,
        QWidget *parent = nullptr);
    ~GridView() override;

    static constexpr int kScrollAnimationMs = 150;

    GridModel *gridModel() const { return m_model; }

    Browser &browser() const override { return m_browser; }

    // The layout at the current width (made again when the width, the rows or the cell size changed).
    const GridLayout &gridLayout() const;

    // Rectangles of a tile and of a photo's cell in viewport coordinates.
    QRect tileRect(int tile) const override;
    QRect cellRect(int photo) const override;

    QWidget *cellArea() const override { return viewport(); }

    void pressCell(int photo) override;
    void pressTile(const QString &folder) override;

    const GridModel *tileModel() const override { return m_model; }

    // The thumbnail of a photo whose cell is on screen or near it; null for any other photo.
    const ThumbnailImage *thumbnail(const QString &photo) const;
    // The photos that hold a thumbnail now, in no particular order.
    QStringList photosWithThumbnails() const;

    // An animated scroll (bringing the current photo into view) is under way.
    bool isScrolling() const;

    // The folder tile a drag hovers now (empty: none).
    const QString &dropTarget() const { return m_dropTarget; }

    // The context menu of a folder tile, made for this moment.
    QMenu *tileMenu(const QString &folder, QWidget *parent);

    // Runs a drag of photos once it has been set up; QDrag::exec unless a test puts its own in place.
    using DragRunner = std::function<Qt::DropAction(QDrag *drag)>;

    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

    // Files dropped on the grid outside its folder tiles are dropped on the window: `accepts` says whether
    // the window takes a drag, `drop` hands it the drop. Without them such drags are refused.
    struct OuterDrop {
        std::function<bool(const QMimeData *data)> accepts;
        std::function<void(const QMimeData *data)> drop;
    };

    void setOuterDrop(OuterDrop outer) { m_outerDrop = std::move(outer); }

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Press {
        GridLayout::Hit hit;
        QPoint pos;
        int clickCount;
    };

    void invalidateLayout();
    void changeCellSize();
    std::optional<GridLayout::Hit> hitAt(const QPoint &viewportPos) const;
    QString pathOf(const GridLayout::Hit &hit) const;
    // The help text under the pointer: a folder tile's name, a badge's meaning.
    TipSpot tipAt(const QPoint &pos) const;
    void reportWidth();
    void updateThumbnails();
    void thumbnailArrived(const QString &photo);
    void clickPhoto(int photo, Qt::KeyboardModifiers modifiers, int clickCount);
    void startDrag(int photo);
    void scrollToOffset(int offset, bool animated);
    void selectionMoved();
    void centreCurrent();
    void setDropTarget(const QString &folder);

    Browser &m_browser;
    FolderTree &m_folders;
    GridActions m_actions;
    GridModel *m_model;
    mutable GridLayout m_layout;
    mutable bool m_layoutValid = false;
    ThumbnailBand *m_band;
    QSet<QString> m_shownTiles;
    std::optional<Press> m_press;
    QString m_dropTarget;
    QVariantAnimation *m_scroll;
    DragRunner m_dragRunner;
    OuterDrop m_outerDrop;
};

} // namespace quorl
