#pragma once

#include "send/ui/SendPanel.h"

#include <QWidget>

class QToolButton;

namespace quorl
{

// The toolbar button that opens the send panel in a popup below it; a second click closes it.
class SendButton : public QWidget
{
    Q_OBJECT
public:
    // The panel it opens is made of parts.
    explicit SendButton(const SendPanelParts &parts, QWidget *parent = nullptr);

    // The panel while it is shown; none otherwise.
    SendPanel *panel() const;

    void toggle();

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderIcon();

    SendPanelParts m_parts;
    QToolButton *m_button;
    SendPanel *m_panel = nullptr;
};

} // namespace quorl
