#pragma once

// The favourite folders of the sidebar, stored in list order as the user added and arranged them.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quorl
{

class Browser;
class Shell;

class Favorites : public QObject
{
    Q_OBJECT
public:
    Favorites(Browser &browser, Shell &shell, QObject *parent = nullptr);

    void addFavorite(const QString &folder);
    void removeFavorite(const QString &folder);
    // Moves the favourites at these offsets to the destination offset (a list's drag-to-reorder), then saves.
    void moveFavorites(const QList<int> &sourceOffsets, int destination);
    // Asks for folders (Shell::chooseFavoriteFolders) and adds those that are no favourites yet. The panel
    // starts in the open folder, which it looks at itself off the UI thread: it is asked for at once.
    void chooseFavorite();

private:
    Browser &m_browser;
    Shell &m_shell;
};

} // namespace quorl
