#include "browsing/ui/FolderDialogs.h"

#include "platform/DiskLook.h"
#include "platform/PhotoFiles.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace quorl
{

namespace
{

QString imageFilter()
{
    QStringList patterns;
    for (const QString &extension : imageExtensions())
        patterns.append(QStringLiteral("*.") + extension);
    std::sort(patterns.begin(), patterns.end());
    return QStringLiteral("Photos (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

FolderOrImageDialog::FolderOrImageDialog(QWidget *parent)
    : QFileDialog(parent)
{
    // The platform's own dialog cannot choose a folder and a file in one panel.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({imageFilter(), QStringLiteral("All files (*)")});
    setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
}

void FolderOrImageDialog::accept()
{
    const QStringList selected = selectedFiles();
    if (selected.size() == 1 && QFileInfo(selected.first()).isDir()) {
        m_chosen = selected.first();
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted && !selectedFiles().isEmpty())
        m_chosen = selectedFiles().first();
}

QString openPanelStart(const QString &openFolder)
{
    if (!openFolder.isEmpty() && QFileInfo(openFolder).isDir())
        return openFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

QString lookedPanelStart(DiskLooks &looks, const QString &asked, const QString &openFolder)
{
    QObject asker; // nothing comes back once the panel's start is settled
    QEventLoop waiting;
    std::optional<QString> own; // asked, or empty when no folder answered there
    std::optional<QString> userIs;
    const auto settled = [&own, &userIs] {
        return own && (!own->isEmpty() || userIs);
    };
    looks.answeringFolder(&asker, asked, [&](QObject &, const QString &start) {
        own = start;
        if (settled())
            waiting.quit();
    });
    // Asked at once, so that a folder that does not answer costs one time limit, not two.
    looks.run(
        &asker,
        openFolder,
        [](const QString &folder) {
            return openPanelStart(folder);
        },
        [&](QObject &, const std::optional<QString> &start) {
            userIs = QDir::homePath();
            if (start)
                *userIs = *start;
            if (settled())
                waiting.quit();
        });
    // The user asked for a panel and input waits for it: a folder slower than this to answer (a share asleep, a
    // drive spinning up) is not worth the wait, the panel starts where the user is, or at home.
    QTimer::singleShot(kPanelStartPatience, &asker, [&] {
        if (!own)
            own = QString();
        if (!userIs)
            userIs = QDir::homePath();
        waiting.quit();
    });
    if (!settled())
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    return !own->isEmpty() ? *own : *userIs;
}

QString chooseFolderOrImage(QWidget *parent, const QString &start)
{
    FolderOrImageDialog dialog(parent);
    dialog.setDirectory(start);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
}

QStringList chooseFolders(QWidget *parent, const QString &start)
{
    QFileDialog dialog(parent, QStringLiteral("Add Favorite"), start);
    // Only the widget dialog lets several folders be chosen.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add to Favorites"));
    for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace quorl
