#include "library/ui/GridView.h"

#include "appwidgets/GridAccessible.h"
#include "appwidgets/PhotoMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/GridGeometry.h"
#include "browsing/Navigation.h"
#include "files/Drops.h"
#include "files/QuorlDrag.h"
#include "library/FolderTree.h"
#include "library/GridModel.h"
#include "library/ui/FolderTile.h"
#include "library/ui/GridDelegate.h"
#include "library/ui/ThumbnailCell.h"
#include "platform/FileOps.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/ThumbnailBand.h"
#include "viewer/ui/ThumbnailImage.h"
#include "widgets/AccentTint.h"
#include "widgets/CloudBadge.h"
#include "widgets/Tip.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>

#include <cmath>

namespace quorl
{

namespace
{

constexpr int kDragPixmapSide = 96;
constexpr int kScrollStep = 40;

} // namespace

GridView::GridView(
    Browser &browser, FolderTree &folders, ThumbnailLoader &thumbnails, const GridActions &actions, QWidget *parent)
    : QAbstractItemView(parent)
    , m_browser(browser)
    , m_folders(folders)
    , m_actions(actions)
    , m_model(new GridModel(browser, folders, this))
    , m_band(new ThumbnailBand(thumbnails, this))
    , m_scroll(new QVariantAnimation(this))
{
    connect(m_band, &ThumbnailBand::imageChanged, this, &GridView::thumbnailArrived);
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    GridAccessible::installFactory();
    setAccessibleName(QStringLiteral("Photos"));
    connect(&m_browser, &Browser::photosChanged, this, [this] {
        if (!QAccessible::isActive())
            return;
        if (auto *grid = dynamic_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(this)))
            grid->photosChanged();
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    });
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the content width, and with it the column count, never flickers as the
    // scroll bar comes and goes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setBackgroundRole(QPalette::Window);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    tipAreas(viewport(), [this](const QPoint &pos) {
        return tipAt(pos);
    });
    setDragEnabled(false); // drags of photos are started here, not by the item view

    // Ease-out over 0.15 s, the curve of a standard ease-out.
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_scroll->setEasingCurve(easeOut);
    m_scroll->setDuration(kScrollAnimationMs);
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        verticalScrollBar()->setValue(value.toInt());
    });

    connect(&m_browser, &Browser::thumbSizeChanged, this, &GridView::changeCellSize);
    connect(&m_browser, &Browser::selectionChanged, this, &GridView::selectionMoved);
    // The downloading badges pulse: the visible cells repaint while a download is pending.
    auto *pulse = new QTimer(this);
    pulse->setInterval(CloudBadge::kPulseFrameMs);
    connect(pulse, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    connect(&m_browser.cloud(), &CloudState::cloudDownloadingChanged, pulse, [this, pulse] {
        if (m_browser.cloud().cloudDownloading().isEmpty())
            pulse->stop();
        else if (!pulse->isActive())
            pulse->start();
    });
    // Another folder starts at the top.
    connect(&m_browser, &Browser::folderChanged, this, [this] {
        m_scroll->stop();
        verticalScrollBar()->setValue(0);
    });
}

GridView::~GridView() = default;

// ---- Layout ----

const GridLayout &GridView::gridLayout() const
{
    if (!m_layoutValid) {
        const QStringList &folders = m_browser.subfolders();
        m_layout = GridLayout(
            GridLayout::contentWidth(viewport()->width()),
            m_browser.thumbSize(),
            int(folders.size()),
            [&folders](int tile, double width) {
                return FolderTile::heightFor(QFileInfo(folders.at(tile)).fileName(), width);
            },
            int(m_browser.photos().size()),
            ThumbnailCell::captionHeight());
        m_layoutValid = true;
    }
    return m_layout;
}

void GridView::invalidateLayout()
{
    m_layoutValid = false;
    updateGeometries();
    viewport()->update();
    updateThumbnails();
    recheckTipAreas(viewport());
}

// Another cell size moves every cell: the current photo (or else the first one on screen) stays where it was
// on screen, as near as the new layout allows, so that the user does not lose their place.
void GridView::changeCellSize()
{
    const int offset = verticalOffset();
    std::optional<int> anchor;
    double top = 0;
    if (m_layoutValid) {
        const GridLayout &before = gridLayout();
        const int height = viewport()->height();
        const int current = m_browser.selection();
        if (!m_browser.current().isEmpty() && current >= 0 && current < before.photoCount()) {
            anchor = current;
            const QRectF cell = before.cellRect(current);
            // A current photo out of view comes to the middle.
            top = cell.bottom() > offset && cell.top() < offset + height ? cell.top() - offset
                                                                         : (height - cell.height()) / 2.0;
        } else if (const auto [first, last] = before.photosIn(offset, offset + height); first < last) {
            anchor = first;
            top = before.cellRect(first).top() - offset;
        }
    }
    m_scroll->stop();
    invalidateLayout();
    if (!anchor)
        return;
    const QRectF cell = gridLayout().cellRect(*anchor);
    // Wholly in view when it fits: a cell that grew may no longer fit below the place it had.
    const double height = viewport()->height();
    top = std::clamp(top, 0.0, std::max(0.0, height - cell.height()));
    scrollToOffset(int(std::round(cell.top() - top)), false);
}

void GridView::reset()
{
    QAbstractItemView::reset();
    m_press.reset();
    invalidateLayout();
}

void GridView::updateGeometries()
{
    const int content = int(std::ceil(gridLayout().height()));
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(kScrollStep);
    QAbstractItemView::updateGeometries();
}

void GridView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    Q_UNUSED(topLeft);
    Q_UNUSED(bottomRight);
    Q_UNUSED(roles);
    // Every look the browser publishes may touch any cell on screen; a revision may ask for a new thumbnail.
    viewport()->update();
    updateThumbnails();
    recheckTipAreas(viewport());
}

QRect GridView::tileRect(int tile) const
{
    return gridLayout().tileRect(tile).translated(0, -verticalOffset()).toAlignedRect();
}

void GridView::pressTile(const QString &folder)
{
    m_actions.navigation.clickFolder(folder);
}

void GridView::pressCell(int photo)
{
    clickPhoto(photo, Qt::NoModifier, 1);
}

QRect GridView::cellRect(int photo) const
{
    const QRectF cell = gridLayout().cellRect(photo);
    if (cell.isNull())
        return {};
    // One width and height for every cell, rounded once: rounding each cell's own fractional edges made
    // squares of neighbouring columns a pixel apart in size, so captions of one row did not line up.
    return QRect(int(std::round(cell.left())),
        int(std::round(cell.top())) - verticalOffset(),
        int(std::round(cell.width())),
        int(std::round(cell.height())));
}

QRect GridView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const int i = m_model->offset(index);
    return m_model->kind(index) == GridModel::Kind::tile ? tileRect(i) : cellRect(i);
}

std::optional<GridLayout::Hit> GridView::hitAt(const QPoint &viewportPos) const
{
    return gridLayout().hitAt(QPointF(viewportPos) + QPointF(0, verticalOffset()));
}

QModelIndex GridView::indexAt(const QPoint &point) const
{
    const std::optional<GridLayout::Hit> hit = hitAt(point);
    if (!hit)
        return {};
    return hit->kind == GridLayout::Hit::Kind::tile ? m_model->tileIndex(hit->index) : m_model->photoIndex(hit->index);
}

QString GridView::pathOf(const GridLayout::Hit &hit) const
{
    const QStringList &list = hit.kind == GridLayout::Hit::Kind::tile ? m_browser.subfolders() : m_browser.photos();
    return hit.index >= 0 && hit.index < list.size() ? list.at(hit.index) : QString();
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index).translated(0, verticalOffset());
    if (rect.isNull())
        return;
    const int height = viewport()->height();
    int target = verticalOffset();
    if (hint == PositionAtCenter)
        target = rect.center().y() - height / 2;
    else if (hint == PositionAtTop)
        target = rect.top();
    else if (hint == PositionAtBottom)
        target = rect.bottom() + 1 - height;
    else if (rect.top() < target)
        target = rect.top();
    else if (rect.bottom() + 1 > target + height)
        target = std::min(rect.top(), rect.bottom() + 1 - height);
    scrollToOffset(target, false);
}

void GridView::scrollToOffset(int offset, bool animated)
{
    QScrollBar *bar = verticalScrollBar();
    offset = std::clamp(offset, bar->minimum(), bar->maximum());
    m_scroll->stop();
    if (!animated || offset == bar->value()) {
        bar->setValue(offset);
        return;
    }
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(offset);
    m_scroll->start();
}

bool GridView::isScrolling() const
{
    return m_scroll->state() == QAbstractAnimation::Running;
}

// The selection moved to another photo: just far enough to bring its cell into view, animated.
void GridView::selectionMoved()
{
    const int i = m_browser.selection();
    if (i < 0 || i >= m_browser.photos().size())
        return;
    const QRectF cell = gridLayout().cellRect(i);
    const int height = viewport()->height();
    const int current =
        m_scroll->state() == QAbstractAnimation::Running ? m_scroll->endValue().toInt() : verticalOffset();
    int target = current;
    if (cell.top() < current)
        target = int(std::floor(cell.top()));
    else if (cell.bottom() > current + height)
        target = int(std::min(std::floor(cell.top()), std::ceil(cell.bottom()) - height));
    if (target != current)
        scrollToOffset(target, true);
}

void GridView::centreCurrent()
{
    const int i = m_browser.selection();
    if (m_browser.current().isEmpty())
        return;
    const QRectF cell = gridLayout().cellRect(i);
    scrollToOffset(int(std::round(cell.center().y() - viewport()->height() / 2.0)), false);
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Keys move the browser's selection through the keyboard router, never the item view's cursor.
    Q_UNUSED(cursorAction);
    Q_UNUSED(modifiers);
    return {};
}

int GridView::horizontalOffset() const
{
    return 0;
}

int GridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool GridView::isIndexHidden(const QModelIndex &index) const
{
    Q_UNUSED(index);
    return false;
}

void GridView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // The selection lives in the browser.
    Q_UNUSED(rect);
    Q_UNUSED(command);
}

QRegion GridView::visualRegionForSelection(const QItemSelection &selection) const
{
    Q_UNUSED(selection);
    return {};
}

// ---- Showing ----

void GridView::reportWidth()
{
    m_browser.gridGeometry().setGridWidth(GridLayout::contentWidth(viewport()->width()));
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    reportWidth();
    invalidateLayout();
}

void GridView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    reportWidth();
    invalidateLayout();
    // Once the window has its size: the current photo in the middle of the view, without animation.
    QTimer::singleShot(0, this, [this] {
        reportWidth();
        centreCurrent();
    });
}

void GridView::hideEvent(QHideEvent *event)
{
    QAbstractItemView::hideEvent(event);
    // A hidden grid shows no cell: its requests stop, and its tiles count as shown anew next time.
    m_scroll->stop();
    updateThumbnails();
}

void GridView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dx);
    viewport()->scroll(0, dy);
    updateThumbnails();
    recheckTipAreas(viewport());
}

void GridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    AccentTint::paint(&painter, viewport()->rect(), TintArea::photos, false);
    const GridLayout &layout = gridLayout();
    const double offset = verticalOffset();
    const QRect dirty = event->rect();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.widget = this;

    const auto [firstTile, endTile] = layout.tilesIn(offset + dirty.top(), offset + dirty.bottom() + 1);
    for (int tile = firstTile; tile < endTile; ++tile) {
        option.rect = tileRect(tile);
        itemDelegate()->paint(&painter, option, m_model->tileIndex(tile));
    }
    const auto [firstPhoto, endPhoto] = layout.photosIn(offset + dirty.top(), offset + dirty.bottom() + 1);
    for (int photo = firstPhoto; photo < endPhoto; ++photo) {
        option.rect = cellRect(photo);
        itemDelegate()->paint(&painter, option, m_model->photoIndex(photo));
    }
}

// ---- Thumbnails ----

const ThumbnailImage *GridView::thumbnail(const QString &photo) const
{
    return m_band->image(photo);
}

QStringList GridView::photosWithThumbnails() const
{
    return m_band->photos();
}

void GridView::updateThumbnails()
{
    const GridLayout &layout = gridLayout();
    const QStringList &photos = m_browser.photos();
    const double top = verticalOffset();
    const double height = viewport()->height();

    std::vector<ThumbnailBand::Cell> onScreen;
    std::vector<ThumbnailBand::Cell> nearby;
    auto cell = [&](int i) {
        return ThumbnailBand::Cell{photos.at(i), m_browser.revision(photos.at(i))};
    };
    if (isVisible() && height > 0) {
        // The cells on screen, row by row, then those within a screen below and above.
        const auto [first, end] = layout.photosIn(top, top + height);
        for (int i = first; i < end; ++i)
            onScreen.push_back(cell(i));
        const auto [nearFirst, nearEnd] = layout.photosIn(top - height, top + 2 * height);
        for (int i = end; i < nearEnd; ++i)
            nearby.push_back(cell(i));
        for (int i = first - 1; i >= nearFirst; --i)
            nearby.push_back(cell(i));
    }
    // Every cell has the same size: the thumbnails near the screen are scaled for it before they come on.
    if (layout.photoCount() > 0)
        m_band->setShape(ThumbnailCell::imageShape(cellRect(0), viewport()->devicePixelRatioF()));
    m_band->update(onScreen, nearby, thumbnailPixels(m_browser.thumbSize()));

    // Tiles coming into view refresh their folder's cloud state (at most every 20 s per folder).
    QSet<QString> shown;
    if (isVisible() && height > 0) {
        const QStringList &folders = m_browser.subfolders();
        const auto [firstTile, endTile] = layout.tilesIn(top, top + height);
        for (int tile = firstTile; tile < endTile; ++tile) {
            shown.insert(folders.at(tile));
            if (!m_shownTiles.contains(folders.at(tile)))
                m_folders.node(folders.at(tile))->loadCloudState(false);
        }
    }
    m_shownTiles = shown;
}

void GridView::thumbnailArrived(const QString &photo)
{
    const double top = verticalOffset();
    const auto [first, end] = gridLayout().photosIn(top, top + viewport()->height());
    const QStringList &photos = m_browser.photos();
    for (int i = first; i < end; ++i) {
        if (photos.at(i) == photo) {
            viewport()->update(cellRect(i));
            return;
        }
    }
}

// ---- Clicks and drags ----

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Keys belong to the keyboard router: none is taken here.
    QWidget::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    m_press.reset();
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto hit = hitAt(event->position().toPoint()))
        m_press = Press{*hit, event->position().toPoint(), 1};
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click: its release acts with a click count of 2.
    m_press.reset();
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto hit = hitAt(event->position().toPoint()))
        m_press = Press{*hit, event->position().toPoint(), 2};
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_press || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_press->pos).manhattanLength() < QApplication::startDragDistance())
        return;
    const Press press = *m_press;
    m_press.reset();
    if (press.hit.kind == GridLayout::Hit::Kind::photo)
        startDrag(press.hit.index);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_press || event->button() != Qt::LeftButton)
        return;
    const Press press = *m_press;
    m_press.reset();
    // A click is a press and a release on the same item.
    const auto hit = hitAt(event->position().toPoint());
    if (!hit || hit->kind != press.hit.kind || hit->index != press.hit.index)
        return;
    if (hit->kind == GridLayout::Hit::Kind::tile)
        m_actions.navigation.clickFolder(pathOf(*hit), event->modifiers(), press.clickCount);
    else
        clickPhoto(hit->index, event->modifiers(), press.clickCount);
}

void GridView::clickPhoto(int photo, Qt::KeyboardModifiers modifiers, int clickCount)
{
    m_browser.compare().setSecondaryURL(QString());
    m_browser.folderTiles().clearFolderSelection();
    // Ctrl wins over Shift; neither opens the loupe.
    if (modifiers & Qt::ControlModifier) {
        m_actions.navigation.toggleSelected(photo);
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        m_actions.navigation.selectRange(photo);
        return;
    }
    m_actions.navigation.selectOnly(photo);
    if (clickCount >= 2)
        m_browser.setMode(ViewMode::loupe);
}

void GridView::startDrag(int photo)
{
    const QString dragged = m_browser.photos().value(photo);
    if (dragged.isEmpty())
        return;
    // The drag carries every photo it acts on: the whole multi-selection when the photo is part of it.
    const QStringList targets = m_browser.targets(dragged);
    QList<QUrl> urls;
    for (const QString &target : targets)
        urls.append(QUrl::fromEncoded(FileOps::fileUri(target))); // by the name's bytes, whether text or not
    auto *data = new QMimeData;
    data->setUrls(urls);

    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    if (const ThumbnailImage *image = thumbnail(dragged); image && !image->image().isNull()) {
        const qreal dpr = devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(image->image().scaled(
            QSize(kDragPixmapSide, kDragPixmapSide) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(dpr);
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(int(pixmap.width() / dpr / 2), int(pixmap.height() / dpr / 2)));
    }
    QuorlDrag::record(targets);
    if (m_dragRunner)
        m_dragRunner(drag);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // The drag is over, dropped or not: a later drop never widens into these photos.
    QuorlDrag::clear();
}

void GridView::contextMenuEvent(QContextMenuEvent *event)
{
    const auto hit = hitAt(event->pos());
    if (!hit)
        return;
    const QString path = pathOf(*hit);
    if (hit->kind == GridLayout::Hit::Kind::tile) {
        QMenu *menu = tileMenu(path, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return;
    }
    // The grid alone opens the clicked photo in the loupe from its menu.
    PhotoMenu::show(m_actions.commands, path, event->globalPos(), true, this);
}

QMenu *GridView::tileMenu(const QString &folder, QWidget *parent)
{
    return FolderTile::menu(m_actions.commands, m_browser, m_actions.navigation, folder, parent);
}

TipSpot GridView::tipAt(const QPoint &pos) const
{
    const auto hit = hitAt(pos);
    if (hit && hit->kind == GridLayout::Hit::Kind::tile) {
        // The cloud badge is a control of its own: the spot is the tile, told apart by its text.
        const QRect tile = tileRect(hit->index);
        return {FolderTile::toolTipAt(tile, m_model->tileInputs(pathOf(*hit)), pos), tile};
    }
    if (!hit)
        return {};
    const QRect cell = cellRect(hit->index);
    const ThumbnailCellInputs inputs = GridModel::cellInputs(m_browser, hit->index);
    const QString text = ThumbnailCell::toolTipAt(cell, inputs, pos);
    // Each badge is a control of its own: the spot is the cell, told apart by its text.
    return {text, text.isEmpty() ? QRect() : cell};
}

// ---- Drops on folder tiles ----

void GridView::setDropTarget(const QString &folder)
{
    if (m_dropTarget == folder)
        return;
    m_dropTarget = folder;
    viewport()->update();
}

void GridView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->accept();
    else
        event->ignore();
}

void GridView::dragMoveEvent(QDragMoveEvent *event)
{
    const auto hit = hitAt(event->position().toPoint());
    const QMimeData *data = event->mimeData();
    const QString folder = hit && hit->kind == GridLayout::Hit::Kind::tile ? pathOf(*hit) : QString();
    if (folder.isEmpty()) {
        // Outside the tiles the drop is the window's.
        setDropTarget(QString());
        if (m_outerDrop.accepts && m_outerDrop.accepts(data))
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    const Qt::DropAction action =
        !data->hasUrls() ? Qt::IgnoreAction : m_actions.drops.hoverOnFolder(folder, data->urls(), event->modifiers());
    if (action == Qt::IgnoreAction) {
        setDropTarget(QString());
        event->ignore();
        return;
    }
    setDropTarget(folder);
    event->setDropAction(action);
    event->accept(tileRect(hit->index));
}

void GridView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTarget(QString());
    event->accept();
}

void GridView::dropEvent(QDropEvent *event)
{
    setDropTarget(QString());
    const auto hit = hitAt(event->position().toPoint());
    const QMimeData *data = event->mimeData();
    if (!hit || hit->kind != GridLayout::Hit::Kind::tile) {
        if (m_outerDrop.accepts && m_outerDrop.drop && m_outerDrop.accepts(data)) {
            event->acceptProposedAction();
            m_outerDrop.drop(data);
        } else {
            event->ignore();
        }
        return;
    }
    const Qt::DropAction action = !data->hasUrls()
        ? Qt::IgnoreAction
        : m_actions.drops.dropOnFolder(pathOf(*hit), data->urls(), event->modifiers());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

} // namespace quorl
