#pragma once

#include "browserstate/BrowserTypes.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace quorl
{

class Browser;
class Comparison;

// The segmented Grid | Loupe | Compare switch of the toolbar. It always shows the browser's mode: a
// Compare that the browser refuses (fewer than two shown photos) leaves the previous segment selected.
class ViewModePicker : public QWidget
{
    Q_OBJECT
public:
    ViewModePicker(Browser &browser, Comparison &comparison, QWidget *parent = nullptr);

    QAbstractButton *segment(ViewMode mode) const;

private:
    void choose(ViewMode mode);
    void refresh();

    Browser &m_browser;
    Comparison &m_comparison;
    QButtonGroup *m_group;
    bool m_following = false; // refresh() is checking the browser's mode
};

} // namespace quorl
