#include "app/ui/QuorlCommands.h"

#include "commands/MenuBar.h"
#include "app/ui/AppCommands.h"
#include "app/ui/PhotoMenuBar.h"
#include "model/Browser.h"
#include "model/FolderTiles.h"
#include "model/Panels.h"
#include "model/UndoHistory.h"
#include "platform/Defaults.h"
#include "model/ZoomState.h"
#include "viewer/ui/FullScreenController.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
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
    CommandMenus(QMenuBar *menuBar, Browser &browser)
        : QObject(menuBar)
        , m_browser(&browser)
    {
        const QList<MenuBarMenu> menus = commandMenus(AppCommands::currentState(browser));
        for (const MenuBarMenu &entry : menus) {
            QMenu *menu = menuBar->addMenu(entry.title);
            menu->setObjectName(entry.title);
            connect(menu, &QMenu::aboutToShow, this, &CommandMenus::refresh);
            for (const MenuRow &row : entry.rows)
                m_actions.append(row.kind == MenuRow::Kind::divider ? menu->addSeparator() : addItem(menu, row));
        }
        update(menus);

        m_pending.setSingleShot(true);
        m_pending.setInterval(0);
        connect(&m_pending, &QTimer::timeout, this, &CommandMenus::refresh);
        const auto later = [this] {
            m_pending.start();
        };
        for (auto signal : {&Browser::folderChanged, &Browser::favoritesChanged, &Browser::photosChanged, &Browser::selectionChanged, &Browser::pickedChanged, &Browser::modeChanged, &Browser::isTransferringChanged})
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
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this, later](QWindow *window) {
            serveFullScreenWindow(window);
            later();
        });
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
    QAction *addItem(QMenu *menu, const MenuRow &row)
    {
        QAction *action = menu->addAction(menuText(row.title));
        const CommandId id = *row.command;
        action->setObjectName(toString(id));
        action->setShortcut(row.shortcut);
        action->setShortcutContext(isApplicationWide(id) ? Qt::ApplicationShortcut : Qt::WindowShortcut);
        // Checked against the state of the moment it is chosen: a menu or key acting on a stale title beeps.
        Browser *browser = m_browser;
        connect(action, &QAction::triggered, this, [browser, id] {
            AppCommands::run(id, *browser);
        });
        return action;
    }

    void refresh() { update(commandMenus(AppCommands::currentState(*m_browser))); }

    void update(const QList<MenuBarMenu> &menus)
    {
        int i = 0;
        for (const MenuBarMenu &menu : menus) {
            for (const MenuRow &row : menu.rows) {
                QAction *action = m_actions.value(i++);
                if (!action || row.kind == MenuRow::Kind::divider)
                    continue;
                action->setText(menuText(row.title));
                action->setEnabled(row.enabled);
                action->setVisible(row.visible);
            }
        }
        Q_ASSERT(i == m_actions.size());
    }

    // The menu bar belongs to the main window; its key equivalents work in the full-screen viewer as well,
    // which stands in front of it.
    void serveFullScreenWindow(QWindow *focused)
    {
        QWidget *viewer = FullScreenController::shared().window();
        if (!viewer || !focused || viewer->windowHandle() != focused || viewer == m_served)
            return;
        m_served = viewer;
        for (QAction *action : std::as_const(m_actions)) {
            if (!action->isSeparator() && action->shortcutContext() == Qt::WindowShortcut)
                viewer->addAction(action);
        }
    }

    Browser *m_browser;
    QList<QAction *> m_actions; // one per row, separators included, in row order
    QTimer m_pending;
    QPointer<QWidget> m_served;
};

} // namespace

void installCommands(QMenuBar *menuBar, Browser &browser, EditorStore &editors)
{
    new CommandMenus(menuBar, browser);
    installPhotoMenus(menuBar, browser, editors);
    browser.setTextUndoForwarder(&AppCommands::forwardTextUndo);
}

} // namespace quorl
