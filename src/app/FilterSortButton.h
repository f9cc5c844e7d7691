#pragma once

#include "widgets/SymbolButton.h"

class QMenu;

namespace quorl
{

class AppCommands;
class Browser;

// The toolbar's Filter & Sort menu: sort order and reverse switch, minimum rating and flag filter, each
// row with its count in the open folder; its rows are the commands of the Photo menu's pickers. The rows
// are made afresh whenever the menu opens, so the counts are those of that moment. The outlined symbol
// turns filled while a filter or minimum rating hides photos.
class FilterSortButton : public SymbolButton
{
    Q_OBJECT
public:
    FilterSortButton(Browser &browser, const AppCommands &commands, QWidget *parent = nullptr);

    QMenu *filterMenu() const { return m_menu; }

    // Fills the menu from the browser now.
    void rebuildMenu();

private:
    void refresh();

    Browser &m_browser;
    const AppCommands &m_commands;
    QMenu *m_menu;
};

} // namespace quorl
