#include "widgets/PhotoMenu.h"

#include "commands/PhotoMenus.h"
#include "widgets/PhotoActions.h"
#include "model/Browser.h"
#include "send/EditorStore.h"

#include <QMenu>

namespace quorl::PhotoMenu
{

QMenu *make(Browser &browser, EditorStore &editors, const QString &photo, std::function<void()> onOpen, QWidget *parent)
{
    const QStringList targets = browser.targets(photo);
    const PhotoContextState state = photoContextState(browser, targets, bool(onOpen), editorNames(editors));
    auto *menu = new QMenu(parent);
    menu->setAccessibleName(QStringLiteral("Photo"));
    Browser *b = &browser;
    EditorStore *e = &editors;
    fillMenu(menu, photoContextRows(state), [b, e, photo, targets, onOpen] {
        return PhotoActionContext{*b, *e, photo, targets, onOpen};
    });
    return menu;
}

void show(
    Browser &browser, const QString &photo, const QPoint &globalPos, std::function<void()> onOpen, QWidget *parent)
{
    if (photo.isEmpty())
        return;
    QMenu *menu = make(browser, EditorStore::shared(), photo, std::move(onOpen), parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace quorl::PhotoMenu
