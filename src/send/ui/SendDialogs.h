#pragma once

class QWidget;

namespace quorl
{

class Browser;

// The folder panel of copies, moves and exports, as a window-modal folder dialog over window.
void installSendDialogs(Browser &browser, QWidget *window);

} // namespace quorl
