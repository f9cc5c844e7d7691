#include "app/MainToolbar.h"

#include "app/FilterSortButton.h"
#include "app/FolderTitle.h"
#include "app/ToolbarButtons.h"
#include "app/ViewModePicker.h"
#include "browser/Browser.h"
#include "context/AppContext.h"
#include "files/CloudWatch.h"
#include "files/ui/CloudStatusMenu.h"
#include "send/ui/SendButton.h"
#include "widgets/Tip.h"

#include <QHBoxLayout>

namespace quorl
{

namespace
{

QWidget *stretch(QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

} // namespace

MainToolbar::MainToolbar(AppContext &context, QWidget *parent)
    : QToolBar(parent)
    , m_context(context)
    , m_browser(context.browser())
    , m_sidebarToggle(new SidebarToggleButton(context, this))
    , m_import(new ImportToolbarButton(context, this))
    , m_enclosing(new EnclosingFolderButton(context, this))
    , m_title(new FolderTitle(context, this))
    , m_picker(new ViewModePicker(context, this))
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
    m_filterSort = new FilterSortButton(context, group);
    m_cloud = new CloudStatusMenu(m_browser, CommandRunner(context), group);
    m_send = new SendButton({m_browser, context.transfers(), context.sendStore(), CommandRunner(context)}, group);
    row->addWidget(m_filterSort);
    row->addWidget(m_cloud);
    row->addWidget(m_send);
    m_photoActions = addWidget(group);

    // The toolbar's own overflow button, shown when the window is too narrow for every item.
    if (auto *overflow = findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button")))
        tip(overflow, QStringLiteral("More toolbar items"));

    connect(&m_browser, &Browser::allPhotosChanged, this, &MainToolbar::refresh);
    refresh();
}

bool MainToolbar::showsPhotoActions() const
{
    return m_photoActions->isVisible();
}

void MainToolbar::refresh()
{
    m_photoActions->setVisible(!m_browser.allPhotos().isEmpty());
}

} // namespace quorl
