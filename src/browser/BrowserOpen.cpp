// The ways into a folder (open, go to, parent, reload) and the favourite folders of the sidebar.
#include "model/Browser.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace quorl
{

namespace
{

// Two paths name the same favourite when they are equal once made absolute without "." and "..".
QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The path without its last component ("/a/b.jpg" -> "/a", "/a" -> "/").
QString withoutLastComponent(const QString &path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : p.left(slash);
}

} // namespace

void Browser::open(const QString &path)
{
    ViewMode mode = ViewMode::grid;
    if (FileOps::isDirectory(path)) {
        load(path);
    } else {
        load(withoutLastComponent(path), path);
        mode = ViewMode::loupe;
    }
    // After the load, so that a file whose folder holds no photos still ends in the loupe.
    setMode(mode);
    Q_EMIT activationRequested();
}

void Browser::chooseFolder()
{
    if (!m_folderChooser)
        return;
    const QString chosen = m_folderChooser();
    if (!chosen.isEmpty())
        open(chosen);
}

void Browser::goTo(const QString &folder)
{
    if (m_folder == folder)
        return;
    clearFolderSelection();
    load(folder);
    setMode(ViewMode::grid);
}

QString Browser::parentFolder() const
{
    if (m_folder.isEmpty() || m_folder == QLatin1String("/"))
        return {};
    return withoutLastComponent(m_folder);
}

void Browser::reload()
{
    if (!m_folder.isEmpty())
        load(m_folder, current());
}

bool Browser::isFavorite(const QString &folder) const
{
    const QString wanted = standardized(folder);
    return std::any_of(m_favorites.cbegin(), m_favorites.cend(), [&](const QString &favorite) {
        return standardized(favorite) == wanted;
    });
}

void Browser::addFavorite(const QString &folder)
{
    if (isFavorite(folder))
        return;
    setFavorites(m_favorites + QStringList{folder});
    saveFavorites();
}

void Browser::removeFavorite(const QString &folder)
{
    const QString unwanted = standardized(folder);
    QStringList kept;
    for (const QString &favorite : std::as_const(m_favorites)) {
        if (standardized(favorite) != unwanted)
            kept.append(favorite);
    }
    setFavorites(kept);
    saveFavorites();
}

void Browser::moveFavorites(const QList<int> &sourceOffsets, int destination)
{
    // The moved entries keep their relative order and land before the entry that was at destination.
    QList<int> sources;
    for (int offset : sourceOffsets) {
        if (offset >= 0 && offset < m_favorites.size() && !sources.contains(offset))
            sources.append(offset);
    }
    std::sort(sources.begin(), sources.end());
    destination = std::clamp(destination, 0, int(m_favorites.size()));
    QStringList moved;
    QStringList rest;
    int insertAt = destination;
    for (int i = 0; i < m_favorites.size(); ++i) {
        if (sources.contains(i)) {
            moved.append(m_favorites.at(i));
            if (i < destination)
                --insertAt;
        } else {
            rest.append(m_favorites.at(i));
        }
    }
    for (int i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved.at(i));
    setFavorites(rest);
    saveFavorites();
}

void Browser::chooseFavorite()
{
    if (!m_favoritesChooser)
        return;
    const QStringList chosen = m_favoritesChooser();
    for (const QString &folder : chosen) {
        if (!isFavorite(folder)) {
            setFavorites(m_favorites + QStringList{folder});
            saveFavorites();
        }
    }
}

} // namespace quorl
