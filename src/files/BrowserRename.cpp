// The name prompt and renaming of photos and folders, with their undo steps.
#include "model/Browser.h"
#include "files/BrowserFolders.h"
#include "files/FilePrompts.h"
#include "library/FolderTree.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cstring>

namespace quorl
{

namespace
{

constexpr double kRefusalSeconds = 2;
constexpr double kFailureSeconds = 2.4;
constexpr double kRenamedSeconds = 1.4;

// Joins without doubling the slash, so the root "/" and "a" give "/a".
QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Gives the C library's text for an errno-style code, decoded from the local 8-bit encoding.
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// One move to a new name in the same folder that never replaces another entry. A change of letter case on a
// filesystem that ignores case finds "the other name" taken by the very same file: it goes through a hidden
// name on the way, so that the file itself is what moves.
bool moveToName(const QString &from, const QString &to, int *errorCode)
{
    const std::optional<FileOps::FileIdentity> source = FileOps::identity(from);
    // When both names resolve to the same identity, the change is case-only on a case-insensitive
    // volume; every other case goes straight to renameNoReplace.
    const bool sameFile = source && FileOps::entryExists(to) && FileOps::identity(to) == source;
    if (!sameFile)
        return FileOps::renameNoReplace(from, to, errorCode);
    // The hop is a hidden temporary name in the same folder, derived from the source file name.
    const QString hop = FileOps::hiddenTempPath(QFileInfo(from).absolutePath(), QFileInfo(from).fileName(), QString());
    if (!FileOps::renameNoReplace(from, hop, errorCode))
        return false;
    if (FileOps::renameNoReplace(hop, to, errorCode))
        return true;
    // If the second step fails, the file goes back to its old name. This put-back passes no code,
    // so errorCode keeps the failure of the move to the target name.
    FileOps::renameNoReplace(hop, from);
    return false;
}

// Gives the same pairs with source and destination swapped; the undo steps use it to move
// everything back.
QList<FilePair> turnedRound(const QList<FilePair> &pairs)
{
    QList<FilePair> back;
    back.reserve(pairs.size());
    for (const FilePair &pair : pairs)
        back.append({pair.destination, pair.source});
    return back;
}

// Gives the extension with its dot, so "IMG.CR2" gives ".CR2". It is empty when there is no dot or
// the only dot leads the name; baseNameOf splits at the same dot.
QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : fileName.mid(dot);
}

QString baseNameOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? fileName : fileName.left(dot);
}

// path with the old folder's part replaced by the new one, or empty when path lies outside old.
QString rewritten(const QString &path, const QString &oldPath, const QString &newPath)
{
    const QString p = standardizedPath(path);
    if (p == oldPath)
        return newPath;
    // Requiring the slash keeps a sibling such as "/p/ab" from matching the old "/p/a". With the
    // new path "/p/b", "/p/a/x" becomes "/p/b/x". oldPath is compared as given, so callers pass it
    // standardized.
    if (p.startsWith(oldPath + QLatin1Char('/')))
        return newPath + p.mid(oldPath.size());
    return QString();
}

} // namespace

std::optional<QString> askName(Browser &browser,
    const QString &title,
    const QString &current,
    const QString &info,
    const QString &button,
    bool allowUnchanged)
{
    const std::optional<QString> typed = browser.filePrompts().askRaw({title, current, info, button});
    if (!typed)
        return std::nullopt;
    const QString name = typed->trimmed();
    // Blank input, and the unchanged name unless allowed, return none silently, with no beep or
    // toast.
    if (name.isEmpty() || (!allowUnchanged && name == current))
        return std::nullopt;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('.'))) {
        Sound::beep();
        browser.showToast(QStringLiteral("Names can’t contain / or : or start with a dot"), kRefusalSeconds);
        return std::nullopt;
    }
    return name;
}

bool renameFiles(Browser &browser, const QList<FilePair> &pairs)
{
    // Every destination is checked before any file moves, so a refused name leaves all files
    // untouched.
    for (const FilePair &pair : pairs) {
        if (!FileOps::entryExists(pair.destination))
            continue;
        // A change of letter case alone passes here; the move below still never replaces another file.
        if (pair.destination.toLower() == pair.source.toLower())
            continue;
        Sound::beep();
        browser.showToast(
            QStringLiteral("“") + QFileInfo(pair.destination).fileName() + QStringLiteral("” already exists"),
            kRefusalSeconds);
        return false;
    }
    // Moves run in order. When one fails, the moves already made are undone in reverse with their
    // own errors ignored, and the toast shows the code of the failed move.
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        int code = 0;
        if (moveToName(pairs.at(i).source, pairs.at(i).destination, &code))
            continue;
        for (qsizetype j = i - 1; j >= 0; --j)
            moveToName(pairs.at(j).destination, pairs.at(j).source, nullptr);
        Sound::beep();
        browser.showToast(QStringLiteral("Couldn’t rename: ") + systemError(code), kFailureSeconds);
        return false;
    }
    return true;
}

void renamePhoto(Browser &browser, const QString &photo)
{
    const QString shown = photo.isEmpty() ? browser.current() : photo;
    if (shown.isEmpty())
        return;
    const QFileInfo info(shown);
    const QString folder = info.absolutePath();
    const QString text = QStringLiteral("Enter a new name; the extension stays.")
        + (browser.isPair(shown) ? QStringLiteral(" Its RAW + JPEG partner and .xmp sidecar are renamed too.")
                                 : QStringLiteral(" Its .xmp sidecar, if any, is renamed too."));
    const std::optional<QString> name = askName(
        browser, QStringLiteral("Rename Photo"), baseNameOf(info.fileName()), text, QStringLiteral("Rename"), false);
    if (!name)
        return;

    // Each file keeps its own extension under the new base name, and an existing sidecar becomes
    // name.xmp. Renaming "IMG_1.CR2" and "IMG_1.JPG" to "Trip" gives "Trip.CR2", "Trip.JPG" and
    // "Trip.xmp".
    QList<FilePair> pairs;
    for (const QString &file : browser.files(shown))
        pairs.append({file, inFolder(folder, *name + extensionOf(QFileInfo(file).fileName()))});
    const QString sidecar = RatingStore::sidecarPath(shown);
    if (FileOps::entryExists(sidecar))
        pairs.append({sidecar, inFolder(folder, *name + QStringLiteral(".xmp"))});
    if (!renameFiles(browser, pairs))
        return;
    browser.forgetImages(shown);

    const QString renamed = pairs.first().destination;
    // QPointer makes undo and redo do nothing once the browser is gone. Undo moves the files back
    // and selects the old path; redo repeats the rename and selects the first new name.
    const QPointer<Browser> self(&browser);
    browser.registerStep({QStringLiteral("Rename"),
        [self, pairs, shown] {
            if (self && renameFiles(*self, turnedRound(pairs)))
                self->reloadSelecting(shown);
        },
        [self, pairs, renamed] {
            if (self && renameFiles(*self, pairs))
                self->reloadSelecting(renamed);
        }});
    browser.reloadSelecting(renamed);
}

void renameFolder(Browser &browser, const QString &folder)
{
    const QString old = standardizedPath(folder);
    const QString oldName = QFileInfo(old).fileName();
    const std::optional<QString> name = askName(browser,
        QStringLiteral("Rename Folder"),
        oldName,
        QStringLiteral("Enter a new name for “") + oldName + QStringLiteral("”."),
        QStringLiteral("Rename"),
        false);
    if (!name)
        return;
    // The new folder stays beside the old one. folderMoved runs only after the rename succeeded,
    // and the undo and redo steps call it with report false.
    const QString renamed = inFolder(QFileInfo(old).absolutePath(), *name);
    if (!renameFiles(browser, {{old, renamed}}))
        return;
    folderMoved(browser, old, renamed);

    const QPointer<Browser> self(&browser);
    browser.registerStep({QStringLiteral("Rename Folder"),
        [self, old, renamed] {
            if (self && renameFiles(*self, {{renamed, old}}))
                folderMoved(*self, renamed, old, false);
        },
        [self, old, renamed] {
            if (self && renameFiles(*self, {{old, renamed}}))
                folderMoved(*self, old, renamed, false);
        }});
}

void folderMoved(Browser &browser, const QString &from, const QString &to, bool report)
{
    const QString oldPath = standardizedPath(from);
    const QString newPath = standardizedPath(to);

    QStringList favorites;
    for (const QString &favorite : browser.favorites()) {
        // A favourite equal to or inside the old path follows it to the new one; the others are
        // kept as they are.
        const QString moved = rewritten(favorite, oldPath, newPath);
        favorites.append(moved.isEmpty() ? favorite : moved);
    }
    browser.setFavorites(favorites);
    browser.saveFavorites();

    const QString oldParent = QFileInfo(oldPath).absolutePath();
    // The old parent's node reloads its children so the tree shows the new name.
    FolderTree::shared().node(oldParent)->loadChildren(true);

    if (!browser.folder().isEmpty()) {
        // An open folder at or inside the moved one is loaded at its new path. When the open
        // folder is the old parent, it is reloaded so its listing shows the renamed folder.
        const QString open = rewritten(browser.folder(), oldPath, newPath);
        if (!open.isEmpty())
            browser.load(open);
        else if (standardizedPath(browser.folder()) == oldParent)
            browser.reload();
    }
    if (report)
        browser.showToast(QStringLiteral("Renamed to ") + QFileInfo(newPath).fileName(), kRenamedSeconds);
}

} // namespace quorl
