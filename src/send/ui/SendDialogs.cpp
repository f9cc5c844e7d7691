#include "send/ui/SendDialogs.h"

#include "send/TransferState.h"

#include <QFileDialog>
#include <QPointer>

namespace quorl
{

QString runFolderPanel(QWidget *parent, const FolderRequest &request)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The panel has no line of its own for the message: the title carries it after the panel's own title.
    dialog.setWindowTitle(
        request.title.isEmpty() ? request.message : request.title + QStringLiteral(" — ") + request.message);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void installSendDialogs(TransferState &transfers, QWidget *window)
{
    QPointer<QWidget> parent(window);
    transfers.setFolderPanel([parent](const FolderRequest &request) {
        return runFolderPanel(parent, request);
    });
}

} // namespace quorl
