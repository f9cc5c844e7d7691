/*
 * Turns lists of MenuRow into Qt menu actions and keeps them in step with later rows. fill()
 * appends one action per top-level row and recurses into submenus. It wires each command item to
 * the Run callback, with the row's command and argument captured by value. The two update()
 * overloads only restyle actions that already exist. The menu form first checks that the old and
 * new rows have the same shape and that the menu still holds one action per row, and returns false
 * untouched when they do not.
 */
#include "appwidgets/CommandMenu.h"

#include "appwidgets/AppCommands.h"
#include "commands/CommandSet.h"

#include <QMenu>

namespace quorl::CommandMenu
{

namespace
{

void apply(QAction *action, const MenuRow &row)
{
    action->setText(menuText(row.title));
    action->setEnabled(row.enabled);
    action->setCheckable(row.checkable);
    action->setChecked(row.checked);
    action->setVisible(row.visible);
}

} // namespace

QList<QAction *> fill(QMenu *menu, const QList<MenuRow> &rows, const Run &run)
{
    QList<QAction *> actions;
    for (const MenuRow &row : rows) {
        switch (row.kind) {
        case MenuRow::Kind::divider:
            actions.append(menu->addSeparator());
            break;
        case MenuRow::Kind::text: {
            // A text row is a label only: disabled and wired to nothing.
            QAction *text = menu->addAction(menuText(row.title));
            text->setEnabled(false);
            actions.append(text);
            break;
        }
        case MenuRow::Kind::submenu: {
            QMenu *sub = menu->addMenu(menuText(row.title));
            sub->setEnabled(row.enabled);
            // Only the submenu's menuAction is appended here, not its children's actions, so the
            // returned list lines up one to one with rows.
            fill(sub, row.children, run);
            actions.append(sub->menuAction());
            break;
        }
        case MenuRow::Kind::command: {
            QAction *item = menu->addAction(QString());
            apply(item, row);
            const CommandId id = *row.command;
            // Named after its command and holding its argument, as the surfaces' tests read them.
            item->setObjectName(toString(id));
            item->setData(row.arg);
            if (!row.shortcut.isEmpty())
                item->setShortcut(row.shortcut);
            // The id and argument are copied into the lambda, so triggering the item never reads
            // the row list; the connection lives as long as the menu.
            const int arg = row.arg;
            QObject::connect(item, &QAction::triggered, menu, [run, id, arg] {
                run(id, arg);
            });
            actions.append(item);
            break;
        }
        }
    }
    return actions;
}

void update(const QList<QAction *> &actions, const QList<MenuRow> &rows)
{
    // In a release build the loop stops at the shorter of the two lists.
    Q_ASSERT(actions.size() == rows.size());
    for (qsizetype i = 0; i < rows.size() && i < actions.size(); ++i) {
        if (rows.at(i).kind == MenuRow::Kind::command)
            apply(actions.at(i), rows.at(i));
    }
}

namespace
{

bool sameShape(const QList<MenuRow> &a, const QList<MenuRow> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const MenuRow &x = a.at(i);
        const MenuRow &y = b.at(i);
        // Titles and enabled, checked and visible states are not compared: those are what
        // updateRows may change. A different command, argument or key makes the shape differ.
        if (x.kind != y.kind || x.command != y.command || x.arg != y.arg || x.shortcut != y.shortcut
            || !sameShape(x.children, y.children))
            return false;
    }
    return true;
}

bool sameCount(const QList<QAction *> &actions, const QList<MenuRow> &rows)
{
    if (actions.size() != rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A submenu row needs an action that still has a menu whose own actions match the row's
        // children, checked recursively.
        if (rows.at(i).kind == MenuRow::Kind::submenu
            && (!actions.at(i)->menu() || !sameCount(actions.at(i)->menu()->actions(), rows.at(i).children)))
            return false;
    }
    return true;
}

void updateRows(const QList<QAction *> &actions, const QList<MenuRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const MenuRow &row = rows.at(i);
        QAction *action = actions.at(i);
        switch (row.kind) {
        case MenuRow::Kind::divider:
            // A separator has no text or state to update.
            break;
        case MenuRow::Kind::text:
            action->setText(menuText(row.title));
            break;
        case MenuRow::Kind::submenu:
            action->setText(menuText(row.title));
            action->menu()->setEnabled(row.enabled);
            updateRows(action->menu()->actions(), row.children);
            break;
        case MenuRow::Kind::command:
            apply(action, row);
            break;
        }
    }
}

} // namespace

bool update(QMenu *menu, const QList<MenuRow> &was, const QList<MenuRow> &rows)
{
    if (!sameShape(was, rows) || !sameCount(menu->actions(), rows))
        return false;
    updateRows(menu->actions(), rows);
    return true;
}

void fillContext(QMenu *menu, const QList<MenuItem> &items, const CommandState &state, const AppCommands &commands)
{
    // The commands and state are captured by value, so every item runs with the state the menu was
    // built in, even after the browser has changed.
    fill(menu, shownRows(items, state), [commands, state](CommandId id, int arg) {
        commands.perform(id, state, CommandSet::Trigger::menu, arg);
    });
}

QMenu *makeContext(
    const QList<MenuItem> &items, const CommandState &state, const AppCommands &commands, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    fillContext(menu, items, state, commands);
    return menu;
}

} // namespace quorl::CommandMenu
