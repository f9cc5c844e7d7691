/*
 * Provides three toolbar buttons, each running an AppCommands command when clicked. The sidebar
 * toggle and enclosing-folder buttons also listen to the browser, keeping their title and tooltip,
 * or their enabled state, current.
 */
#include "app/ToolbarButtons.h"

#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "commands/CommandSet.h"
#include "widgets/Tip.h"
#include "windowtexts/ToolbarTexts.h"

namespace quorl
{

SidebarToggleButton::SidebarToggleButton(Browser &browser, const AppCommands &commands, QWidget *parent)
    : SymbolButton(parent)
    , m_browser(browser)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("sidebarToggle"));
    setSymbol(QStringLiteral("sidebar.left"));
    connect(this, &QToolButton::clicked, this, [this] {
        m_commands.run(CommandId::toggleSidebar);
    });
    // The title and tooltip depend on whether the sidebar shows, so they are refreshed whenever
    // that changes.
    connect(&m_browser.panels(), &Panels::showSidebarChanged, this, &SidebarToggleButton::refresh);
    refresh();
}

void SidebarToggleButton::refresh()
{
    setText(ToolbarTexts::sidebarToggleTitle(m_browser.panels().showSidebar()));
    tip(this, ToolbarTexts::sidebarToggleTooltip(m_browser.panels().showSidebar()));
}

ImportToolbarButton::ImportToolbarButton(const AppCommands &commands, QWidget *parent)
    : SymbolButton(parent)
{
    setObjectName(QStringLiteral("importButton"));
    setIconSize(QSize(18, 18));
    setFixedSize(26, 24);
    setSymbol(QStringLiteral("sdcard"));
    setText(QStringLiteral("Import"));
    tip(this, ToolbarTexts::importTooltip());
    // The lambda captures the commands reference itself, since the button keeps no member, so that
    // AppCommands must outlive the button.
    connect(this, &QToolButton::clicked, this, [&commands] {
        commands.run(CommandId::importPhotos);
    });
}

EnclosingFolderButton::EnclosingFolderButton(Browser &browser, const AppCommands &commands, QWidget *parent)
    : SymbolButton(parent)
    , m_browser(browser)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("enclosingFolder"));
    setSymbol(QStringLiteral("chevron.up"));
    // The title is taken once from a snapshot at construction; only the enabled state follows
    // later folder changes.
    setText(CommandSet::bareTitle(CommandId::enclosingFolder, CommandSet::snapshot(m_browser)));
    tip(this, ToolbarTexts::enclosingFolderTooltip());
    connect(this, &QToolButton::clicked, this, [this] {
        m_commands.run(CommandId::enclosingFolder);
    });
    connect(&m_browser, &Browser::folderChanged, this, &EnclosingFolderButton::refresh);
    refresh();
}

void EnclosingFolderButton::refresh()
{
    // The button is enabled by the same CommandSet rule as the command, judged on a fresh snapshot
    // of the browser.
    setEnabled(CommandSet::isEnabled(CommandId::enclosingFolder, CommandSet::snapshot(m_browser)));
}

} // namespace quorl
