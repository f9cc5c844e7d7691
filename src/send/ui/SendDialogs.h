#pragma once

#include <QString>

class QWidget;

namespace quorl
{

class TransferState;
struct FolderRequest;

// A modal folder dialog over parent: folders only, one of them, new folders allowed; the chosen folder's
// path, empty when cancelled.
QString runFolderPanel(QWidget *parent, const FolderRequest &request);

// The folder panel of copies, moves and exports, as a window-modal folder dialog over window.
void installSendDialogs(TransferState &transfers, QWidget *window);

} // namespace quorl
