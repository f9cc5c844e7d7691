#include "library/ui/FavoriteFoldersDialog.h"

#include "platform/Places.h"

#include <QAbstractItemView>
#include <QFileDialog>

namespace quorl
{

QStringList chooseFavoriteFolders(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // The desktop's own folder choosers take one folder at a time; Qt's panel lets its lists select many.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add to Favorites"));
    dialog.setDirectory(Places::home());
    const QList<QAbstractItemView *> views = dialog.findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views) {
        if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

} // namespace quorl
