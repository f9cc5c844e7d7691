#pragma once

#include "browser/BrowserTypes.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace quorl
{

class AppContext;
class Browser;

// The segmented Grid | Loupe | Compare switch of the toolbar. It always shows the browser's mode: a
// Compare that the browser refuses (fewer than two shown photos) leaves the previous segment selected.
class ViewModePicker : public QWidget
{
    Q_OBJECT
public:
    explicit ViewModePicker(AppContext &context, QWidget *parent = nullptr);

    QAbstractButton *segment(ViewMode mode) const;

private:
    void choose(ViewMode mode);
    void refresh();

    AppContext &m_context;
    Browser &m_browser;
    QButtonGroup *m_group;
};

} // namespace quorl
