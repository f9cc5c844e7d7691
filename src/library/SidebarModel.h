#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace quorl
{

class Browser;
class FolderNode;
class FolderTree;
class VolumeMonitor;

// The rows of the sidebar: the "FAVORITES" section (the browser's favourites in the user's order, or a hint
// when there are none), the "LOCATIONS" section (Location::all(), less the standard folders that their nodes'
// last looks found missing), and below every folder row its subfolders as the folder's node has loaded them. All
// folder state is read from the shared folder nodes and the browser; the model keeps only the shape of the tree.
class SidebarModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum class Kind { header, hint, folder };

    enum Role {
        KindRole = Qt::UserRole + 1, // Kind as int
        PathRole, // the folder
        SelectedRole, // the folder is the open folder
        CountRole, // photo count to show (int), or invalid for none
        ExistsRole,
        CloudStateRole, // FolderCloudState as int, or invalid for none
        FavoriteRowRole, // a top-level row of the Favorites section
        FixedTitleRole, // a location row: its title is fixed, and it cannot be renamed or trashed
        IconNameRole, // icon theme name of the folder (before the missing-folder look)
        ToolTipTextRole, // plain text
    };

    SidebarModel(Browser &browser, FolderTree &tree, VolumeMonitor &volumes, QObject *parent = nullptr);
    ~SidebarModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;

    int columnCount(const QModelIndex &) const override { return 1; }

    // A folder row discloses until its subfolders are known to be none.
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    Kind kind(const QModelIndex &index) const;
    FolderNode *node(const QModelIndex &index) const; // folder rows only

    FolderTree &folderTree() const { return m_tree; }

    QString path(const QModelIndex &index) const;

    // Favourites: position of a top-level favourite row in Browser::favorites (-1 for other rows), and back.
    int favoriteOffset(const QModelIndex &index) const;
    QModelIndex favoriteIndex(int offset) const;
    int favoriteCount() const;

    // All rows that show this folder's node (a favourite can also be a location or a subfolder).
    QModelIndexList indexes(const FolderNode *node) const;

    // What a row does when it comes into view: a cloud check (at most every 20 s), the existence re-test and,
    // for top-level favourites, a photo count when none was taken.
    void rowAppeared(const QModelIndex &index);
    // The top-level rows and every row inside an expanded folder.
    void visibleRowsAppeared();

    // The disclosure of a row, kept in its folder's node so that every row of the folder agrees.
    void setExpanded(const QModelIndex &index, bool expanded);

Q_SIGNALS:
    // A node's disclosure changed: the view expands or collapses every row of it.
    void expansionChanged(FolderNode *node);

private:
    struct Item;

    Item *item(const QModelIndex &index) const;
    QModelIndex indexOf(const Item *item) const;
    void rebuild();
    // The rows made again, for views that were showing the old ones.
    void reset();
    // A standard folder's look answered: its row comes or goes when the answer changed whether it is listed.
    void standardFolderLooked(FolderNode *node);
    std::unique_ptr<Item> makeFolderItem(
        Item *parent, const QString &path, const QString &fixedTitle, const QString &icon, bool favoriteRow);
    void fillChildren(Item *item);
    void forget(Item *item);
    void watch(FolderNode *node);
    void childrenChanged(FolderNode *node);
    void nodeDataChanged(FolderNode *node);
    void openFolderChanged();
    void allRowsChanged(Item *parent);
    bool isSelected(const Item *item) const;

    Browser &m_browser;
    FolderTree &m_tree;
    VolumeMonitor &m_volumes;
    std::vector<std::unique_ptr<Item>> m_top;
    QMultiHash<const FolderNode *, Item *> m_itemsOfNode;
    QSet<const FolderNode *> m_watched;
    QSet<const FolderNode *> m_standardWatched;
    QSet<const FolderNode *> m_leftOut; // standard folders not listed at the last rebuild
    std::optional<QString> m_openFolder; // standardized path of the open folder at the last change
};

} // namespace quorl
