/*
 * Three toolbar buttons, each of which runs an application command when clicked: the sidebar
 * toggle, the import button and the enclosing-folder button. The sidebar toggle and the
 * enclosing-folder button keep a reference to the browser and refresh from its signals. The toggle
 * relabels itself when showSidebar changes, and the folder button re-reads its command's enabled
 * rule when the folder changes. Both call refresh() once in their constructors, so their first
 * look already matches the browser.
 */
#include "app/ui/ToolbarButtons.h"

#include "app/ToolbarTexts.h"
#include "app/ui/AppCommands.h"
#include "commands/CommandSet.h"
#include "model/Browser.h"
#include "widgets/Tip.h"

namespace quorl
{

SidebarToggleButton::SidebarToggleButton(Browser &browser, QWidget *parent)
    : SymbolButton(parent)
    , m_browser(browser)
{
    setObjectName(QStringLiteral("sidebarToggle"));
    setSymbol(QStringLiteral("sidebar.left"));
    connect(this, &QToolButton::clicked, this, [this] {
        AppCommands::run(CommandId::toggleSidebar, m_browser);
    });
    connect(&m_browser, &Browser::showSidebarChanged, this, &SidebarToggleButton::refresh);
    // The signal only covers later changes, so the initial text and tooltip come from this call.
    refresh();
}

void SidebarToggleButton::refresh()
{
    // The text and the tooltip are both chosen from the current showSidebar value, so they change
    // together on each toggle.
    setText(ToolbarTexts::sidebarToggleTitle(m_browser.showSidebar()));
    tip(this, ToolbarTexts::sidebarToggleTooltip(m_browser.showSidebar()));
}

ImportToolbarButton::ImportToolbarButton(QWidget *parent)
    : SymbolButton(parent)
{
    setObjectName(QStringLiteral("importButton"));
    setIconSize(QSize(18, 18));
    setFixedSize(26, 24);
    setSymbol(QStringLiteral("sdcard"));
    setText(QStringLiteral("Import"));
    tip(this, ToolbarTexts::importTooltip());
    connect(this, &QToolButton::clicked, this, [] {
        AppCommands::run(CommandId::importPhotos);
    });
}

EnclosingFolderButton::EnclosingFolderButton(Browser &browser, QWidget *parent)
    : SymbolButton(parent)
    , m_browser(browser)
{
    setObjectName(QStringLiteral("enclosingFolder"));
    setSymbol(QStringLiteral("chevron.up"));
    setText(QString::fromUtf8(ToolbarTexts::kEnclosingFolderTitle));
    tip(this, ToolbarTexts::enclosingFolderTooltip());
    connect(this, &QToolButton::clicked, this, [this] {
        AppCommands::run(CommandId::enclosingFolder, m_browser);
    });
    connect(&m_browser, &Browser::folderChanged, this, &EnclosingFolderButton::refresh);
    // Without this first call the button would stay enabled until the first folder change.
    refresh();
}

void EnclosingFolderButton::refresh()
{
    // The same enabled rule the menus use, read on a fresh snapshot of the browser, so this button
    // and the matching menu item agree.
    setEnabled(CommandSet::isEnabled(CommandId::enclosingFolder, CommandSet::snapshot(m_browser)));
}

} // namespace quorl
