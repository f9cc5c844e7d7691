#include "send/TransferState.h"

#include "browser/Browser.h"

namespace quorl
{

TransferState &Browser::transferState() const
{
    return facet(m_transferState);
}

TransferState::TransferState(Browser &browser)
    : QObject(&browser)
{
}

void TransferState::setIsTransferring(bool value)
{
    if (m_isTransferring == value)
        return;
    m_isTransferring = value;
    Q_EMIT isTransferringChanged();
}

} // namespace quorl
