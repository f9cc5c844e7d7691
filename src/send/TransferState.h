#pragma once

// Whether a copy or move of photos runs: the Photo menu's copy and move items wait while one does.

#include <QObject>

namespace quorl
{

class Browser;

class TransferState : public QObject
{
    Q_OBJECT
public:
    explicit TransferState(Browser &browser);

    bool isTransferring() const { return m_isTransferring; }

    void setIsTransferring(bool value);

Q_SIGNALS:
    void isTransferringChanged();

private:
    bool m_isTransferring = false;
};

} // namespace quorl
