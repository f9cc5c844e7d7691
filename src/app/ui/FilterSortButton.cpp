/*
 * A toolbar button whose instant popup menu picks the browser's sort order, its reversal, the
 * minimum rating and the flag filter. The menu is rebuilt from the browser's current values each
 * time it is about to show, so checks and counts match the state at that moment, and choosing a
 * row calls the matching Browser setter. Separately, refresh keeps the button's symbol and tooltip
 * in step with the sort-order, minimum-rating and filter signals.
 */
#include "app/ui/FilterSortButton.h"

#include "app/ToolbarTexts.h"
#include "model/Browser.h"
#include "model/ChoiceTitles.h"
#include "widgets/Tip.h"

#include <QActionGroup>
#include <QMenu>

namespace quorl
{

FilterSortButton::FilterSortButton(Browser &browser, QWidget *parent)
    : SymbolButton(parent)
    , m_browser(browser)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("filterSort"));
    m_menu->setObjectName(QStringLiteral("filterSortMenu"));
    setText(literalMenuText(QString::fromUtf8(ToolbarTexts::kFilterSortTitle)));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &FilterSortButton::rebuildMenu);
    connect(&m_browser, &Browser::sortOrderChanged, this, &FilterSortButton::refresh);
    connect(&m_browser, &Browser::minRatingChanged, this, &FilterSortButton::refresh);
    connect(&m_browser, &Browser::filterChanged, this, &FilterSortButton::refresh);
    // Runs once here so the symbol and tooltip match the browser before any change signal arrives.
    refresh();
}

void FilterSortButton::refresh()
{
    const bool filtering = ToolbarTexts::isFiltering(m_browser);
    // The filled symbol shows when ToolbarTexts::isFiltering reports an active filter, the
    // outlined one otherwise.
    setSymbol(filtering ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                        : QStringLiteral("line.3.horizontal.decrease.circle"));
    tip(this, ToolbarTexts::filterSortTooltip(ToolbarTexts::filterSummary(m_browser)));
}

void FilterSortButton::rebuildMenu()
{
    // The groups of the previous opening go with their rows.
    qDeleteAll(m_menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    m_menu->clear();
    // Each picker is an exclusive group of checkable rows; the row of the current value carries the check.
    const auto addRow = [this](QActionGroup *group, const QString &title, bool checked, auto apply) {
        QAction *row = m_menu->addAction(literalMenuText(title));
        row->setCheckable(true);
        row->setChecked(checked);
        group->addAction(row);
        // The browser is the connection's context object, so the connection ends if the browser is
        // destroyed before the row.
        connect(row, &QAction::triggered, &m_browser, apply);
    };

    auto *sorts = new QActionGroup(m_menu);
    for (PhotoSort sort : kAllPhotoSorts) {
        // Each lambda captures its own sort by value, so every row sets its own order; only the
        // row equal to the current order starts checked.
        addRow(sorts, sortTitle(sort), m_browser.sortOrder() == sort, [this, sort] {
            m_browser.setSortOrder(sort);
        });
    }
    // This row belongs to no group, so it toggles on its own; triggered passes the new checked
    // state straight to setSortReversed.
    QAction *reverse = m_menu->addAction(QStringLiteral("Reverse Order"));
    reverse->setCheckable(true);
    reverse->setChecked(m_browser.sortReversed());
    connect(reverse, &QAction::triggered, &m_browser, [this](bool checked) {
        m_browser.setSortReversed(checked);
    });

    m_menu->addSeparator();
    auto *ratings = new QActionGroup(m_menu);
    // Six rows, minimums 0 through 5, each titled with the browser's count for that minimum; for
    // example, the minimum-3 row shows countWithMinimumRating(3).
    for (int minimum = 0; minimum <= 5; ++minimum) {
        addRow(ratings,
            ToolbarTexts::ratingRowTitle(minimum, m_browser.countWithMinimumRating(minimum)),
            m_browser.minRating() == minimum,
            [this, minimum] {
                m_browser.setMinRating(minimum);
            });
    }

    m_menu->addSeparator();
    auto *filters = new QActionGroup(m_menu);
    // One row per entry of kAllFlagFilters, titled with the browser's count for that filter.
    for (FlagFilter filter : kAllFlagFilters) {
        addRow(filters,
            ToolbarTexts::filterRowTitle(filter, m_browser.count(filter)),
            m_browser.filter() == filter,
            [this, filter] {
                m_browser.setFilter(filter);
            });
    }
}

} // namespace quorl
