#include "app/PhotoMenuBar.h"

#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "browserstate/Browser.h"
#include "commands/CommandSet.h"
#include "send/EditorStore.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace quorl
{

void installPhotoMenus(QMenuBar *menuBar, const AppCommands &commands)
{
    QMenu *photo = menuBar->addMenu(QStringLiteral("Photo"));
    QMenu *image = menuBar->addMenu(QStringLiteral("Image"));
    const AppCommands *c = &commands;
    Browser *b = &commands.browser();
    EditorStore *e = &commands.editors();
    // Checked against the state of the moment it is chosen, as the menu bar's other rows.
    const CommandMenu::Run run = [c](CommandId id, int arg) {
        c->run(id, arg);
    };
    const QPointer<QMenu> photoMenu(photo);
    const QPointer<QMenu> imageMenu(image);
    // The rows each menu was last filled from: rows of the same shape only bring the titles and states up to
    // date, so that the turns of a change of many photos, each asking again, make no new rows. That is all an
    // open menu takes (its counts follow a change being shown); rows of another shape wait until it opens again.
    const auto photoRows = std::make_shared<QList<MenuRow>>();
    const auto imageRows = std::make_shared<QList<MenuRow>>();
    const auto refill = [run](QMenu *menu, QList<MenuRow> &was, const QList<MenuRow> &rows) {
        if (!menu)
            return;
        if (!CommandMenu::update(menu, was, rows)) {
            if (menu->isVisible())
                return;
            menu->clear();
            CommandMenu::fill(menu, rows, run);
        }
        was = rows;
    };
    const auto rebuild = [=] {
        const CommandState state = CommandSet::menuState(c->currentState(), *b, *e);
        refill(photoMenu, *photoRows, photoMenuRows(state));
        refill(imageMenu, *imageRows, imageMenuRows(state));
    };
    rebuild();
    QObject::connect(photo, &QMenu::aboutToShow, photo, rebuild);
    QObject::connect(image, &QMenu::aboutToShow, image, rebuild);

    // Many changes come in bursts (a folder load, a flag on several photos): one rebuild after them.
    auto *pending = new QTimer(photo);
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, photo, rebuild);
    const auto later = [pending] {
        pending->start();
    };
    for (auto signal : {&Browser::folderChanged,
             &Browser::photosChanged,
             &Browser::flagsChanged,
             &Browser::ratingsChanged,
             &Browser::filterChanged,
             &Browser::minRatingChanged,
             &Browser::sortOrderChanged,
             &Browser::sortReversedChanged,
             &Browser::autoAdvanceChanged,
             &Browser::selectionChanged,
             &Browser::pickedChanged,
             &Browser::modeChanged,
             &Browser::isTransferringChanged})
        QObject::connect(b, signal, photo, later);
    QObject::connect(e, &EditorStore::editorsChanged, photo, later);
}

} // namespace quorl
