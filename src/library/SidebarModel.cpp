/*
 * Builds the sidebar's rows as Items owned through unique_ptr vectors, so each Item keeps a stable
 * address for the model indexes that point at it and for its children's parent pointers. rebuild
 * lays out the two sections, and makeFolderItem with fillChildren recursively adds every subfolder
 * each node already knows. Each row is recorded in m_itemsOfNode, so a node's signals reach every
 * row that shows it. A node's signals are connected once, through m_watched and m_standardWatched.
 * Favourite and volume changes reset the model, while children, data and standard-folder existence
 * are updated in place.
 */
#include "library/SidebarModel.h"

#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "library/FolderTree.h"
#include "library/Location.h"
#include "platform/PhotoFiles.h"
#include "platform/VolumeMonitor.h"

#include <algorithm>

namespace quorl
{

struct SidebarModel::Item {
    Kind kind = Kind::folder;
    QString path;
    QString title; // headers and hint: the text; location rows: the fixed title; else empty
    QString icon;
    bool favoriteRow = false;
    int depth = 0;
    FolderNode *node = nullptr;
    Item *parent = nullptr;
    // Must equal the item's position among its siblings, because indexOf builds the model index
    // from it.
    int row = 0;
    std::vector<std::unique_ptr<Item>> children;
};

namespace
{

const QString kFavoritesHeader = QStringLiteral("FAVORITES");
// standardFolderLooked finds the locations section by this title.
const QString kLocationsHeader = QStringLiteral("LOCATIONS");
const QString kNoFavoritesHint = QStringLiteral("Right-click any folder \u203a Add to Favorites");
const QString kNotFoundSuffix = QStringLiteral(" \u2014 not found (disconnected drive?)");
const QString kNoAnswerSuffix = QStringLiteral(" \u2014 didn\u2019t answer in time (a drive or share asleep?)");

} // namespace

SidebarModel::SidebarModel(Browser &browser, FolderTree &tree, VolumeMonitor &volumes, QObject *parent)
    : QAbstractItemModel(parent)
    , m_browser(browser)
    , m_tree(tree)
    , m_volumes(volumes)
{
    // m_openFolder is kept standardized, so isSelected can compare it with a row's standardized
    // path.
    if (!m_browser.folder().isEmpty())
        m_openFolder = FolderTree::standardizedPath(m_browser.folder());
    rebuild();
    // Favourites and volumes change which top-level rows exist, so they reset the model. A
    // photo-list change only alters what the rows show.
    connect(&m_browser, &Browser::favoritesChanged, this, &SidebarModel::reset);
    connect(&m_volumes, &VolumeMonitor::volumesChanged, this, &SidebarModel::reset);
    connect(&m_browser, &Browser::folderChanged, this, &SidebarModel::openFolderChanged);
    connect(&m_browser, &Browser::allPhotosChanged, this, [this] {
        allRowsChanged(nullptr);
    });
}

SidebarModel::~SidebarModel() = default;

void SidebarModel::reset()
{
    beginResetModel();
    rebuild();
    endResetModel();
    // After a reset every visible row counts as newly shown, so its cloud state, existence and
    // favourite count are looked up again.
    visibleRowsAppeared();
}

void SidebarModel::standardFolderLooked(FolderNode *node)
{
    const bool leaveOut = node->look() == PathLook::missing;
    // When the answer agrees with whether the node is already left out, nothing changes, so
    // repeated answers are ignored.
    if (leaveOut == m_leftOut.contains(node))
        return;
    // Only its own row comes or goes: the rows around it, their disclosure and the view's place stay. Its row is
    // the one after the header and the locations listed before it.
    const auto header = std::find_if(m_top.begin(), m_top.end(), [](const auto &item) {
        return item->kind == Kind::header && item->title == kLocationsHeader;
    });
    // Worked example: with the header at 2, and Home listed and Pictures left out before the node,
    // row starts at 3. Home counts and Pictures does not, so the node's place is 4. The loop stops
    // on the node, so it is never counted itself.
    int row = int(header - m_top.begin()) + 1;
    std::optional<Location> location;
    for (const Location &each : Location::all(m_volumes)) {
        FolderNode *other = m_tree.node(each.url);
        if (other == node) {
            location = each;
            break;
        }
        if (!m_leftOut.contains(other))
            ++row;
    }
    // If the node is no longer a location, or the section is gone, nothing changes and m_leftOut
    // keeps its old answer.
    if (header == m_top.end() || !location)
        return;
    if (leaveOut) {
        // Nothing is removed unless the row at the computed place really shows this node.
        if (row >= int(m_top.size()) || m_top[size_t(row)]->node != node)
            return;
        beginRemoveRows(QModelIndex(), row, row);
        forget(m_top[size_t(row)].get());
        m_top.erase(m_top.begin() + row);
        m_leftOut.insert(node);
    } else {
        beginInsertRows(QModelIndex(), row, row);
        m_top.insert(
            m_top.begin() + row, makeFolderItem(nullptr, location->url, location->title, location->icon, false));
        m_leftOut.remove(node);
    }
    // Row numbers are rewritten before the end call, so the indexes that views ask for while
    // reacting already carry the new positions.
    for (size_t i = 0; i < m_top.size(); ++i)
        m_top[i]->row = int(i);
    if (leaveOut)
        endRemoveRows();
    else
        endInsertRows();
}

void SidebarModel::rebuild()
{
    // Unlisting the old rows from m_itemsOfNode before they are freed keeps node signals from
    // reaching destroyed Items. The connections stay, and m_watched keeps them from being made
    // twice.
    for (auto &item : m_top)
        forget(item.get());
    m_top.clear();

    auto add = [this](std::unique_ptr<Item> item) {
        item->row = int(m_top.size());
        m_top.push_back(std::move(item));
    };
    auto text = [](Kind kind, const QString &title) {
        auto item = std::make_unique<Item>();
        item->kind = kind;
        item->title = title;
        return item;
    };

    // Favourites start at row 1, right below their header, in the browser's order; favoriteOffset
    // and favoriteIndex rely on this.
    add(text(Kind::header, kFavoritesHeader));
    const QStringList favorites = m_browser.favorites();
    for (const QString &favorite : favorites)
        add(makeFolderItem(nullptr, favorite, QString(), QStringLiteral("folder"), true));
    if (favorites.isEmpty())
        add(text(Kind::hint, kNoFavoritesHint));
    add(text(Kind::header, kLocationsHeader));
    // m_leftOut is recomputed at each rebuild, but m_standardWatched is not, so a standard node
    // gets its existence connection only once.
    m_leftOut.clear();
    for (const Location &location : Location::all(m_volumes)) {
        if (location.standard) {
            FolderNode *node = m_tree.node(location.url);
            if (!m_standardWatched.contains(node)) {
                m_standardWatched.insert(node);
                connect(node, &FolderNode::existsChanged, this, [this, node] {
                    standardFolderLooked(node);
                });
            }
            // A standard folder this user does not have is left out rather than listed as a missing drive; it is
            // looked at again, for one made since. One whose disk does not answer stays, and says so.
            if (node->look() == PathLook::missing) {
                m_leftOut.insert(node);
                // The missing node looks again; if the folder turns up, existsChanged brings its
                // row in through standardFolderLooked without a reset.
                node->refreshExists();
                continue;
            }
        }
        add(makeFolderItem(nullptr, location.url, location.title, location.icon, false));
    }
}

std::unique_ptr<SidebarModel::Item> SidebarModel::makeFolderItem(
    Item *parent, const QString &path, const QString &fixedTitle, const QString &icon, bool favoriteRow)
{
    auto item = std::make_unique<Item>();
    item->kind = Kind::folder;
    item->path = path;
    item->title = fixedTitle;
    item->icon = icon;
    item->favoriteRow = favoriteRow;
    item->parent = parent;
    item->depth = parent ? parent->depth + 1 : 0;
    item->node = m_tree.node(path);
    m_itemsOfNode.insert(item->node, item.get());
    watch(item->node);
    // fillChildren calls back into makeFolderItem, so the whole known subtree is made here. The
    // row number is left at 0 for the caller to set.
    fillChildren(item.get());
    return item;
}

// Rows for the subfolders the node already knows: a folder that was disclosed before shows its tree again
// at once, from any of its rows.
void SidebarModel::fillChildren(Item *item)
{
    const std::optional<QStringList> &children = item->node->children();
    // Children not loaded yet give no rows, like an empty list; hasChildren is what tells the two
    // apart.
    if (!children)
        return;
    for (const QString &child : *children) {
        auto row = makeFolderItem(item, child, QString(), QStringLiteral("folder"), false);
        row->row = int(item->children.size());
        item->children.push_back(std::move(row));
    }
}

void SidebarModel::forget(Item *item)
{
    for (auto &child : item->children)
        forget(child.get());
    if (item->node)
        m_itemsOfNode.remove(item->node, item);
}

void SidebarModel::watch(FolderNode *node)
{
    // Connections are made once per node, however many rows show it, and each handler walks all of
    // the node's rows itself.
    if (m_watched.contains(node))
        return;
    m_watched.insert(node);
    connect(node, &FolderNode::childrenChanged, this, [this, node] {
        childrenChanged(node);
    });
    connect(node, &FolderNode::isExpandedChanged, this, [this, node] {
        Q_EMIT expansionChanged(node);
    });
    for (auto signal : {&FolderNode::photoCountChanged, &FolderNode::cloudChanged, &FolderNode::existsChanged}) {
        connect(node, signal, this, [this, node] {
            nodeDataChanged(node);
        });
    }
}

void SidebarModel::childrenChanged(FolderNode *node)
{
    const QStringList paths = node->children().value_or(QStringList());
    bool lostAllChildren = false;
    const QList<Item *> items = m_itemsOfNode.values(node);
    for (Item *item : items) {
        QStringList current;
        for (const auto &child : item->children)
            current.append(child->path);
        if (current == paths) {
            // A node whose children go from unknown to an empty list had no rows and still has
            // none. Its hasChildren still turns from true to false, so it needs the layout change
            // too.
            lostAllChildren = lostAllChildren || paths.isEmpty();
            continue;
        }
        const QModelIndex parent = indexOf(item);
        // Children are replaced wholesale, removed and then inserted, not matched one by one;
        // fillChildren numbers the new rows from 0.
        if (!item->children.empty()) {
            beginRemoveRows(parent, 0, int(item->children.size()) - 1);
            for (auto &child : item->children)
                forget(child.get());
            item->children.clear();
            endRemoveRows();
        }
        if (!paths.isEmpty()) {
            beginInsertRows(parent, 0, int(paths.size()) - 1);
            fillChildren(item);
            endInsertRows();
        }
        lostAllChildren = lostAllChildren || paths.isEmpty();
    }
    if (lostAllChildren) {
        // The disclosure triangle of a folder found to have no subfolders goes away; views read that
        // only on a new layout.
        Q_EMIT layoutAboutToBeChanged();
        Q_EMIT layoutChanged();
    }
}

void SidebarModel::nodeDataChanged(FolderNode *node)
{
    const QList<Item *> items = m_itemsOfNode.values(node);
    for (Item *item : items) {
        const QModelIndex index = indexOf(item);
        Q_EMIT dataChanged(index, index);
    }
}

void SidebarModel::openFolderChanged()
{
    const std::optional<QString> before = m_openFolder;
    m_openFolder.reset();
    if (!m_browser.folder().isEmpty())
        m_openFolder = FolderTree::standardizedPath(m_browser.folder());
    // A count is reloaded only when an open folder is left; on the first open, before is empty and
    // no favourite count needs restoring.
    if (before && before != m_openFolder) {
        // The count shown while the folder was open came from the browser's list: take the node's own
        // count afresh now that the row shows it again.
        for (const auto &item : m_top) {
            if (item->favoriteRow && FolderTree::standardizedPath(item->path) == *before)
                item->node->loadCount(true);
        }
    }
    // Selection, count and cloud state change for both the old and the new open row, and any row
    // may be either, so every row is refreshed.
    allRowsChanged(nullptr);
}

void SidebarModel::allRowsChanged(Item *parent)
{
    const auto &rows = parent ? parent->children : m_top;
    if (rows.empty())
        return;
    // One dataChanged spans each sibling list, then each row's children follow, depth first.
    Q_EMIT dataChanged(indexOf(rows.front().get()), indexOf(rows.back().get()));
    for (const auto &row : rows)
        allRowsChanged(row.get());
}

SidebarModel::Item *SidebarModel::item(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Item *>(index.internalPointer()) : nullptr;
}

QModelIndex SidebarModel::indexOf(const Item *item) const
{
    return item ? createIndex(item->row, 0, const_cast<Item *>(item)) : QModelIndex();
}

QModelIndex SidebarModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // Indexes exist only in column 0; a row past the end of its sibling list gives an invalid
    // index.
    const auto &rows = parent.isValid() ? item(parent)->children : m_top;
    if (row >= int(rows.size()))
        return {};
    return indexOf(rows[size_t(row)].get());
}

QModelIndex SidebarModel::parent(const QModelIndex &child) const
{
    const Item *i = item(child);
    // A top-level item's null parent becomes the invalid root index.
    return i ? indexOf(i->parent) : QModelIndex();
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(parent.isValid() ? item(parent)->children.size() : m_top.size());
}

bool SidebarModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_top.empty();
    const Item *i = item(parent);
    if (i->kind != Kind::folder)
        return false;
    const std::optional<QStringList> &children = i->node->children();
    // Unknown children count as some, so an unloaded folder shows a disclosure through which it
    // can be opened and loaded.
    return !children || !children->isEmpty();
}

bool SidebarModel::isSelected(const Item *item) const
{
    return item->kind == Kind::folder && m_openFolder && FolderTree::standardizedPath(item->path) == *m_openFolder;
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    const Item *i = item(index);
    if (!i)
        return {};
    if (role == KindRole)
        return int(i->kind);
    if (i->kind != Kind::folder)
        return role == Qt::DisplayRole ? QVariant(i->title) : QVariant();
    const FolderNode *node = i->node;
    switch (role) {
    case Qt::DisplayRole:
        return i->title.isEmpty() ? Location::displayName(i->path) : i->title;
    case PathRole:
        return i->path;
    case SelectedRole:
        return isSelected(i);
    case CountRole: {
        // The open folder shows the browser's count while its photo list is non-empty. Otherwise
        // only a favourite with a positive node count shows one, so zero and unknown counts show
        // nothing.
        if (isSelected(i) && !m_browser.allPhotos().isEmpty())
            return int(m_browser.allPhotos().size());
        if (i->favoriteRow && node->photoCount().value_or(0) > 0)
            return *node->photoCount();
        return {};
    }
    case ExistsRole:
        return node->exists();
    case CloudStateRole: {
        std::optional<FolderCloudState> state = node->cloud();
        // The open row prefers the browser's cloud state when it has one, and otherwise uses the
        // node's.
        if (isSelected(i)) {
            if (const std::optional<FolderCloudState> open = m_browser.cloud().folderState())
                state = open;
        }
        return state ? QVariant(int(*state)) : QVariant();
    }
    case FavoriteRowRole:
        return i->favoriteRow;
    case FixedTitleRole:
        return !i->title.isEmpty();
    case IconNameRole:
        return i->icon;
    // A screen reader reads what the help text says: the folder, and why it is not there.
    case Qt::AccessibleDescriptionRole:
    case ToolTipTextRole:
        // The no-answer look is checked first, so such a folder never gets the not-found suffix.
        if (node->look() == PathLook::noAnswer)
            return i->path + kNoAnswerSuffix;
        return node->exists() ? i->path : i->path + kNotFoundSuffix;
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    const Item *i = item(index);
    if (!i || i->kind != Kind::folder)
        return Qt::NoItemFlags;
    // Every folder row accepts drops, but only favourite rows can be dragged. Headers and the hint
    // get no flags at all.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (i->favoriteRow)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

SidebarModel::Kind SidebarModel::kind(const QModelIndex &index) const
{
    const Item *i = item(index);
    // An invalid index reads as a hint, so callers treat it like a row that is not a folder.
    return i ? i->kind : Kind::hint;
}

FolderNode *SidebarModel::node(const QModelIndex &index) const
{
    const Item *i = item(index);
    return i ? i->node : nullptr;
}

QString SidebarModel::path(const QModelIndex &index) const
{
    const Item *i = item(index);
    return i ? i->path : QString();
}

int SidebarModel::favoriteOffset(const QModelIndex &index) const
{
    const Item *i = item(index);
    // Worked example: the second favourite sits at row 2 and gives offset 1.
    return i && i->favoriteRow ? i->row - 1 : -1; // the section header is row 0
}

QModelIndex SidebarModel::favoriteIndex(int offset) const
{
    if (offset < 0 || offset >= favoriteCount())
        return {};
    // Offset 0 maps to row 1, the first favourite, because rebuild puts favourites right below the
    // header.
    return indexOf(m_top[size_t(offset + 1)].get());
}

int SidebarModel::favoriteCount() const
{
    // Only top-level rows are favourite rows, so counting m_top is enough. The hint row is not
    // counted, so no favourites gives 0.
    return int(std::count_if(m_top.begin(), m_top.end(), [](const auto &item) {
        return item->favoriteRow;
    }));
}

QModelIndexList SidebarModel::indexes(const FolderNode *node) const
{
    QModelIndexList list;
    const QList<Item *> items = m_itemsOfNode.values(node);
    for (const Item *i : items)
        list.append(indexOf(i));
    return list;
}

void SidebarModel::rowAppeared(const QModelIndex &index)
{
    const Item *i = item(index);
    if (!i || i->kind != Kind::folder)
        return;
    i->node->loadCloudState(false);
    i->node->refreshExists();
    // Counts are taken only for top-level favourites: disclosing a deep tree never counts every folder.
    if (i->favoriteRow)
        i->node->loadCount(false);
}

void SidebarModel::visibleRowsAppeared()
{
    // The std::function lets the lambda call itself through its captured reference.
    std::function<void(const std::vector<std::unique_ptr<Item>> &)> walk = [&](const auto &rows) {
        for (const auto &row : rows) {
            rowAppeared(indexOf(row.get()));
            // Rows under a collapsed folder are skipped even though they exist, since they are not
            // on screen.
            if (row->node && row->node->isExpanded())
                walk(row->children);
        }
    };
    walk(m_top);
}

void SidebarModel::setExpanded(const QModelIndex &index, bool expanded)
{
    if (FolderNode *n = node(index))
        n->setExpanded(expanded);
}

} // namespace quorl
