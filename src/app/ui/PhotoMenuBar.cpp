/*
 * Adds Photo and Image menus to a menu bar and keeps their rows in step with the browser and the
 * editor store. A single rebuild lambda computes a PhotoMenuState from the current command state,
 * the browser and the editor names, then refills each menu that is not currently visible. It runs
 * at install and before either menu shows. It also runs after a zero-interval single-shot timer
 * that the browser's and store's change signals restart, so a burst of signals ends in one
 * rebuild.
 */
#include "app/ui/PhotoMenuBar.h"

#include "commands/PhotoMenus.h"
#include "app/ui/AppCommands.h"
#include "widgets/PhotoActions.h"
#include "model/Browser.h"
#include "send/EditorStore.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace quorl
{

void installPhotoMenus(QMenuBar *menuBar, Browser &browser, EditorStore &editors)
{
    QMenu *photo = menuBar->addMenu(QStringLiteral("Photo"));
    QMenu *image = menuBar->addMenu(QStringLiteral("Image"));
    Browser *b = &browser;
    EditorStore *e = &editors;
    // Built on each call from the captured pointers; the last three fields are left
    // default-initialized.
    const auto context = [b, e] { return PhotoActionContext{*b, *e, {}, {}, {}}; };
    // Guarded pointers let rebuild, which outlives neither menu's connections but is held by them,
    // skip a menu that has been deleted.
    const QPointer<QMenu> photoMenu(photo);
    const QPointer<QMenu> imageMenu(image);
    const auto rebuild = [=] {
        const PhotoMenuState state = photoMenuState(AppCommands::currentState(*b), *b, editorNames(*e));
        // aboutToShow fires before the menu is visible, so that path always refills; a
        // timer-driven rebuild leaves an open menu untouched.
        if (photoMenu && !photoMenu->isVisible()) {
            photoMenu->clear();
            fillMenu(photoMenu, photoMenuRows(state), context);
        }
        if (imageMenu && !imageMenu->isVisible()) {
            imageMenu->clear();
            fillMenu(imageMenu, imageMenuRows(state), context);
        }
    };
    rebuild();
    QObject::connect(photo, &QMenu::aboutToShow, photo, rebuild);
    QObject::connect(image, &QMenu::aboutToShow, image, rebuild);

    // Many changes come in bursts (a folder load, a flag on several photos): one rebuild after them.
    auto *pending = new QTimer(photo);
    // Parented to the Photo menu, so the timer is destroyed with it; start() on a running timer
    // restarts it.
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, photo, rebuild);
    const auto later = [pending] { pending->start(); };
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
