#include "send/ui/SendButton.h"

#include "browser/Browser.h"

namespace quorl
{

SendButton::SendButton(Browser &browser, QWidget *parent)
    : QWidget(parent)
{
    // The send subsystem fills this in.
    Q_UNUSED(browser);
    setObjectName(QStringLiteral("sendButton"));
    setFixedSize(0, 0);
}

} // namespace quorl
