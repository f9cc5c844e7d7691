#pragma once

#include <QWidget>

namespace quorl
{

class Browser;

// The toolbar button that opens the send panel in a popup. The send subsystem fills it in; until then it
// takes no room.
class SendButton : public QWidget
{
    Q_OBJECT
public:
    explicit SendButton(Browser &browser, QWidget *parent = nullptr);
};

} // namespace quorl
