#pragma once

#include "browserstate/BrowserTypes.h"
#include "platform/CloudFiles.h"

#include <QAbstractListModel>
#include <QMetaType>
#include <QPointer>
#include <QString>

#include <optional>

namespace quorl
{

class Browser;
class FolderNode;
class FolderTree;

// A photo's cloud state as its cell shows it.
enum class CloudCellState { local, cloudOnly, downloading };

// Everything one thumbnail cell draws, as plain values.
struct ThumbnailCellInputs {
    QString url; // the photo
    int pixels = 384; // thumbnail request size
    bool isSelected = false;
    bool isFocused = false; // the current photo within a multi-selection
    Flag flag = Flag::none;
    int rating = 0; // 0 = unrated
    QString pairLabel; // empty for a single file
    int revision = 0;
    bool isSecondary = false; // marked for compare
    CloudCellState cloud = CloudCellState::local;

    bool operator==(const ThumbnailCellInputs &) const = default;
};

// Everything one folder tile draws.
struct FolderTileInputs {
    QString url; // the subfolder
    QString name; // its last path component
    bool isSelected = false;
    std::optional<FolderCloudState> cloud;
};

// The rows of the photo grid over the browser: the open folder's subfolders as tiles, then the shown
// photos as cells, in the browser's order. It keeps nothing of its own: every value is read from the
// browser (and the folder nodes) when asked for, and every change the browser publishes is passed on as
// a reset (other rows) or a change of all rows (other looks).
class GridModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind
        PathRole, // the folder or photo
        CellRole, // ThumbnailCellInputs of a photo row
        TileRole, // FolderTileInputs of a tile row
    };

    enum class Kind { tile, photo };

    GridModel(Browser &browser, FolderTree &folders, QObject *parent = nullptr);

    Browser &browser() const { return m_browser; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int tileCount() const;
    int photoCount() const;
    // The row of a tile or of a photo (an index into Browser::photos()).
    QModelIndex tileIndex(int tile) const;
    QModelIndex photoIndex(int photo) const;
    Kind kind(const QModelIndex &index) const;
    // A photo row's index into Browser::photos(), or a tile row's into Browser::subfolders().
    int offset(const QModelIndex &index) const;

    // The inputs of the cell of the photo at index i of Browser::photos().
    static ThumbnailCellInputs cellInputs(const Browser &browser, int i);
    FolderTileInputs tileInputs(const QString &folder) const;
    // "RAW+" and the photo's own extension in upper case with "JPEG" made "JPG", for a photo with
    // companion files; empty for a single file.
    static QString pairLabel(const QString &photo, const QStringList &companions);

private:
    void rowsReplaced();
    void looksChanged();
    void watchTileNodes();

    Browser &m_browser;
    FolderTree &m_folders;
    QList<QPointer<FolderNode>> m_watchedNodes;
};

} // namespace quorl

Q_DECLARE_METATYPE(quorl::ThumbnailCellInputs)
Q_DECLARE_METATYPE(quorl::FolderTileInputs)
