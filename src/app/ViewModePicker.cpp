#include "app/ViewModePicker.h"

#include "browserstate/Browser.h"
#include "browserstate/ChoiceTitles.h"
#include "viewer/Comparison.h"
#include "widgets/Tip.h"
#include "windowtexts/ToolbarTexts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QToolButton>

namespace quorl
{

ViewModePicker::ViewModePicker(Browser &browser, Comparison &comparison, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_comparison(comparison)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("viewModePicker"));
    setAccessibleName(QStringLiteral("View"));
    tip(this, ToolbarTexts::viewModeTooltip());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_group->setExclusive(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (ViewMode mode : {ViewMode::grid, ViewMode::loupe, ViewMode::compare}) {
        auto *button = new QToolButton(this);
        button->setText(viewModeTitle(mode));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_group->addButton(button, int(mode));
        layout->addWidget(button);
    }
    // A segment becoming checked is the choice, whether a click or a screen reader's Toggle checked it; the
    // picker's own following of the mode is not.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !m_following)
            choose(ViewMode(id));
    });
    connect(&m_browser, &Browser::modeChanged, this, &ViewModePicker::refresh);
    refresh();
}

QAbstractButton *ViewModePicker::segment(ViewMode mode) const
{
    return m_group->button(int(mode));
}

void ViewModePicker::choose(ViewMode mode)
{
    if (mode == ViewMode::compare) {
        if (m_browser.mode() != ViewMode::compare)
            m_comparison.toggleCompare();
    } else {
        m_browser.setMode(mode);
    }
    // A refused Compare changes no mode, so nothing else would move the selection back.
    refresh();
}

void ViewModePicker::refresh()
{
    const QScopedValueRollback following(m_following, true);
    segment(m_browser.mode())->setChecked(true);
}

} // namespace quorl
