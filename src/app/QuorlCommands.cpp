#include "app/QuorlCommands.h"

#include "app/PhotoMenuBar.h"
#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Panels.h"
#include "browserstate/UndoHistory.h"
#include "browserstate/ZoomState.h"
#include "commands/CommandSet.h"
#include "platform/Defaults.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

namespace quorl
{

namespace
{

// The Quorl, File, Edit, View and Go menus: their actions are made once from the rows and updated from them
// whenever the browser publishes a change, the windows change, or a menu opens, so that titles, enabled
// states and with them the key equivalents always follow the state.
class CommandMenus : public QObject
{
public:
    CommandMenus(QMenuBar *menuBar, const AppCommands &commands)
        : QObject(menuBar)
        , m_commands(commands)
    {
        Browser &browser = commands.browser();
        const CommandState state = commands.currentState();
        // Checked against the state of the moment it is chosen: a menu or key acting on a stale title beeps.
        const AppCommands *c = &commands;
        const CommandMenu::Run run = [c](CommandId id, int arg) {
            c->run(id, arg);
        };
        for (const MenuDeclaration &declaration : commandMenuDeclarations()) {
            QMenu *menu = menuBar->addMenu(declaration.title);
            menu->setObjectName(declaration.title);
            connect(menu, &QMenu::aboutToShow, this, &CommandMenus::refresh);
            const QList<MenuRow> rows = menuRows(declaration.items, state);
            const QList<QAction *> actions = CommandMenu::fill(menu, rows, run);
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (!rows.at(i).command)
                    continue;
                // A shortcut of an empty key sequence too, so that the action is the key's one owner.
                actions.at(i)->setShortcut(rows.at(i).shortcut);
                const bool everywhere = CommandSet::scope(*rows.at(i).command) == Scope::application;
                actions.at(i)->setShortcutContext(everywhere ? Qt::ApplicationShortcut : Qt::WindowShortcut);
            }
            m_menus.append({declaration.items, actions});
        }

        m_pending.setSingleShot(true);
        m_pending.setInterval(0);
        connect(&m_pending, &QTimer::timeout, this, &CommandMenus::refresh);
        const auto later = [this] {
            m_pending.start();
        };
        for (auto signal : {&Browser::folderChanged,
                 &Browser::favoritesChanged,
                 &Browser::photosChanged,
                 &Browser::selectionChanged,
                 &Browser::pickedChanged,
                 &Browser::modeChanged,
                 &Browser::isTransferringChanged})
            connect(&browser, signal, this, later);
        connect(&browser.undoHistory(), &UndoHistory::undoStepsChanged, this, later);
        connect(&browser.undoHistory(), &UndoHistory::redoStepsChanged, this, later);
        connect(&browser.panels(), &Panels::showInfoChanged, this, later);
        connect(&browser.panels(), &Panels::showClippingChanged, this, later);
        connect(&browser.panels(), &Panels::showSidebarChanged, this, later);
        connect(&browser.panels(), &Panels::showFilmstripChanged, this, later);
        connect(&browser.folderTiles(), &FolderTiles::selectedFolderTilesChanged, this, later);
        connect(&browser.zoomState(), &ZoomState::zoomChanged, this, later);
        connect(&browser.defaults(), &Defaults::changed, this, later);
        // The full-screen viewer coming and going, and the main window entering its own full screen.
        connect(qApp, &QGuiApplication::focusWindowChanged, this, later);
        // The editing group follows the text field that has the focus.
        connect(qApp, &QApplication::focusChanged, this, later);
        menuBar->window()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            m_pending.start();
        return QObject::eventFilter(watched, event);
    }

private:
    void refresh()
    {
        const CommandState state = m_commands.currentState();
        for (const Menu &menu : std::as_const(m_menus))
            CommandMenu::update(menu.actions, menuRows(menu.items, state));
    }

    struct Menu {
        QList<MenuItem> items;
        QList<QAction *> actions; // one per row, separators included, in row order
    };

    const AppCommands &m_commands;
    QList<Menu> m_menus;
    QTimer m_pending;
};

} // namespace

void installCommands(QMenuBar *menuBar, const AppCommands &commands)
{
    new CommandMenus(menuBar, commands);
    installPhotoMenus(menuBar, commands);
}

} // namespace quorl
