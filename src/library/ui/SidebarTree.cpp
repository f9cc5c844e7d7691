#include "library/ui/SidebarTree.h"

#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "commands/CommandSet.h"
#include "files/Drops.h"
#include "files/FolderActions.h"
#include "library/FolderTree.h"
#include "library/SidebarModel.h"
#include "library/ui/FolderRowDelegate.h"
#include "platform/Sound.h"
#include "widgets/AccentTint.h"
#include "widgets/Looks.h"
#include "widgets/Tip.h"

#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace quorl
{

namespace
{

// How long a click on a row marked asleep gives its disk to answer before it is told the disk still does not:
// long enough for a disk that woke to answer, short enough to read as the click's answer.
constexpr int kAsleepPatienceMs = 500;

} // namespace

const QString SidebarTree::kFavoriteMimeType = QStringLiteral("application/x-quorl-favorite-offset");

SidebarTree::SidebarTree(Browser &browser, SidebarModel *model, const SidebarActions &actions, QWidget *parent)
    : QTreeView(parent)
    , m_browser(browser)
    , m_actions(actions)
    , m_model(model)
{
    setModel(model);
    m_delegate = new FolderRowDelegate(this);
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIndentation(14);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setAccessibleName(QStringLiteral("Folders"));
    // Keys belong to the photo views; the sidebar is driven by the mouse.
    setFocusPolicy(Qt::NoFocus);
    setExpandsOnDoubleClick(false);
    setAnimated(false);
    // Drags are handled here rather than by the item view's own drag and drop.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideMiddle);
    // A row's help text is its folder's path (and whether the folder is missing).
    tipAreas(viewport(), [this](const QPoint &pos) {
        const QModelIndex index = indexAt(pos);
        return TipSpot{index.data(SidebarModel::ToolTipTextRole).toString(), visualRect(index)};
    });

    connect(this, &QTreeView::clicked, this, &SidebarTree::activate);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_model->setExpanded(index, true);
        for (int row = 0; row < m_model->rowCount(index); ++row)
            m_model->rowAppeared(m_model->index(row, 0, index));
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        m_model->setExpanded(index, false);
    });
    connect(m_model, &SidebarModel::expansionChanged, this, [this](FolderNode *node) {
        const QModelIndexList rows = m_model->indexes(node);
        for (const QModelIndex &index : rows)
            setExpanded(index, node->isExpanded());
    });
    // Rows made anew (a rebuilt list, refreshed subfolders) take the disclosure their folders keep.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        syncExpansion(QModelIndex(), 0, m_model->rowCount() - 1);
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &SidebarTree::syncExpansion);
    // Subfolders that arrive under an open disclosure come into view.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        if (parent.isValid() && !isExpanded(parent))
            return;
        for (int row = first; row <= last; ++row)
            m_model->rowAppeared(m_model->index(row, 0, parent));
    });
    syncExpansion(QModelIndex(), 0, m_model->rowCount() - 1);
}

void SidebarTree::syncExpansion(const QModelIndex &parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        FolderNode *node = m_model->node(index);
        if (!node || !node->isExpanded())
            continue;
        setExpanded(index, true);
        syncExpansion(index, 0, m_model->rowCount(index) - 1);
    }
}

void SidebarTree::activate(const QModelIndex &index)
{
    FolderNode *node = m_model->node(index);
    if (!node)
        return;
    // The folder may have gone since the row was drawn (an unplugged drive), or its disk fallen asleep: the
    // row looks again, and the opener opens it once its own look found it, or beeps.
    const QString path = m_model->path(index);
    const bool asleep = node->look() == PathLook::noAnswer;
    node->refreshExists();
    m_actions.opener.goTo(path, [&sound = m_actions.sound, asleep] {
        if (!asleep)
            sound.beep();
    });
    if (!asleep)
        return;
    // A row already marked asleep is not left silent for a whole look's time: the look it joins has outlived that
    // time once already. Unless its disk woke and answers at once, the click is told as the first one was.
    QTimer::singleShot(kAsleepPatienceMs, this, [this, node = QPointer<FolderNode>(node), path] {
        if (!node || node->look() != PathLook::noAnswer || m_browser.folder() == path)
            return;
        m_actions.sound.beep();
        m_browser.toasts().show(FolderLoader::notAnsweringText(path), Toasts::kReportSeconds);
    });
}

CommandState SidebarTree::contextMenuState(const QModelIndex &index) const
{
    CommandState state = m_actions.commands.currentState();
    state.target.kind = MenuTarget::Kind::sidebarRow;
    state.target.item = m_model->path(index);
    state.target.items = {state.target.item};
    if (const FolderNode *node = m_model->node(index))
        state.target.exists = node->exists();
    state.target.fixedTitle = index.data(SidebarModel::FixedTitleRole).toBool();
    state.target.isFavorite = m_browser.isFavorite(state.target.item);
    return state;
}

QMenu *SidebarTree::contextMenu(const QModelIndex &index, QWidget *parent)
{
    if (!m_model->node(index))
        return nullptr;
    return CommandMenu::makeContext(folderMenu(), contextMenuState(index), m_actions.commands, parent);
}

void SidebarTree::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    QMenu *menu = contextMenu(index, this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void SidebarTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Section headers and the hint span the whole width, like a list's section titles.
    if (m_model->kind(index) != SidebarModel::Kind::folder) {
        QStyleOptionViewItem full = option;
        full.rect = QRect(0, option.rect.top(), viewport()->width(), option.rect.height());
        full.widget = this;
        itemDelegate()->paint(painter, full, index);
        return;
    }
    QTreeView::drawRow(painter, option, index);
}

void SidebarTree::mousePressEvent(QMouseEvent *event)
{
    m_pressed = QPersistentModelIndex();
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (m_model->favoriteOffset(index) >= 0) {
            m_pressed = index;
            m_pressPos = event->position().toPoint();
        }
    }
    QTreeView::mousePressEvent(event);
}

void SidebarTree::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed.isValid() && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const int offset = m_model->favoriteOffset(m_pressed);
        m_pressed = QPersistentModelIndex();
        if (offset >= 0) {
            auto *drag = new QDrag(this);
            drag->setMimeData(favoriteMimeData(offset));
            drag->exec(Qt::MoveAction);
            return;
        }
    }
    QTreeView::mouseMoveEvent(event);
}

QMimeData *SidebarTree::favoriteMimeData(int offset) const
{
    // Offsets mean something only to the list they came from: the data names it.
    auto *data = new QMimeData;
    data->setData(kFavoriteMimeType, QByteArray::number(quintptr(this)) + ':' + QByteArray::number(offset));
    return data;
}

int SidebarTree::draggedFavorite(const QMimeData *data) const
{
    const QList<QByteArray> parts = data->data(kFavoriteMimeType).split(':');
    bool ownList = false;
    bool validOffset = false;
    if (parts.size() != 2 || parts[0].toULongLong(&ownList) != quintptr(this) || !ownList)
        return -1;
    const int offset = parts[1].toInt(&validOffset);
    return validOffset && offset >= 0 && offset < m_model->favoriteCount() ? offset : -1;
}

int SidebarTree::favoriteInsertionOffset(const QPoint &pos) const
{
    const int count = m_model->favoriteCount();
    // The Favorites section ends where the Locations header begins.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (row > 0 && m_model->kind(index) == SidebarModel::Kind::header) {
            if (pos.y() >= visualRect(index).top())
                return -1;
            break;
        }
    }
    for (int offset = 0; offset < count; ++offset) {
        if (pos.y() < visualRect(m_model->favoriteIndex(offset)).center().y())
            return offset;
    }
    return count;
}

void SidebarTree::setDropTarget(const QModelIndex &index)
{
    if (m_dropTarget == index)
        return;
    m_dropTarget = index;
    viewport()->update();
}

void SidebarTree::setReorderLine(int offset)
{
    if (m_reorderOffset == offset)
        return;
    m_reorderOffset = offset;
    viewport()->update();
}

void SidebarTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(kFavoriteMimeType) || event->mimeData()->hasUrls())
        event->accept();
    else
        event->ignore();
}

void SidebarTree::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QMimeData *data = event->mimeData();
    if (data->hasFormat(kFavoriteMimeType)) {
        const int offset = draggedFavorite(data) >= 0 ? favoriteInsertionOffset(pos) : -1;
        setReorderLine(offset);
        if (offset < 0) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(pos);
    const Qt::DropAction action = data->hasUrls() && m_model->node(index)
        ? m_actions.drops.hoverOnFolder(m_model->path(index), data->urls(), event->modifiers())
        : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        setDropTarget(QModelIndex());
        event->ignore(visualRect(index));
        return;
    }
    setDropTarget(index);
    event->setDropAction(action);
    event->accept(visualRect(index));
}

void SidebarTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTarget(QModelIndex());
    setReorderLine(-1);
    event->accept();
}

void SidebarTree::dropEvent(QDropEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QMimeData *data = event->mimeData();
    setReorderLine(-1);
    setDropTarget(QModelIndex());
    if (data->hasFormat(kFavoriteMimeType)) {
        const int source = draggedFavorite(data);
        const int destination = source >= 0 ? favoriteInsertionOffset(pos) : -1;
        if (destination < 0) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        m_actions.favorites.moveFavorites({source}, destination);
        return;
    }
    const QModelIndex index = indexAt(pos);
    const Qt::DropAction action = data->hasUrls() && m_model->node(index)
        ? m_actions.drops.dropOnFolder(m_model->path(index), data->urls(), event->modifiers())
        : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void SidebarTree::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
        // The glyphs' colours, or the icons themselves, are made anew; the old ones are never drawn again.
        m_delegate->forgetGlyphs();
        break;
    default:
        break;
    }
    QTreeView::changeEvent(event);
}

void SidebarTree::paintEvent(QPaintEvent *event)
{
    {
        // The sidebar's tint lies behind the rows.
        QPainter tint(viewport());
        AccentTint::paint(&tint, viewport()->rect(), TintArea::sidebar, false);
    }
    QTreeView::paintEvent(event);
    if (m_reorderOffset < 0)
        return;
    // The insertion line of a favourite being dragged: above the row it would land before.
    const int count = m_model->favoriteCount();
    int y = 0;
    if (m_reorderOffset < count) {
        y = visualRect(m_model->favoriteIndex(m_reorderOffset)).top();
    } else if (count > 0) {
        y = visualRect(m_model->favoriteIndex(count - 1)).bottom() + 1;
    }
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Looks::accentMark(palette()), 2));
    painter.drawLine(QPointF(8, y), QPointF(viewport()->width() - 8, y));
}

void SidebarTree::showEvent(QShowEvent *event)
{
    QTreeView::showEvent(event);
    m_model->visibleRowsAppeared();
}

} // namespace quorl
