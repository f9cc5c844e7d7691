#pragma once

#include "model/BrowserTypes.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace quorl
{

class Browser;

// The segmented Grid | Loupe | Compare switch of the toolbar. It always shows the browser's mode: a
// Compare that the browser refuses (fewer than two shown photos) leaves the previous segment selected.
class ViewModePicker : public QWidget
{
    Q_OBJECT
public:
    explicit ViewModePicker(Browser &browser, QWidget *parent = nullptr);

    QAbstractButton *segment(ViewMode mode) const;

private:
    void choose(ViewMode mode);
    void refresh();

    Browser &m_browser;
    QButtonGroup *m_group;
};

} // namespace quorl
