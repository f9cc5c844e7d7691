#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace quorl
{

class AppCommands;
class Browser;
class FolderOpener;
class FolderPathMenu;

// The open folder's name as a button that opens the folder path menu, with the subtitle below it: the
// parent folder's name, the number of subfolders and the number of shown photos.
class FolderTitle : public QWidget
{
    Q_OBJECT
public:
    FolderTitle(Browser &browser, FolderOpener &opener, const AppCommands &commands, QWidget *parent = nullptr);

    QToolButton *nameButton() const { return m_name; }

    QLabel *subtitle() const { return m_subtitle; }

    FolderPathMenu *pathMenu() const { return m_menu; }

private:
    void refresh();

    Browser &m_browser;
    QToolButton *m_name;
    QLabel *m_subtitle;
    FolderPathMenu *m_menu;
};

} // namespace quorl
