#include "widgets/PhotoMenu.h"

#include "commands/PhotoMenus.h"
#include "widgets/PhotoActions.h"
#include "context/AppContext.h"
#include "model/Browser.h"
#include "send/EditorStore.h"

#include <QMenu>

namespace quorl::PhotoMenu
{

QMenu *make(AppContext &context, const QString &photo, std::function<void()> onOpen, QWidget *parent)
{
    const QStringList targets = context.browser().targets(photo);
    const PhotoContextState state =
        photoContextState(context.browser(), targets, bool(onOpen), editorNames(context.editors()));
    auto *menu = new QMenu(parent);
    menu->setAccessibleName(QStringLiteral("Photo"));
    AppContext *c = &context;
    fillMenu(menu, photoContextRows(state), [c, photo, targets, onOpen] {
        return PhotoActionContext{*c, photo, targets, onOpen};
    });
    return menu;
}

void show(
    AppContext &context, const QString &photo, const QPoint &globalPos, std::function<void()> onOpen, QWidget *parent)
{
    if (photo.isEmpty())
        return;
    QMenu *menu = make(context, photo, std::move(onOpen), parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace quorl::PhotoMenu
