#pragma once

// The grid's folder tiles have a selection of their own, apart from the photos': the selected tiles, the
// tile a Shift-click or Shift-arrow extends from, and the tile the arrow keys move from.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quorl
{

class Browser;

class FolderTiles : public QObject
{
    Q_OBJECT
public:
    explicit FolderTiles(Browser &browser);

    const QSet<QString> &selectedFolderTiles() const { return m_selectedFolderTiles; }

    void setSelectedFolderTiles(const QSet<QString> &value);

    const QString &folderAnchor() const { return m_folderAnchor; } // empty: none

    void setFolderAnchor(const QString &value) { m_folderAnchor = value; }

    const QString &folderFocus() const { return m_folderFocus; } // empty: none

    void setFolderFocus(const QString &value) { m_folderFocus = value; }

    QStringList selectedFolders() const; // in the order of the open folder's subfolders

    bool hasFolderSelection() const { return !m_selectedFolderTiles.isEmpty(); }

    // No tile selected, no anchor, no focus.
    void clearFolderSelection();
    // Keeps only tiles of folders the open folder still has; the focus and anchor follow.
    void narrow();

Q_SIGNALS:
    void selectedFolderTilesChanged();

private:
    const Browser &m_browser;
    QSet<QString> m_selectedFolderTiles;
    QString m_folderAnchor;
    QString m_folderFocus;
};

} // namespace quorl
