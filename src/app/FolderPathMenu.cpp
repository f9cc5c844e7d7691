/*
 * Rebuilds the folder path menu each time it is about to show. It adds one row per ancestor of the
 * browser's folder, each calling FolderOpener::goTo with that path. When a folder is open, a
 * separator and the Show in File Manager command follow, aimed at that folder.
 */
#include "app/FolderPathMenu.h"

#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "browserstate/Browser.h"
#include "browsing/FolderOpener.h"
#include "library/Location.h"
#include "widgets/Symbols.h"
#include "windowtexts/FolderPath.h"

namespace quorl
{

FolderPathMenu::FolderPathMenu(Browser &browser, FolderOpener &opener, const AppCommands &commands, QWidget *parent)
    : QMenu(parent)
    , m_browser(browser)
    , m_opener(opener)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("folderPathMenu"));
    connect(this, &QMenu::aboutToShow, this, &FolderPathMenu::rebuild);
}

void FolderPathMenu::rebuild()
{
    // This deletes the previous rows and, with them, their triggered connections.
    clear();
    const QString folder = m_browser.folder();
    const QIcon folderIcon = Symbols::icon(QStringLiteral("folder"), palette().color(QPalette::Text));
    const QStringList ancestors = FolderPath::ancestors(folder);
    for (const QString &ancestor : ancestors) {
        QAction *item = addAction(folderIcon, Location::displayName(ancestor));
        // A menu treats "&" as a mnemonic marker; a folder name is shown as it is.
        item->setText(item->text().replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The raw path is kept on the item, while its text shows only the display name.
        item->setData(ancestor);
        connect(item, &QAction::triggered, &m_browser, [this, ancestor] {
            m_opener.goTo(ancestor);
        });
    }
    // With no folder open, neither the separator nor the command is added.
    if (folder.isEmpty())
        return;
    addSeparator();
    CommandState state = m_commands.currentState();
    // The command is pointed at the open folder's path as a folder-path target, not at the current
    // state's own target.
    state.target.kind = MenuTarget::Kind::folderPath;
    state.target.item = folder;
    CommandMenu::fillContext(this, {CommandId::showInFileManager}, state, m_commands);
}

} // namespace quorl
