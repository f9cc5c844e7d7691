/*
 * Keeps the sidebar's favourite folders in the Browser's list. Each change builds the whole new
 * list, hands it to setFavorites and then calls saveFavorites, so the stored list follows every
 * edit. Adding skips folders the Browser already counts as favourites.
 */
#include "browsing/Favorites.h"

#include "browserstate/Browser.h"
#include "platform/PhotoFiles.h"
#include "shell/Shell.h"

#include <algorithm>

namespace quorl
{

Favorites::Favorites(Browser &browser, Shell &shell, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_shell(shell)
{
}

void Favorites::addFavorite(const QString &folder)
{
    if (m_browser.isFavorite(folder))
        return;
    m_browser.setFavorites(m_browser.favorites() + QStringList{folder});
    m_browser.saveFavorites();
}

void Favorites::removeFavorite(const QString &folder)
{
    // Paths are compared standardized, so every entry naming this folder under another spelling
    // goes too.
    const QString unwanted = standardizedPath(folder);
    QStringList kept;
    for (const QString &favorite : std::as_const(m_browser.favorites())) {
        if (standardizedPath(favorite) != unwanted)
            kept.append(favorite);
    }
    m_browser.setFavorites(kept);
    m_browser.saveFavorites();
}

void Favorites::moveFavorites(const QList<int> &sourceOffsets, int destination)
{
    // The moved entries keep their relative order and land before the entry that was at destination.
    QList<int> sources;
    // Offsets out of range or given twice are dropped, so a bad drag moves nothing extra.
    for (int offset : sourceOffsets) {
        if (offset >= 0 && offset < m_browser.favorites().size() && !sources.contains(offset))
            sources.append(offset);
    }
    std::sort(sources.begin(), sources.end());
    destination = std::clamp(destination, 0, int(m_browser.favorites().size()));
    QStringList moved;
    QStringList rest;
    int insertAt = destination;
    for (int i = 0; i < m_browser.favorites().size(); ++i) {
        if (sources.contains(i)) {
            moved.append(m_browser.favorites().at(i));
            // Each moved entry before the destination shifts the gap one place left: moving
            // offsets 0 and 2 of A B C D E to 3 gives insertAt 1 and B A C D E.
            if (i < destination)
                --insertAt;
        } else {
            rest.append(m_browser.favorites().at(i));
        }
    }
    for (int i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved.at(i));
    m_browser.setFavorites(rest);
    m_browser.saveFavorites();
}

void Favorites::chooseFavorite()
{
    // The panel looks at its start folder itself, off the UI thread and no longer than its patience.
    const QStringList chosen = m_shell.chooseFavoriteFolders(m_browser.folder());
    for (const QString &folder : chosen) {
        // Saved after each folder added, not once at the end.
        if (!m_browser.isFavorite(folder)) {
            m_browser.setFavorites(m_browser.favorites() + QStringList{folder});
            m_browser.saveFavorites();
        }
    }
}

} // namespace quorl
