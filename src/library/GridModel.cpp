/*
 * Shows the browser's subfolders and photos as one flat list model: rows 0 to tileCount−1 are
 * folder tiles, and the rows after them are photos. Changes that alter the subfolder or photo
 * lists reset the model. Changes that only alter how rows look mark every row as changed. A folder
 * node's cloud change marks just its tile. After each reset, watchTileNodes reconnects to the
 * nodes of the current subfolders, so the per-tile connections follow the list. data() builds each
 * row's values from the browser and the folder tree on every call.
 */
#include "library/GridModel.h"

#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "library/FolderTree.h"
#include "platform/PhotoFiles.h"

#include <QFileInfo>

namespace quorl
{

GridModel::GridModel(Browser &browser, FolderTree &folders, QObject *parent)
    : QAbstractListModel(parent)
    , m_browser(browser)
    , m_folders(folders)
{
    // These two signals can change the row count, so the model resets instead of announcing a
    // change.
    for (auto signal : {&Browser::subfoldersChanged, &Browser::photosChanged})
        connect(&m_browser, signal, this, &GridModel::rowsReplaced);
    // These signals keep the rows the same and only change what they show, so every row is
    // announced as changed.
    for (auto signal : {&Browser::selectionChanged,
             &Browser::pickedChanged,
             &Browser::flagsChanged,
             &Browser::ratingsChanged,
             &Browser::companionsChanged,
             &Browser::revisionsChanged,
             &Browser::thumbSizeChanged})
        connect(&m_browser, signal, this, &GridModel::looksChanged);
    connect(&m_browser.compare(), &CompareState::secondaryURLChanged, this, &GridModel::looksChanged);
    connect(&m_browser.folderTiles(), &FolderTiles::selectedFolderTilesChanged, this, &GridModel::looksChanged);
    connect(&m_browser.cloud(), &CloudState::cloudOnlyChanged, this, &GridModel::looksChanged);
    connect(&m_browser.cloud(), &CloudState::cloudDownloadingChanged, this, &GridModel::looksChanged);
    watchTileNodes();
}

void GridModel::rowsReplaced()
{
    beginResetModel();
    endResetModel();
    watchTileNodes();
}

void GridModel::looksChanged()
{
    // An empty model announces nothing, since index(-1) would be invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

void GridModel::watchTileNodes()
{
    // QPointer skips nodes already destroyed; disconnecting every signal of the node from this
    // model drops the previous list's per-tile connections.
    for (const QPointer<FolderNode> &node : std::as_const(m_watchedNodes)) {
        if (node)
            disconnect(node, nullptr, this, nullptr);
    }
    m_watchedNodes.clear();
    for (const QString &folder : m_browser.subfolders()) {
        FolderNode *node = m_folders.node(folder);
        m_watchedNodes.append(node);
        // The lambda captures the folder path, not the row. At signal time it looks up the
        // folder's current position, and it does nothing once the folder is no longer listed
        // (indexOf gives −1).
        connect(node, &FolderNode::cloudChanged, this, [this, folder] {
            const int tile = int(m_browser.subfolders().indexOf(folder));
            if (tile >= 0)
                Q_EMIT dataChanged(tileIndex(tile), tileIndex(tile));
        });
    }
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : tileCount() + photoCount();
}

int GridModel::tileCount() const
{
    return int(m_browser.subfolders().size());
}

int GridModel::photoCount() const
{
    return int(m_browser.photos().size());
}

QModelIndex GridModel::tileIndex(int tile) const
{
    return tile >= 0 && tile < tileCount() ? index(tile) : QModelIndex();
}

QModelIndex GridModel::photoIndex(int photo) const
{
    return photo >= 0 && photo < photoCount() ? index(tileCount() + photo) : QModelIndex();
}

GridModel::Kind GridModel::kind(const QModelIndex &index) const
{
    // Tile rows come first: with 3 tiles and 5 photos, row 4 is a photo whose offset is 4 − 3 = 1.
    return index.row() < tileCount() ? Kind::tile : Kind::photo;
}

int GridModel::offset(const QModelIndex &index) const
{
    return kind(index) == Kind::tile ? index.row() : index.row() - tileCount();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Guards against indexes made before a reset that now point past the last row.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Kind rowKind = kind(index);
    const int i = offset(index);
    const QString path = rowKind == Kind::tile ? m_browser.subfolders().at(i) : m_browser.photos().at(i);
    switch (role) {
    case KindRole:
        return int(rowKind);
    case PathRole:
        return path;
    case Qt::DisplayRole:
        return QFileInfo(path).fileName();
    case CellRole:
        return rowKind == Kind::photo ? QVariant::fromValue(cellInputs(m_browser, i)) : QVariant();
    case TileRole:
        return rowKind == Kind::tile ? QVariant::fromValue(tileInputs(path)) : QVariant();
    default:
        return {};
    }
}

ThumbnailCellInputs GridModel::cellInputs(const Browser &browser, int i)
{
    ThumbnailCellInputs in;
    // An out-of-range index returns the default inputs: empty url, not selected, local.
    if (i < 0 || i >= browser.photos().size())
        return in;
    const QString &url = browser.photos().at(i);
    in.url = url;
    in.pixels = thumbnailPixels(browser.thumbSize());
    // While folder tiles are selected the photo selection steps back entirely.
    in.isSelected = browser.folderTiles().selectedFolderTiles().isEmpty() && browser.isSelected(i);
    // The focus mark appears only when two or more photos are picked and this photo is the current
    // selection.
    in.isFocused = browser.pickedCount() >= 2 && browser.selection() == i;
    in.flag = browser.flag(url);
    in.rating = browser.rating(url);
    in.pairLabel = pairLabel(url, browser.companions().value(url));
    in.revision = browser.revision(url);
    in.isSecondary = browser.compare().secondaryURL() == url;
    // downloading is reported only for photos that are also cloud-only; any other photo stays
    // local.
    if (browser.cloud().cloudOnly().contains(url))
        in.cloud =
            browser.cloud().cloudDownloading().contains(url) ? CloudCellState::downloading : CloudCellState::cloudOnly;
    return in;
}

FolderTileInputs GridModel::tileInputs(const QString &folder) const
{
    FolderTileInputs in;
    in.url = folder;
    in.name = QFileInfo(folder).fileName();
    in.isSelected = m_browser.folderTiles().selectedFolderTiles().contains(folder);
    // node() makes a node for a folder it has not seen yet, so the tile's cloud state is absent
    // until that node has checked it.
    in.cloud = m_folders.node(folder)->cloud();
    return in;
}

QString GridModel::pairLabel(const QString &photo, const QStringList &companions)
{
    if (companions.isEmpty())
        return {};
    QString extension = PhotoName(photo).upperExtension();
    // The replacement acts on any "JPEG" in the extension, so an upper extension "JPEG" yields
    // "RAW+JPG".
    extension.replace(QStringLiteral("JPEG"), QStringLiteral("JPG"));
    return QStringLiteral("RAW+") + extension;
}

} // namespace quorl
