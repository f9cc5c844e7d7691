#include "files/BrowserFolders.h"

namespace quorl
{

// The folder operations and the open folder's cloud state come with the file-management work; until then
// the menu items that call them do nothing, and the open folder's row shows its node's cloud state.

void createFolder(Browser &browser, const std::optional<QString> &in)
{
    Q_UNUSED(browser);
    Q_UNUSED(in);
}

void renameFolder(Browser &browser, const QString &folder)
{
    Q_UNUSED(browser);
    Q_UNUSED(folder);
}

void trashFolder(Browser &browser, const std::optional<QString> &folder)
{
    Q_UNUSED(browser);
    Q_UNUSED(folder);
}

void trashFolders(Browser &browser, const QStringList &folders)
{
    Q_UNUSED(browser);
    Q_UNUSED(folders);
}

} // namespace quorl
