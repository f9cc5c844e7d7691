/*
 * Tracks which subfolder tiles are selected, along with an anchor tile and a focus tile. narrow()
 * trims the selection to the browser's current subfolders and moves the focus and anchor off tiles
 * that are gone.
 */
#include "browserstate/FolderTiles.h"

#include "browserstate/Browser.h"

namespace quorl
{

FolderTiles::FolderTiles(Browser &browser)
    : QObject(&browser)
    , m_browser(browser)
{
}

void FolderTiles::setSelectedFolderTiles(const QSet<QString> &value)
{
    if (m_selectedFolderTiles == value)
        return;
    m_selectedFolderTiles = value;
    Q_EMIT selectedFolderTilesChanged();
}

QStringList FolderTiles::selectedFolders() const
{
    QStringList selected;
    // Walks the subfolder list, so the result follows its order and not the set's order.
    for (const QString &folder : m_browser.subfolders()) {
        if (m_selectedFolderTiles.contains(folder))
            selected.append(folder);
    }
    return selected;
}

void FolderTiles::clearFolderSelection()
{
    setSelectedFolderTiles({});
    m_folderAnchor.clear();
    m_folderFocus.clear();
}

void FolderTiles::narrow()
{
    if (m_selectedFolderTiles.isEmpty())
        return;
    const QStringList &subfolders = m_browser.subfolders();
    QSet<QString> kept;
    for (const QString &tile : std::as_const(m_selectedFolderTiles)) {
        if (subfolders.contains(tile))
            kept.insert(tile);
    }
    if (kept != m_selectedFolderTiles)
        setSelectedFolderTiles(kept);
    if (!m_folderFocus.isEmpty() && !m_selectedFolderTiles.contains(m_folderFocus)) {
        // The focus moves to the last selected tile in subfolder order, or becomes empty when no
        // selected tile is left.
        QString last;
        for (const QString &folder : subfolders) {
            if (m_selectedFolderTiles.contains(folder))
                last = folder;
        }
        m_folderFocus = last;
    }
    // An anchor outside the subfolders falls back to the focus, which may be empty.
    if (!m_folderAnchor.isEmpty() && !subfolders.contains(m_folderAnchor))
        m_folderAnchor = m_folderFocus;
}

} // namespace quorl
