#pragma once

#include <QToolBar>

class QAction;

namespace quorl
{

class AppCommands;
class Browser;
class CloudStatusMenu;
class Comparison;
class EnclosingFolderButton;
class FilterSortButton;
class FolderOpener;
class FolderTitle;
class ImportToolbarButton;
class SendButton;
class SidebarToggleButton;
class ViewModePicker;

// The main window's toolbar, left to right: the sidebar switch and the import button, the enclosing-folder
// button and the folder title with its path menu, the view-mode switch, and, while the open folder has
// photos, the Filter & Sort menu, the cloud status menu and the send button.
class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    // The buttons and the cloud status menu run their commands through commands; the folder title's menu
    // opens folders with opener, the view-mode switch enters compare through comparison. The send button is
    // made by the window's maker, which knows what it sends with.
    MainToolbar(Browser &browser,
        const AppCommands &commands,
        FolderOpener &opener,
        Comparison &comparison,
        SendButton *send,
        QWidget *parent = nullptr);

    SidebarToggleButton *sidebarToggle() const { return m_sidebarToggle; }

    ImportToolbarButton *importButton() const { return m_import; }

    EnclosingFolderButton *enclosingFolder() const { return m_enclosing; }

    FolderTitle *folderTitle() const { return m_title; }

    ViewModePicker *viewModePicker() const { return m_picker; }

    FilterSortButton *filterSort() const { return m_filterSort; }

    CloudStatusMenu *cloudStatus() const { return m_cloud; }

    SendButton *sendButton() const { return m_send; }

    // Whether the Filter & Sort, cloud status and send group is on the toolbar.
    bool showsPhotoActions() const;

private:
    void refresh();

    Browser &m_browser;
    SidebarToggleButton *m_sidebarToggle;
    ImportToolbarButton *m_import;
    EnclosingFolderButton *m_enclosing;
    FolderTitle *m_title;
    ViewModePicker *m_picker;
    FilterSortButton *m_filterSort;
    CloudStatusMenu *m_cloud;
    SendButton *m_send;
    QAction *m_photoActions = nullptr;
};

} // namespace quorl
