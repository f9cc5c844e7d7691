#include "app/ToolbarButtons.h"

#include "appwidgets/AppCommands.h"
#include "browser/Browser.h"
#include "browser/Panels.h"
#include "commands/CommandSet.h"
#include "context/AppContext.h"
#include "widgets/Tip.h"
#include "windowtexts/ToolbarTexts.h"

namespace quorl
{

SidebarToggleButton::SidebarToggleButton(AppContext &context, QWidget *parent)
    : SymbolButton(parent)
    , m_context(context)
    , m_browser(context.browser())
{
    setObjectName(QStringLiteral("sidebarToggle"));
    setSymbol(QStringLiteral("sidebar.left"));
    connect(this, &QToolButton::clicked, this, [this] {
        AppCommands::run(CommandId::toggleSidebar, m_context);
    });
    connect(&m_browser.panels(), &Panels::showSidebarChanged, this, &SidebarToggleButton::refresh);
    refresh();
}

void SidebarToggleButton::refresh()
{
    setText(ToolbarTexts::sidebarToggleTitle(m_browser.panels().showSidebar()));
    tip(this, ToolbarTexts::sidebarToggleTooltip(m_browser.panels().showSidebar()));
}

ImportToolbarButton::ImportToolbarButton(AppContext &context, QWidget *parent)
    : SymbolButton(parent)
{
    setObjectName(QStringLiteral("importButton"));
    setIconSize(QSize(18, 18));
    setFixedSize(26, 24);
    setSymbol(QStringLiteral("sdcard"));
    setText(QStringLiteral("Import"));
    tip(this, ToolbarTexts::importTooltip());
    connect(this, &QToolButton::clicked, this, [&context] {
        AppCommands::run(CommandId::importPhotos, context);
    });
}

EnclosingFolderButton::EnclosingFolderButton(AppContext &context, QWidget *parent)
    : SymbolButton(parent)
    , m_context(context)
    , m_browser(context.browser())
{
    setObjectName(QStringLiteral("enclosingFolder"));
    setSymbol(QStringLiteral("chevron.up"));
    setText(QString::fromUtf8(ToolbarTexts::kEnclosingFolderTitle));
    tip(this, ToolbarTexts::enclosingFolderTooltip());
    connect(this, &QToolButton::clicked, this, [this] {
        AppCommands::run(CommandId::enclosingFolder, m_context);
    });
    connect(&m_browser, &Browser::folderChanged, this, &EnclosingFolderButton::refresh);
    refresh();
}

void EnclosingFolderButton::refresh()
{
    setEnabled(CommandSet::isEnabled(CommandId::enclosingFolder, CommandSet::snapshot(m_browser)));
}

} // namespace quorl
