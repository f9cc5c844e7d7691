#pragma once

#include <QMenu>

namespace quorl
{

class AppCommands;
class Browser;
class FolderOpener;

// The menu of the folder title: the folders enclosing the open folder, nearest first (up to the home
// folder, or the root outside it), each opening that folder in the grid, then "Show in File Manager" for
// the open folder. Empty while no folder is open. Its items are made afresh each time it opens.
class FolderPathMenu : public QMenu
{
    Q_OBJECT
public:
    FolderPathMenu(Browser &browser, FolderOpener &opener, const AppCommands &commands, QWidget *parent = nullptr);

    // Fills the menu from the browser's open folder now.
    void rebuild();

private:
    Browser &m_browser;
    FolderOpener &m_opener;
    const AppCommands &m_commands;
};

} // namespace quorl
