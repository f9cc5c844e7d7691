#pragma once

// The parts a single view is built from, taken from a test's context as the application takes them from
// its own. Tests that build whole windows build them through the application instead.

#include "app/Application.h"
#include "app/Scenes.h"
#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "context/AppContext.h"
#include "library/ui/GridView.h"
#include "library/ui/SidebarTree.h"
#include "send/ui/SendPanel.h"
#include "viewer/ui/PhotoViewParts.h"

#include <QObject>

#include <memory>

namespace quorl::test
{

// The commands of a test's context, made as the application makes them, once per context: they live as
// long as the context's browser, so that every view a test builds runs its commands through the same ones.
inline const AppCommands &commandsFor(AppContext &c)
{
    struct Holder : QObject {
        std::unique_ptr<AppCommands> commands;
    };

    const QString name = QStringLiteral("testCommands");
    if (QObject *held = c.browser().findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return *static_cast<Holder *>(held)->commands;
    auto *holder = new Holder;
    holder->setObjectName(name);
    holder->commands = Application::commandsFor(c);
    holder->setParent(&c.browser());
    return *holder->commands;
}

inline PhotoViewParts photoViewParts(AppContext &c)
{
    return Scenes::photoViewParts(c, commandsFor(c));
}

inline GridActions gridActions(AppContext &c)
{
    return Scenes::gridActions(c, commandsFor(c));
}

inline SidebarActions sidebarActions(AppContext &c)
{
    return Scenes::sidebarActions(c, commandsFor(c));
}

inline SendPanelParts sendPanelParts(AppContext &c)
{
    return Scenes::sendPanelParts(c, commandsFor(c));
}

} // namespace quorl::test
