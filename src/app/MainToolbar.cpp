/*
 * Builds the main window's toolbar: fixed buttons and the folder title on the left, the view-mode
 * picker between two expanding spacers, and a group of Filter & Sort, cloud status and send on the
 * right. That right group is one widget added as a single toolbar action. refresh shows the group
 * only while the browser's full photo list is not empty, and it runs at construction and on every
 * change of that list.
 */
#include "app/MainToolbar.h"

#include "app/FilterSortButton.h"
#include "app/FolderTitle.h"
#include "app/ToolbarButtons.h"
#include "app/ViewModePicker.h"
#include "browserstate/Browser.h"
#include "files/ui/CloudStatusMenu.h"
#include "send/ui/SendButton.h"
#include "widgets/Tip.h"

#include <QHBoxLayout>

namespace quorl
{

namespace
{

// Expanding horizontally, so the two spacers share the free width and keep the picker between them
// centred.
QWidget *stretch(QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

} // namespace

MainToolbar::MainToolbar(Browser &browser,
    const AppCommands &commands,
    FolderOpener &opener,
    Comparison &comparison,
    SendButton *send,
    QWidget *parent)
    : QToolBar(parent)
    , m_browser(browser)
    , m_sidebarToggle(new SidebarToggleButton(browser, commands, this))
    , m_import(new ImportToolbarButton(commands, this))
    , m_enclosing(new EnclosingFolderButton(browser, commands, this))
    , m_title(new FolderTitle(browser, opener, commands, this))
    , m_picker(new ViewModePicker(browser, comparison, this))
{
    setObjectName(QStringLiteral("mainToolbar"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);

    addWidget(m_sidebarToggle);
    addWidget(m_import);
    addSeparator();
    addWidget(m_enclosing);
    addWidget(m_title);
    addWidget(stretch(this));
    addWidget(m_picker);
    addWidget(stretch(this));

    auto *group = new QWidget(this);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_filterSort = new FilterSortButton(browser, commands, group);
    m_cloud = new CloudStatusMenu(m_browser, commands, group);
    m_send = send;
    // Reparenting puts the send button, made elsewhere, inside the group, so it is shown and
    // hidden with it.
    m_send->setParent(group);
    row->addWidget(m_filterSort);
    row->addWidget(m_cloud);
    row->addWidget(m_send);
    // A widget on a QToolBar is shown and hidden through the action addWidget returns, so refresh
    // works on this action.
    m_photoActions = addWidget(group);

    // The toolbar's own overflow button, shown when the window is too narrow for every item.
    if (auto *overflow = findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button")))
        tip(overflow, QStringLiteral("More toolbar items"));

    connect(&m_browser, &Browser::allPhotosChanged, this, &MainToolbar::refresh);
    // Called once here so the group starts hidden for an empty folder, before any change signal
    // arrives.
    refresh();
}

bool MainToolbar::showsPhotoActions() const
{
    // Reads the action's own visibility flag, so it reports the last refresh even while the
    // toolbar itself is hidden.
    return m_photoActions->isVisible();
}

void MainToolbar::refresh()
{
    m_photoActions->setVisible(!m_browser.allPhotos().isEmpty());
}

} // namespace quorl
