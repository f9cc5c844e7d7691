#include "browsing/ui/FolderDialogs.h"

#include "platform/DiskLook.h"
#include "platform/PhotoFiles.h"
#include "platform/Places.h"

#include <QAbstractItemView>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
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

// Where Qt's panels keep what they remember: the group of their settings, and its keys naming folders.
const QString kPanelGroup = QStringLiteral("FileDialog");
const QString kLastFolderKey = QStringLiteral("lastVisited");
const QStringList kFolderListKeys = {QStringLiteral("history"), QStringLiteral("shortcuts")};

std::unique_ptr<QSettings> panelSettings()
{
    keepPanelSettingsOwn();
    auto settings = std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("QtProject"));
    settings->beginGroup(kPanelGroup);
    return settings;
}

// The folder a remembered place names, or nothing where it names none on a disk ("file:", the computer).
QString folderOf(const QString &url)
{
    const QUrl place(url);
    return place.isLocalFile() ? place.toLocalFile() : QString();
}

// The folders the next panel will read as it is made.
QStringList rememberedFolders()
{
    const std::unique_ptr<QSettings> settings = panelSettings();
    QStringList folders;
    for (const QString &key : kFolderListKeys) {
        for (const QString &url : settings->value(key).toStringList())
            folders.append(folderOf(url));
    }
    folders.append(folderOf(settings->value(kLastFolderKey).toString()));
    folders.removeAll(QString());
    folders.removeDuplicates();
    return folders;
}

// Leaves the folders that did not answer out of what the next panel reads.
void forgetFolders(const QStringList &silent)
{
    if (silent.isEmpty())
        return;
    const std::unique_ptr<QSettings> settings = panelSettings();
    const auto answering = [&silent](const QString &url) {
        const QString folder = folderOf(url);
        return folder.isEmpty() || !silent.contains(folder);
    };
    for (const QString &key : kFolderListKeys) {
        if (!settings->contains(key))
            continue;
        QStringList urls = settings->value(key).toStringList();
        urls.removeIf([&answering](const QString &url) {
            return !answering(url);
        });
        settings->setValue(key, urls);
    }
    if (!answering(settings->value(kLastFolderKey).toString()))
        settings->setValue(kLastFolderKey, QString());
}

} // namespace

void keepPanelSettingsOwn()
{
    static const bool own = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Places::config());
        return true;
    }();
    Q_UNUSED(own);
}

void forgetPanelFolder(QFileDialog &panel)
{
    // An empty folder is Qt's "computer", which reads no disk; the panel is done and shows it no more.
    panel.setDirectory(QString());
}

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

QString lookedPanelStart(
    DiskLooks &looks, const QString &asked, const QString &openFolder, std::chrono::milliseconds patience)
{
    QObject asker; // nothing comes back once the panel's start is settled
    QEventLoop waiting;
    std::optional<QString> own; // asked, or empty when no folder answered there
    std::optional<QString> userIs;
    // The folders the panel remembers, until a look at each answered.
    QStringList remembered = rememberedFolders();
    const auto settled = [&own, &userIs, &remembered] {
        return own && (!own->isEmpty() || userIs) && remembered.isEmpty();
    };
    for (const QString &folder : QStringList(remembered)) {
        looks.at(&asker, folder, [&, folder](QObject &, PathLook found) {
            if (found == PathLook::noAnswer)
                return;
            remembered.removeOne(folder);
            if (settled())
                waiting.quit();
        });
    }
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
    QTimer::singleShot(patience, &asker, [&] {
        if (!own)
            own = QString();
        if (!userIs)
            userIs = QDir::homePath();
        waiting.quit();
    });
    if (!settled())
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    forgetFolders(remembered);
    return !own->isEmpty() ? *own : *userIs;
}

QString chooseFolderOrImage(QWidget *parent, const QString &start)
{
    keepPanelSettingsOwn();
    FolderOrImageDialog dialog(parent);
    dialog.setDirectory(start);
    const QString chosen = dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
    forgetPanelFolder(dialog);
    return chosen;
}

QStringList chooseFolders(QWidget *parent, const QString &start)
{
    keepPanelSettingsOwn();
    QFileDialog dialog(parent, QStringLiteral("Add Favorite"), start);
    // Only the widget dialog lets several folders be chosen.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add to Favorites"));
    for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QStringList chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    forgetPanelFolder(dialog);
    return chosen;
}

} // namespace quorl
