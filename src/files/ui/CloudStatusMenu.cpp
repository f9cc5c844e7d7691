#include "files/ui/CloudStatusMenu.h"

#include "browser/Browser.h"

namespace quorl
{

CloudStatusMenu::CloudStatusMenu(Browser &browser, QWidget *parent)
    : QWidget(parent)
{
    // The cloud file operations fill this in.
    Q_UNUSED(browser);
    setObjectName(QStringLiteral("cloudStatusMenu"));
    setFixedSize(0, 0);
}

} // namespace quorl
