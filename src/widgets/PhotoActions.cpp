/*
 * Carries out the photo actions named by menu rows and turns lists of rows into Qt menus.
 * performPhotoAction dispatches one action against the app context, choosing between the context
 * menu's clicked photo and targets and the browser's own current, selected or action targets when
 * nothing was clicked. fillMenu walks the rows recursively, and each action's trigger asks make()
 * for a fresh context at the moment it fires, so a menu kept open acts on the state of that
 * moment. Menu-bar rows that carry a command id are run through AppCommands instead.
 */
#include "widgets/PhotoActions.h"

#include "app/ui/AppCommands.h"
#include "browser/Culling.h"
#include "browser/Navigation.h"
#include "context/AppContext.h"
#include "files/CloudWatch.h"
#include "files/FolderActions.h"
#include "files/PhotoClipboard.h"
#include "files/PhotoFileActions.h"
#include "files/Rotation.h"
#include "model/CompareState.h"
#include "shell/WindowOpener.h"
#include "model/Browser.h"
#include "platform/Sound.h"
#include "send/EditorStore.h"
#include "send/Transfers.h"
#include "viewer/Comparison.h"

#include <QMenu>

namespace quorl
{

namespace
{

// The one-or-many rule of the context menu: the list form with the targets for several, the clicked photo
// itself for one, so that it is acted on even when it is not the current photo. The menu bar passes none.
QStringList many(const PhotoActionContext &c)
{
    // Targets {a, b} give {a, b}; a single target {a} gives an empty list, which sends callers to
    // their one-photo branch with c.clicked.
    return c.targets.size() > 1 ? c.targets : QStringList();
}

// Makes the clicked photo the comparison's second photo unless it is already the current one, and
// leaves compare mode for loupe first when it is showing, so that the toggle starts from loupe.
void compareWithClicked(AppContext &context, const QString &clicked)
{
    Browser &browser = context.browser();
    if (browser.current() != clicked)
        browser.compare().setSecondaryURL(clicked);
    if (browser.mode() == ViewMode::compare)
        browser.setMode(ViewMode::loupe);
    context.comparison().toggleCompare();
}

// Selects the clicked photo by its index in the browser's photo list before going full screen; a
// name not in the list (index -1) leaves the selection as it is.
void fullScreenOn(AppContext &context, const QString &clicked)
{
    Browser &browser = context.browser();
    const int index = int(browser.photos().indexOf(clicked));
    if (index >= 0)
        browser.setSelection(index);
    context.shell().showFullScreen();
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
    AppContext &app = c.context;
    Browser &browser = app.browser();
    // A non-empty clicked photo means the call comes from a context menu.
    const bool context = !c.clicked.isEmpty();
    const QStringList list = many(c);
    switch (action) {
    case PhotoAction::none:
        return;
    case PhotoAction::selectAll:
        app.navigation().selectAll();
        return;
    case PhotoAction::deselect:
        app.navigation().deselectAll();
        return;
    case PhotoAction::openInLoupe:
        if (c.onOpen)
            c.onOpen();
        return;
    case PhotoAction::compareThese:
        app.comparison().toggleCompare();
        return;
    case PhotoAction::compareWithSelected:
        compareWithClicked(app, c.clicked);
        return;
    case PhotoAction::fullScreen:
        fullScreenOn(app, c.clicked);
        return;
    case PhotoAction::pick:
    case PhotoAction::unflag:
    case PhotoAction::reject: {
        // Unflag maps to Flag::none. The context menu flags all its targets, a single one
        // included; the menu bar leaves the choice of photos to culling.
        const Flag flag = action == PhotoAction::pick ? Flag::pick
                          : action == PhotoAction::reject ? Flag::reject
                                                          : Flag::none;
        if (context)
            app.culling().setFlag(flag, c.targets);
        else
            app.culling().setFlag(flag);
        return;
    }
    case PhotoAction::rate:
        // Several targets are rated together; otherwise only the clicked photo, which is an empty
        // name from the menu bar.
        if (!list.isEmpty())
            app.culling().setRating(arg, list);
        else
            app.culling().setRating(arg, c.clicked);
        return;
    case PhotoAction::rotateRight:
    case PhotoAction::rotateLeft: {
        const bool clockwise = action == PhotoAction::rotateRight;
        if (list.isEmpty()) {
            app.rotation().rotate(clockwise, c.clicked);
            return;
        }
        // The browser's own list form turns its action targets with one undo step; the multi-selection is
        // those targets in the grid.
        if (browser.actionTargets() == list) {
            app.rotation().rotate(clockwise);
            return;
        }
        // Targets that differ from the browser's action targets are turned one by one, each
        // through its own rotate call.
        for (const QString &photo : list)
            app.rotation().rotate(clockwise, photo);
        return;
    }
    case PhotoAction::desktopPicture:
        app.fileActions().setAsDesktopPicture(c.clicked);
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
        const auto &editors = app.editors().editors();
        // arg is the editor's index in the store's list, the order editorNames gives; an index
        // outside it does nothing. From the menu bar the browser's action targets are opened.
        if (arg >= 0 && arg < editors.size())
            app.editors().open(context ? c.targets : browser.actionTargets(), editors[arg]);
        return;
    }
    case PhotoAction::configureEditors:
        WindowOpener::show(QStringLiteral("settings"), true);
        return;
    case PhotoAction::showInFileManager:
        if (context)
            app.fileActions().showInFileManager(c.targets);
        else
            app.fileActions().showInFileManager();
        return;
    case PhotoAction::download:
        // Download and free-up take the context targets as they are, a single one included,
        // without the one-or-many rule.
        app.cloud().downloadLocally(c.targets);
        return;
    case PhotoAction::freeUpSpace:
        app.cloud().freeUpSpace(c.targets);
        return;
    case PhotoAction::copy:
        if (!list.isEmpty())
            app.clipboard().copy(list);
        else
            app.clipboard().copy(c.clicked);
        return;
    case PhotoAction::moveToTrash:
        if (!list.isEmpty())
            app.fileActions().moveToTrash(list);
        else
            app.fileActions().moveToTrash(c.clicked);
        return;
    case PhotoAction::trashRejects:
        app.fileActions().trashRejects();
        return;
    case PhotoAction::copyTo:
    case PhotoAction::moveTo:
        // The same transfer call serves both rows: it is a move for moveTo and a copy for copyTo.
        app.transfers().transfer(c.targets, action == PhotoAction::moveTo, QStringLiteral("photo"));
        return;
    case PhotoAction::copySelectedTo:
    case PhotoAction::moveSelectedTo:
        // The selected-photo rows ignore the context and take the browser's selection.
        app.transfers().transfer(browser.selectedPhotos(), action == PhotoAction::moveSelectedTo, QStringLiteral("photo"));
        return;
    case PhotoAction::copyPicksTo:
    case PhotoAction::movePicksTo:
        app.transfers().transferPicks(action == PhotoAction::movePicksTo);
        return;
    case PhotoAction::rename:
        app.folderActions().renamePhoto(context ? c.clicked : QString());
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
            // Text rows are added disabled, as labels that cannot be chosen.
            QAction *text = menu->addAction(menuText(row.title));
            text->setEnabled(false);
            break;
        }
        case MenuRow::Kind::submenu: {
            QMenu *sub = menu->addMenu(menuText(row.title));
            sub->setEnabled(row.enabled);
            // Submenus are filled by this same function with the same make, so their actions also
            // build their context only when triggered.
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
            // The row's values are copied into the lambda, because the rows list need not outlive
            // the menu.
            const PhotoAction action = row.action;
            const int arg = row.arg;
            const std::optional<CommandId> command = row.command;
            // With menu as the context object, the connection ends when the menu is destroyed.
            QObject::connect(item, &QAction::triggered, menu, [action, arg, command, make] {
                const PhotoActionContext context = make();
                // A command of the menu bar runs through the command table, checked against the state of
                // the moment it is chosen.
                if (command && context.clicked.isEmpty())
                    AppCommands::run(*command, context.context);
                else
                    performPhotoAction(action, arg, context);
            });
            break;
        }
        }
    }
}

} // namespace quorl
