#include "library/ui/InfoPanel.h"

namespace quorl
{

InfoPanel::InfoPanel(Browser &browser, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(browser);
    setObjectName(QStringLiteral("infoPanel"));
}

} // namespace quorl
