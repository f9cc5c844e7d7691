#pragma once

// The favourite folders of the sidebar, stored in list order as the user added and arranged them.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorl
{

class Browser;

class Favorites
{
public:
    // The open panel for several folders; empty when the user cancelled.
    using FavoritesChooser = std::function<QStringList()>;

    explicit Favorites(Browser &browser);

    void addFavorite(const QString &folder);
    void removeFavorite(const QString &folder);
    // Moves the favourites at these offsets to the destination offset (a list's drag-to-reorder), then saves.
    void moveFavorites(const QList<int> &sourceOffsets, int destination);
    // Asks for folders and adds those that are no favourites yet.
    void chooseFavorite();

    void setFavoritesChooser(FavoritesChooser chooser) { m_favoritesChooser = std::move(chooser); }

private:
    Browser &m_browser;
    FavoritesChooser m_favoritesChooser;
};

} // namespace quorl
