/*
 * Keeps a toolbar button in step with the browser's sort and filter state and builds its drop-down
 * menu on demand. refresh() runs on each sort-order, minimum-rating or filter change; it shows the
 * filled symbol while filtering and updates the tooltip's summary. rebuildMenu() runs on
 * aboutToShow, so the counts are taken when the menu opens.
 */
#include "app/FilterSortButton.h"

#include "appwidgets/CommandMenu.h"
#include "browserstate/Browser.h"
#include "commands/CommandSet.h"
#include "commands/Menus.h"
#include "widgets/Tip.h"
#include "windowtexts/ToolbarTexts.h"

#include <QMenu>

namespace quorl
{

FilterSortButton::FilterSortButton(Browser &browser, const AppCommands &commands, QWidget *parent)
    : SymbolButton(parent)
    , m_browser(browser)
    , m_commands(commands)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("filterSort"));
    m_menu->setObjectName(QStringLiteral("filterSortMenu"));
    setText(literalMenuText(QString::fromUtf8(ToolbarTexts::kFilterSortTitle)));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click anywhere on the button opens the menu at once.
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &FilterSortButton::rebuildMenu);
    connect(&m_browser, &Browser::sortOrderChanged, this, &FilterSortButton::refresh);
    connect(&m_browser, &Browser::minRatingChanged, this, &FilterSortButton::refresh);
    connect(&m_browser, &Browser::filterChanged, this, &FilterSortButton::refresh);
    refresh();
}

void FilterSortButton::refresh()
{
    const bool filtering = ToolbarTexts::isFiltering(m_browser);
    setSymbol(filtering ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                        : QStringLiteral("line.3.horizontal.decrease.circle"));
    tip(this, ToolbarTexts::filterSortTooltip(ToolbarTexts::filterSummary(m_browser)));
}

void FilterSortButton::rebuildMenu()
{
    // The rows of the previous opening are dropped before the new ones are added.
    m_menu->clear();
    CommandState state = CommandSet::countsState(CommandSet::snapshot(m_browser), m_browser);
    // The state is marked as belonging to this menu before the commands fill the rows.
    state.filterSortMenu = true;
    CommandMenu::fillContext(m_menu, filterSortMenu(), state, m_commands);
}

} // namespace quorl
