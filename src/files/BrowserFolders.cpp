// New folders and folders moved to the Trash, with their undo steps.
#include "files/BrowserFolders.h"

#include "model/Browser.h"
#include "files/FilePrompts.h"
#include "library/FolderTree.h"
#include "library/Location.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace quorl
{

namespace
{

// Toast durations in seconds, and the most folder names the multi-folder prompt lists.
constexpr double kRefusalSeconds = 2;
constexpr double kFailureSeconds = 2.4;
constexpr double kCreatedSeconds = 1.4;
constexpr double kTrashedSeconds = 1.6;
constexpr int kListedNames = 8;

QString parentOf(const QString &folder)
{
    return QFileInfo(standardizedPath(folder)).absolutePath();
}

QString nameOf(const QString &folder)
{
    return Location::displayName(standardizedPath(folder));
}

// The check adds the separator, so "/a/bc" is not inside "/a/b". The root keeps its own slash, so
// that "/" doesn't become "//".
bool isSameOrInside(const QString &path, const QString &folder)
{
    const QString p = standardizedPath(path);
    const QString f = standardizedPath(folder);
    return p == f || p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

bool countsAsOpen(const Browser &browser, const QString &folder)
{
    return !browser.folder().isEmpty() && isSameOrInside(browser.folder(), folder);
}

// Top-level entries only, system ones included. Hidden entries are left out (no QDir::Hidden), as
// are "." and "..".
int visibleItems(const QString &folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// For example, 1 gives "1 item" and 2 gives "2 items".
QString plural(int count, const QString &noun)
{
    return QString::number(count) + QLatin1Char(' ') + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

// Sets the favourites and saves them, as undo and trashing both need.
void restoreFavorites(Browser &browser, const QStringList &favorites)
{
    browser.setFavorites(favorites);
    browser.saveFavorites();
}

} // namespace

// The root, the home folder and every folder of Location::all() are refused. Paths are
// standardized before they are compared.
bool isProtectedFolder(const QString &folder)
{
    const QString path = standardizedPath(folder);
    if (path == QLatin1String("/") || path == standardizedPath(QDir::homePath()))
        return true;
    for (const Location &location : Location::all()) {
        if (standardizedPath(location.url) == path)
            return true;
    }
    return false;
}

// The parent is the given folder if it isn't empty, else the open folder. With neither, there is
// only a beep. An existing entry of that name, file or folder, is refused.
void createFolder(Browser &browser, const std::optional<QString> &in)
{
    const QString parent = in && !in->isEmpty() ? standardizedPath(*in) : browser.folder();
    if (parent.isEmpty()) {
        Sound::beep();
        return;
    }
    const std::optional<QString> name = askName(browser,
        QStringLiteral("New Folder"),
        QStringLiteral("New Folder"),
        QStringLiteral("Create a folder in “") + nameOf(parent) + QStringLiteral("”."),
        QStringLiteral("Create"),
        true);
    if (!name)
        return;
    const QString folder = QDir(parent).filePath(*name);
    if (FileOps::entryExists(folder)) {
        Sound::beep();
        browser.showToast(QStringLiteral("“") + *name + QStringLiteral("” already exists"), kRefusalSeconds);
        return;
    }
    if (!makeFolder(browser, folder))
        return;

    const QPointer<Browser> self(&browser);
    browser.registerStep({QStringLiteral("New Folder"),
        [self, folder, parent] {
            if (!self)
                return;
            // Whatever was put into it since goes to the Trash with it, where the user can still find it.
            Browser::trash(folder);
            folderListChanged(*self, parent);
        },
        [self, folder, parent] {
            if (self && makeFolder(*self, folder))
                folderListChanged(*self, parent);
        }});
    folderListChanged(browser, parent);
    browser.showToast(QStringLiteral("Created ") + *name, kCreatedSeconds);
}

// The mode 0777 is narrowed by the process umask. errno is read at once, before the beep and the
// toast can change it. mkdir fails if the entry exists or its parent doesn't.
bool makeFolder(Browser &browser, const QString &folder)
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
        return true;
    const int code = errno;
    Sound::beep();
    browser.showToast(
        QStringLiteral("Couldn’t create the folder: ") + QString::fromLocal8Bit(std::strerror(code)), kFailureSeconds);
    return false;
}

// Reloads the tree node's children and expands it, then reloads the browser only if that parent is
// the open folder.
void folderListChanged(Browser &browser, const QString &parent)
{
    FolderNode *node = FolderTree::shared().node(parent);
    node->loadChildren(true);
    node->setExpanded(true);
    if (!browser.folder().isEmpty() && standardizedPath(browser.folder()) == standardizedPath(parent))
        browser.reload();
}

// The folder is the given one if it isn't empty, else the open one. The favourites, whether the
// folder counts as open, and the open folder itself are captured before trashing, so that undo can
// put all three back.
void trashFolder(Browser &browser, const std::optional<QString> &given)
{
    const QString folder = given && !given->isEmpty() ? standardizedPath(*given)
        : browser.folder().isEmpty()                  ? QString()
                                                      : standardizedPath(browser.folder());
    if (folder.isEmpty())
        return;
    const QString name = nameOf(folder);
    if (isProtectedFolder(folder)) {
        Sound::beep();
        browser.showToast(name + QStringLiteral(" can’t be deleted from Quorl"), kRefusalSeconds);
        return;
    }
    // The confirmation reports the top-level count. For example, 3 entries give "It contains 3
    // items".
    const int items = visibleItems(folder);
    const QString info = items > 0 ? QStringLiteral("It contains ") + plural(items, QStringLiteral("item"))
            + QStringLiteral(", which go to the Trash with it. You can undo this with Ctrl+Z or restore it from "
                             "the Trash.")
                                   : QStringLiteral("The folder is empty.");
    if (!browser.filePrompts().confirm({QStringLiteral("Move “") + name + QStringLiteral("” to the Trash?"),
            info,
            QStringLiteral("Move to Trash")}))
        return;

    const QStringList favorites = browser.favorites();
    const bool wasOpen = countsAsOpen(browser, folder);
    const QString openFolder = browser.folder();
    const std::optional<Trash::Item> item = trashFolderNow(browser, folder, wasOpen);
    if (!item)
        return;

    // The box is shared by undo and redo. Redo's new Trash item replaces the old one there, so the
    // next undo restores from where the folder lies now.
    const auto box = makeUndoBox(*item);
    const QPointer<Browser> self(&browser);
    browser.registerStep({QStringLiteral("Move Folder to Trash"),
        [self, box, favorites, wasOpen, openFolder] {
            if (!self)
                return;
            if (!Trash::restore(box->value)) {
                Sound::beep();
                return;
            }
            restoreFavorites(*self, favorites);
            folderListChanged(*self, parentOf(box->value.originalPath));
            if (wasOpen && !openFolder.isEmpty())
                self->load(openFolder);
        },
        [self, box, wasOpen] {
            if (!self)
                return;
            if (const std::optional<Trash::Item> again = trashFolderNow(*self, box->value.originalPath, wasOpen))
                box->value = *again;
        }});
    browser.showToast(QStringLiteral("Moved ") + name + QStringLiteral(" to the Trash"), kTrashedSeconds);
}

// A single folder goes through trashFolder and its own checks. Otherwise protected folders are
// dropped silently and counted in the prompt. At most 8 names are listed: with 10 folders kept, 8
// names are shown and then "…".
void trashFolders(Browser &browser, const QStringList &folders)
{
    if (folders.isEmpty())
        return;
    if (folders.size() == 1) {
        trashFolder(browser, folders.first());
        return;
    }
    QStringList kept;
    for (const QString &folder : folders) {
        if (!isProtectedFolder(folder))
            kept.append(standardizedPath(folder));
    }
    if (kept.isEmpty()) {
        Sound::beep();
        browser.showToast(QStringLiteral("These folders can’t be deleted from Quorl"), kRefusalSeconds);
        return;
    }
    QStringList names;
    for (qsizetype i = 0; i < kept.size() && i < kListedNames; ++i)
        names.append(nameOf(kept.at(i)));
    QString info = names.join(QStringLiteral(", "));
    if (kept.size() > kListedNames)
        info += QStringLiteral("…");
    info += QStringLiteral("\n\nEverything inside goes to the Trash with them. You can undo this with Ctrl+Z or "
                           "restore them from the Trash.");
    const qsizetype protectedCount = folders.size() - kept.size();
    if (protectedCount > 0)
        info += QStringLiteral("\n\n") + QString::number(protectedCount) + QStringLiteral(" protected folder(s) stay.");
    if (!browser.filePrompts().confirm(
            {QStringLiteral("Move ") + QString::number(kept.size()) + QStringLiteral(" folders to the Trash?"),
                info,
                QStringLiteral("Move to Trash")}))
        return;

    const QStringList favorites = browser.favorites();
    const QString openFolder = browser.folder();
    QList<Trash::Item> items;
    for (const QString &folder : kept) {
        if (const std::optional<Trash::Item> item = trashFolderNow(browser, folder, countsAsOpen(browser, folder)))
            items.append(*item);
    }
    // The folder selection is cleared even when no folder could be moved.
    browser.clearFolderSelection();
    if (items.isEmpty())
        return;

    const auto box = makeUndoBox(items);
    const QPointer<Browser> self(&browser);
    browser.registerStep({QStringLiteral("Move Folders to Trash"),
        [self, box, favorites, openFolder] {
            if (!self)
                return;
            bool failed = false;
            for (const Trash::Item &item : std::as_const(box->value)) {
                failed = !Trash::restore(item) || failed;
                folderListChanged(*self, parentOf(item.originalPath));
            }
            if (failed)
                Sound::beep();
            restoreFavorites(*self, favorites);
            if (!openFolder.isEmpty() && standardizedPath(openFolder) != standardizedPath(self->folder()))
                self->load(openFolder);
        },
        [self, box] {
            if (!self)
                return;
            QList<Trash::Item> again;
            for (const Trash::Item &item : std::as_const(box->value)) {
                // Redo passes false for wasOpen, so it never changes the open folder.
                if (const std::optional<Trash::Item> moved = trashFolderNow(*self, item.originalPath, false))
                    again.append(*moved);
            }
            box->value = again;
        }});
    browser.showToast(
        QStringLiteral("Moved ") + QString::number(items.size()) + QStringLiteral(" folders to the Trash"),
        kTrashedSeconds);
}

// Failure gives a beep and a toast with the error, and nothing else changes. On success,
// favourites at or inside the folder are removed and the parent's tree node is reloaded. If the
// folder was open, the parent opens in grid mode; if the parent is open, it is reloaded.
std::optional<Trash::Item> trashFolderNow(Browser &browser, const QString &folder, bool wasOpen)
{
    QString error;
    const std::optional<Trash::Item> item = Browser::trash(folder, &error);
    if (!item) {
        Sound::beep();
        browser.showToast(QStringLiteral("Couldn’t move to the Trash: ") + error, kFailureSeconds);
        return std::nullopt;
    }
    QStringList favorites;
    for (const QString &favorite : browser.favorites()) {
        if (!isSameOrInside(favorite, folder))
            favorites.append(favorite);
    }
    restoreFavorites(browser, favorites);

    const QString parent = parentOf(folder);
    FolderTree::shared().node(parent)->loadChildren(true);
    if (wasOpen) {
        browser.load(parent);
        browser.setMode(ViewMode::grid);
    } else if (!browser.folder().isEmpty() && standardizedPath(browser.folder()) == parent) {
        browser.reload();
    }
    return item;
}

} // namespace quorl
