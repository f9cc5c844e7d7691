#pragma once

#include "widgets/SymbolButton.h"

class QMenu;

namespace quorl
{

class AppContext;
class Browser;

// The toolbar's Filter & Sort menu: sort order and reverse switch, minimum rating and flag filter, each
// row with its count in the open folder; its rows are the commands of the Photo menu's pickers. The rows
// are made afresh whenever the menu opens, so the counts are those of that moment. The outlined symbol
// turns filled while a filter or minimum rating hides photos.
class FilterSortButton : public SymbolButton
{
    Q_OBJECT
public:
    explicit FilterSortButton(AppContext &context, QWidget *parent = nullptr);

    QMenu *filterMenu() const { return m_menu; }

    // Fills the menu from the browser now.
    void rebuildMenu();

private:
    void refresh();

    AppContext &m_context;
    Browser &m_browser;
    QMenu *m_menu;
};

} // namespace quorl
