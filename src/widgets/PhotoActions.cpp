#include "widgets/PhotoActions.h"

#include "shell/WindowOpener.h"
#include "app/ui/AppCommands.h"
#include "model/Browser.h"
#include "files/BrowserFolders.h"
#include "platform/Sound.h"
#include "send/EditorStore.h"
#include "viewer/ui/FullScreenController.h"

#include <QMenu>

namespace quorl
{

namespace
{

// The one-or-many rule of the context menu: the list form with the targets for several, the clicked photo
// itself for one, so that it is acted on even when it is not the current photo. The menu bar passes none.
QStringList many(const PhotoActionContext &c)
{
    return c.targets.size() > 1 ? c.targets : QStringList();
}

void compareWithClicked(Browser &browser, const QString &clicked)
{
    if (browser.current() != clicked)
        browser.setSecondaryURL(clicked);
    if (browser.mode() == ViewMode::compare)
        browser.setMode(ViewMode::loupe);
    browser.toggleCompare();
}

void fullScreenOn(Browser &browser, const QString &clicked)
{
    const int index = int(browser.photos().indexOf(clicked));
    if (index >= 0)
        browser.setSelection(index);
    FullScreenController::shared().show();
}

} // namespace

QStringList editorNames(const EditorStore &editors)
{
    QStringList names;
    for (const ExternalEditor &editor : editors.editors())
        names.append(editor.name);
    return names;
}

void performPhotoAction(PhotoAction action, int arg, const PhotoActionContext &c)
{
    Browser &browser = c.browser;
    const bool context = !c.clicked.isEmpty();
    const QStringList list = many(c);
    switch (action) {
    case PhotoAction::none:
        return;
    case PhotoAction::selectAll:
        browser.selectAll();
        return;
    case PhotoAction::deselect:
        browser.deselectAll();
        return;
    case PhotoAction::openInLoupe:
        if (c.onOpen)
            c.onOpen();
        return;
    case PhotoAction::compareThese:
        browser.toggleCompare();
        return;
    case PhotoAction::compareWithSelected:
        compareWithClicked(browser, c.clicked);
        return;
    case PhotoAction::fullScreen:
        fullScreenOn(browser, c.clicked);
        return;
    case PhotoAction::pick:
    case PhotoAction::unflag:
    case PhotoAction::reject: {
        const Flag flag = action == PhotoAction::pick ? Flag::pick
                          : action == PhotoAction::reject ? Flag::reject
                                                          : Flag::none;
        if (context)
            browser.setFlag(flag, c.targets);
        else
            browser.setFlag(flag);
        return;
    }
    case PhotoAction::rate:
        if (!list.isEmpty())
            browser.setRating(arg, list);
        else
            browser.setRating(arg, c.clicked);
        return;
    case PhotoAction::rotateRight:
    case PhotoAction::rotateLeft: {
        const bool clockwise = action == PhotoAction::rotateRight;
        if (list.isEmpty()) {
            browser.rotate(clockwise, c.clicked);
            return;
        }
        // The browser's own list form turns its action targets with one undo step; the multi-selection is
        // those targets in the grid.
        if (browser.actionTargets() == list) {
            browser.rotate(clockwise);
            return;
        }
        for (const QString &photo : list)
            browser.rotate(clockwise, photo);
        return;
    }
    case PhotoAction::desktopPicture:
        browser.setAsDesktopPicture(c.clicked);
        return;
    case PhotoAction::autoAdvance:
        browser.setAutoAdvance(!browser.autoAdvance());
        return;
    case PhotoAction::filter:
        browser.setFilter(FlagFilter(arg));
        return;
    case PhotoAction::minRating:
        browser.setMinRating(arg);
        return;
    case PhotoAction::sortOrder:
        browser.setSortOrder(PhotoSort(arg));
        return;
    case PhotoAction::sortReversed:
        browser.setSortReversed(!browser.sortReversed());
        return;
    case PhotoAction::openWith: {
        const auto &editors = c.editors.editors();
        if (arg >= 0 && arg < editors.size())
            c.editors.open(context ? c.targets : browser.actionTargets(), editors[arg]);
        return;
    }
    case PhotoAction::configureEditors:
        WindowOpener::show(QStringLiteral("settings"), true);
        return;
    case PhotoAction::showInFileManager:
        if (context)
            browser.showInFinder(c.targets);
        else
            browser.showInFinder();
        return;
    case PhotoAction::download:
        browser.downloadToMac(c.targets);
        return;
    case PhotoAction::freeUpSpace:
        browser.freeUpSpace(c.targets);
        return;
    case PhotoAction::copy:
        if (!list.isEmpty())
            browser.copyToPasteboard(list);
        else
            browser.copyToPasteboard(c.clicked);
        return;
    case PhotoAction::moveToTrash:
        if (!list.isEmpty())
            browser.moveToTrash(list);
        else
            browser.moveToTrash(c.clicked);
        return;
    case PhotoAction::trashRejects:
        browser.trashRejects();
        return;
    case PhotoAction::copyTo:
    case PhotoAction::moveTo:
        browser.transfer(c.targets, action == PhotoAction::moveTo, QStringLiteral("photo"));
        return;
    case PhotoAction::copySelectedTo:
    case PhotoAction::moveSelectedTo:
        browser.transfer(browser.selectedPhotos(), action == PhotoAction::moveSelectedTo, QStringLiteral("photo"));
        return;
    case PhotoAction::copyPicksTo:
    case PhotoAction::movePicksTo:
        browser.transferPicks(action == PhotoAction::movePicksTo);
        return;
    case PhotoAction::rename:
        renamePhoto(browser, context ? c.clicked : QString());
        return;
    }
}

void fillMenu(QMenu *menu, const QList<MenuRow> &rows, std::function<PhotoActionContext()> make)
{
    for (const MenuRow &row : rows) {
        switch (row.kind) {
        case MenuRow::Kind::divider:
            menu->addSeparator();
            break;
        case MenuRow::Kind::text: {
            QAction *text = menu->addAction(menuText(row.title));
            text->setEnabled(false);
            break;
        }
        case MenuRow::Kind::submenu: {
            QMenu *sub = menu->addMenu(menuText(row.title));
            sub->setEnabled(row.enabled);
            fillMenu(sub, row.children, make);
            break;
        }
        case MenuRow::Kind::action: {
            QAction *item = menu->addAction(menuText(row.title));
            item->setEnabled(row.enabled);
            item->setCheckable(row.checkable);
            item->setChecked(row.checked);
            if (!row.shortcut.isEmpty())
                item->setShortcut(row.shortcut);
            const PhotoAction action = row.action;
            const int arg = row.arg;
            const std::optional<CommandId> command = row.command;
            QObject::connect(item, &QAction::triggered, menu, [action, arg, command, make] {
                const PhotoActionContext context = make();
                // A command of the menu bar runs through the command table, checked against the state of
                // the moment it is chosen.
                if (command && context.clicked.isEmpty())
                    AppCommands::run(*command, context.browser);
                else
                    performPhotoAction(action, arg, context);
            });
            break;
        }
        }
    }
}

} // namespace quorl
