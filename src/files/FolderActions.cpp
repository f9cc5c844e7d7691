/*
 * Renames photos and folders, makes new folders and moves folders to the Trash, each from a shell
 * prompt. The file work runs on the departures lane, and afterwards, back on the main thread,
 * favourites, the folder tree, the open folder and toasts are brought into step. Every operation
 * takes an UndoTicket from the history before its background work starts, then settles it with a
 * step on success or with nothing on refusal or failure, so the step keeps the place where it was
 * asked for. Undo and redo run their file work on the same lane through the same helpers, each
 * with its own ticket. Names that are not valid text travel as raw bytes in NativeNames, so an
 * undo can give them back exactly.
 */
#include "files/FolderActions.h"

#include "browserstate/Browser.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FolderLoader.h"
#include "files/PhotoFileActions.h"
#include "library/FolderTree.h"
#include "library/Location.h"
#include "metadata/RatingStore.h"
#include "platform/Counts.h"
#include "platform/FileOps.h"
#include "platform/FolderListing.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"
#include "shell/Shell.h"
#include "viewer/PhotoImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace quorl
{

namespace
{

// Durations passed to Toasts::show for refusals, failures and a finished rename.
constexpr double kRefusalSeconds = 2;
constexpr double kFailureSeconds = 2.4;
constexpr double kRenamedSeconds = 1.4;

// Joins without doubling the slash: "/" and "a" give "/a", and "/p" and "a" give "/p/a".
QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Turns an errno into the C library's message, decoded as local 8-bit text.
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// One move to a new name in the same folder that never replaces another entry. A change of letter case on a
// filesystem that ignores case finds "the other name" taken by the very same file: it goes through a hidden
// name on the way, so that the file itself is what moves.
bool moveToName(const QString &from, const QString &to, int *errorCode)
{
    // The identity is compared rather than the path text, because two different spellings can
    // reach one file on a case-insensitive disk.
    const std::optional<FileOps::FileIdentity> source = FileOps::identity(from);
    // The case is only "same file" when the target exists and is the very source; an absent or
    // different target takes the plain no-replace move.
    const bool sameFile = source && FileOps::entryExists(to) && FileOps::identity(to) == source;
    if (!sameFile)
        return FileOps::renameNoReplace(from, to, errorCode);
    // The hop is a hidden name in the source's own folder, so both steps stay renames within one
    // folder.
    const QString hop = FileOps::hiddenTempPath(QFileInfo(from).absolutePath(), QFileInfo(from).fileName(), QString());
    if (!FileOps::renameNoReplace(from, hop, errorCode))
        return false;
    if (FileOps::renameNoReplace(hop, to, errorCode))
        return true;
    // When the second step fails, the file goes back to its old name; the error left in errorCode
    // is the one from the failed second step.
    FileOps::renameNoReplace(hop, from);
    return false;
}

// Swaps each pair's source and destination, so an undo moves every file back along the same list.
QList<FilePair> turnedRound(const QList<FilePair> &pairs)
{
    QList<FilePair> back;
    back.reserve(pairs.size());
    for (const FilePair &pair : pairs)
        back.append({pair.destination, pair.source});
    return back;
}

// path with the old folder's part replaced by the new one, or empty when path lies outside old.
QString rewritten(const QString &path, const QString &oldPath, const QString &newPath)
{
    // oldPath and newPath are compared as given, so callers pass them already standardized.
    const QString p = standardizedPath(path);
    if (p == oldPath)
        return newPath;
    // The slash keeps siblings out: with old "/a/b" and new "/a/x", the path "/a/b/c" becomes
    // "/a/x/c", while "/a/bc" gives empty.
    if (p.startsWith(oldPath + QLatin1Char('/')))
        return newPath + p.mid(oldPath.size());
    return QString();
}

// Toast durations for a created folder and a trashed one; kListedNames caps how many folder names
// the multi-folder question lists.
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

bool isSameOrInside(const QString &path, const QString &folder)
{
    const QString p = standardizedPath(path);
    const QString f = standardizedPath(folder);
    // For the root, the prefix is "/" itself, so every absolute path counts as inside it.
    return p == f || p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

// Read by the names' bytes: a directory listing by text leaves out the names that are no text, and a folder
// holding only such a photo would be called empty.
int visibleItems(const QString &folder)
{
    return int(FolderListing::list(folder, false).entries.size());
}

// For example, 3 and "item" give Counts::of(3, "item", "items").
QString plural(int count, const QString &noun)
{
    return Counts::of(count, noun, noun + QLatin1Char('s'));
}

} // namespace

// The services are held by reference, so each of them must outlive this object.
FolderActions::FolderActions(Browser &browser,
    const Lanes &lanes,
    FolderLoader &loader,
    PhotoImages &images,
    Shell &shell,
    FolderTree &tree,
    Sound &sound,
    const VolumeMonitor &volumes,
    QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_loader(loader)
    , m_images(images)
    , m_shell(shell)
    , m_tree(tree)
    , m_sound(sound)
    , m_volumes(volumes)
{
}

bool FolderActions::countsAsOpen(const QString &folder) const
{
    // With no folder open, nothing counts as open.
    return !m_browser.folder().isEmpty() && isSameOrInside(m_browser.folder(), folder);
}

void FolderActions::restoreFavorites(const QStringList &favorites)
{
    // Sets the favourites and persists them in one step, for the undo paths that put back an
    // earlier list.
    m_browser.setFavorites(favorites);
    m_browser.saveFavorites();
}

std::optional<QString> FolderActions::askName(
    const QString &title, const QString &current, const QString &info, const QString &button, bool allowUnchanged)
{
    // A cancelled prompt gives no value and ends here, with no beep.
    const std::optional<QString> typed = m_shell.askName({title, current, info, button});
    if (!typed)
        return std::nullopt;
    const QString name = typed->trimmed();
    // An empty name after trimming is dropped silently; an unchanged name is too, unless the
    // caller allows it, as createFolder does for its suggested default.
    if (name.isEmpty() || (!allowUnchanged && name == current))
        return std::nullopt;
    // Checked after trimming, so "  .x" is refused as a leading dot.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('.'))) {
        m_sound.beep();
        m_browser.toasts().show(QStringLiteral("Names can’t contain / or : or start with a dot"), kRefusalSeconds);
        return std::nullopt;
    }
    return name;
}

namespace
{

// What became of a rename on the file queue: done, or the refusal or failure to report; and the names, as the
// filesystem has them, of the files it took whose names are no text.
struct Renamed {
    // When done is false, report and seconds hold the toast text and its duration; names always
    // comes back, including entries found during the run.
    bool done = false;
    QString report;
    double seconds = 0;
    FolderActions::NativeNames names;
};

// The reason a move failed, in the user's words.
QString failureReason(int code)
{
    // EILSEQ gets its own wording; every other code uses the system message.
    return code == EILSEQ ? QStringLiteral("the name isn’t valid text") : systemError(code);
}

// The checks and moves of a rename, on the file queue. A sidecar that is not there (the photo has none) is no
// part of it. A file whose name is no text is taken by its name's bytes (names, else its folder's listing), and
// a name given back to it by an undo is those bytes again.
Renamed renameNow(const QList<FilePair> &asked, FolderActions::NativeNames names)
{
    // One planned move: both sides as filesystem bytes, with raw marking a move that must go by
    // those bytes instead of by the decoded paths.
    struct Move {
        FilePair pair;
        QByteArray from;
        QByteArray to;
        bool raw = false; // one side's name is no text: moved by the bytes
    };

    // Resolves a path to its bytes, in this order: known from the names given, plain encoding when
    // the path decodes cleanly, else a search of the folder's listing. A found entry is recorded
    // in the local copy of names, which is handed back.
    const auto source = [&names](const QString &path) -> std::optional<QByteArray> {
        if (const auto known = names.constFind(path); known != names.cend())
            return *known;
        if (!FileOps::isUndecodedName(path))
            return QFile::encodeName(path);
        const std::optional<QByteArray> found = FileOps::undecodedEntry(path);
        if (found)
            names.insert(path, *found);
        return found;
    };
    QList<Move> moves;
    for (const FilePair &pair : asked) {
        const std::optional<QByteArray> from = source(pair.source);

        struct stat st {
        };

        // lstat looks at the entry itself, so a symlink counts as present even when its target is
        // gone.
        const bool there = from && ::lstat(from->constData(), &st) == 0;
        // A missing sidecar is skipped before the name check, so a sidecar that cannot be resolved
        // simply drops out of the rename.
        if (PhotoName(pair.source).isSidecar() && !there)
            continue;
        // Any other source that cannot be resolved refuses the whole rename before anything moves.
        if (!from)
            return {false, QStringLiteral("Couldn’t rename: ") + failureReason(EILSEQ), kFailureSeconds, names};
        const auto known = names.constFind(pair.destination);
        const QByteArray to = known != names.cend() ? *known : QFile::encodeName(pair.destination);
        // raw is set when either side's bytes came from names; otherwise moveToName runs on the
        // decoded paths.
        moves.append({pair, *from, to, names.contains(pair.source) || known != names.cend()});
    }
    // A second pass: every destination is checked before the first move, so a taken name refuses
    // the whole batch with nothing touched.
    for (const Move &move : std::as_const(moves)) {
        struct stat st {
        };

        // A free destination passes.
        if (::lstat(move.to.constData(), &st) != 0)
            continue;
        // A change of letter case alone passes here; the move below still never replaces another file.
        if (move.pair.destination.toLower() == move.pair.source.toLower())
            continue;
        return {false,
            QStringLiteral("“") + QFileInfo(move.pair.destination).fileName() + QStringLiteral("” already exists"),
            kRefusalSeconds,
            names};
    }
    // back runs the move in reverse; raw moves use plain renameNoReplace, so the same-file hop in
    // moveToName applies only to decoded paths.
    const auto moveOne = [](const Move &move, bool back, int *code) {
        if (move.raw)
            return back ? FileOps::renameNoReplace(move.to, move.from, code)
                        : FileOps::renameNoReplace(move.from, move.to, code);
        return back ? moveToName(move.pair.destination, move.pair.source, code)
                    : moveToName(move.pair.source, move.pair.destination, code);
    };
    // Moves run in list order; after a failure, the ones already made go back in reverse order, so
    // the folder ends as it began.
    for (qsizetype i = 0; i < moves.size(); ++i) {
        int code = 0;
        if (moveOne(moves.at(i), false, &code))
            continue;
        // Rollback passes no error pointer, so the reported reason stays the one that stopped the
        // batch.
        for (qsizetype j = i - 1; j >= 0; --j)
            moveOne(moves.at(j), true, nullptr);
        return {false, QStringLiteral("Couldn’t rename: ") + failureReason(code), kFailureSeconds, names};
    }
    return {true, QString(), 0, names};
}

} // namespace

void FolderActions::renameFiles(const QList<FilePair> &pairs, Done<bool> done)
{
    // The public form starts with no known byte names and drops those returned.
    renameFiles(pairs, {}, [done](FolderActions &self, bool renamed, const NativeNames &) {
        done(self, renamed);
    });
}

void FolderActions::renameFiles(const QList<FilePair> &pairs,
    const NativeNames &names,
    std::function<void(FolderActions &, bool, const NativeNames &)> done)
{
    // On the file queue, after the writes asked before: a rating given just before lands in the sidecar that
    // then takes the new name, never beside a photo that has gone.
    m_lanes.run(
        Lane::departures,
        this,
        [pairs, names] {
            // Runs on the worker lane; names is captured by value, so only the returned copy
            // carries new finds back.
            return renameNow(pairs, names);
        },
        [done](FolderActions &self, const Renamed &renamed) {
            // Refusals and failures beep and toast here; the caller's done still runs with false
            // so it can settle its undo ticket.
            if (!renamed.done) {
                self.m_sound.beep();
                self.m_browser.toasts().show(renamed.report, renamed.seconds, Toasts::Kind::failure);
            }
            done(self, renamed.done, renamed.names);
        });
}

void FolderActions::renamePhoto(const QString &photo)
{
    // An empty argument means the photo shown now; with none shown, nothing happens.
    const QString shown = photo.isEmpty() ? m_browser.current() : photo;
    if (shown.isEmpty())
        return;
    const QFileInfo info(shown);
    const QString folder = info.absolutePath();
    const QString text = QStringLiteral("Enter a new name; the extension stays.")
        + (m_browser.isPair(shown) ? QStringLiteral(" Its RAW + JPEG partner and .xmp sidecar are renamed too.")
                                   : QStringLiteral(" Its .xmp sidecar, if any, is renamed too."));
    const std::optional<QString> name =
        askName(QStringLiteral("Rename Photo"), PhotoName(shown).base(), text, QStringLiteral("Rename"), false);
    if (!name)
        return;

    // The sidecar goes along when it is there once the rename runs (a rating may be on its way).
    QList<FilePair> pairs;
    // For example, the name "Beach" turns /p/IMG_1.CR2 into /p/Beach.CR2, and the same for each
    // companion file that files() returns.
    for (const QString &file : m_browser.files(shown))
        pairs.append({file, inFolder(folder, *name + PhotoName(file).dottedExtension())});
    // The sidecar pair is always added; renameNow drops it if no sidecar exists when the move
    // runs. Its new name follows the first destination.
    pairs.append({RatingStore::sidecarPath(shown), PhotoName(pairs.first().destination).sidecar()});
    // The first destination is the one selected after the reload and the one redo selects.
    const QString renamed = pairs.first().destination;
    // The ticket is taken now, before the background rename, so the step keeps this place in the
    // history even if other steps settle first.
    const UndoTicket place = m_browser.undoHistory().expect();
    renameFiles(pairs, {}, [pairs, shown, renamed, place](FolderActions &self, bool done, const NativeNames &names) {
        if (!done) {
            // A failed or refused rename leaves its place in the history empty.
            place.settle(std::nullopt);
            return;
        }
        // The old path no longer exists, so PhotoImages forgets it before the reload selects the
        // renamed file.
        self.m_images.forget(shown);
        self.m_loader.reloadSelecting(renamed);
        // A name that is no text comes back byte for byte: the undo and redo know it by its bytes.
        const auto again = [names](FolderActions &self, const QList<FilePair> &moves, const QString &select) {
            // Each undo or redo takes its own ticket for the same reason as the first rename.
            const UndoTicket step = self.m_browser.undoHistory().expect();
            self.renameFiles(moves, names, [select, step](FolderActions &self, bool moved, const NativeNames &) {
                if (moved)
                    self.m_loader.reloadSelecting(select);
                step.settle(std::nullopt);
            });
        };
        place.settle(UndoStep::owned(
            QStringLiteral("Rename"),
            &self,
            [again, pairs, shown](FolderActions &self) {
                // Undo runs the reversed pairs and selects the old path; redo below runs the
                // original pairs and selects the new one.
                again(self, turnedRound(pairs), shown);
            },
            [again, pairs, renamed](FolderActions &self) {
                again(self, pairs, renamed);
            }));
    });
}

void FolderActions::renameFolder(const QString &folder)
{
    // standardizedPath gives the form that folderMoved compares by, so favourites and the open
    // folder match.
    const QString old = standardizedPath(folder);
    const QString oldName = QFileInfo(old).fileName();
    const std::optional<QString> name = askName(QStringLiteral("Rename Folder"),
        oldName,
        QStringLiteral("Enter a new name for “") + oldName + QStringLiteral("”."),
        QStringLiteral("Rename"),
        false);
    if (!name)
        return;
    // The folder stays in the same parent; only its last component changes.
    const QString renamed = inFolder(QFileInfo(old).absolutePath(), *name);
    const UndoTicket place = m_browser.undoHistory().expect();
    renameFiles({{old, renamed}}, {}, [old, renamed, place](FolderActions &self, bool done, const NativeNames &names) {
        if (!done) {
            place.settle(std::nullopt);
            return;
        }
        // Only the first rename shows "Renamed to"; undo and redo pass false for report.
        self.folderMoved(old, renamed);
        const auto again = [names](FolderActions &self, const QString &from, const QString &to) {
            const UndoTicket step = self.m_browser.undoHistory().expect();
            self.renameFiles(
                {{from, to}}, names, [from, to, step](FolderActions &self, bool moved, const NativeNames &) {
                    if (moved)
                        self.folderMoved(from, to, false);
                    step.settle(std::nullopt);
                });
        };
        place.settle(UndoStep::owned(
            QStringLiteral("Rename Folder"),
            &self,
            [again, old, renamed](FolderActions &self) {
                again(self, renamed, old);
            },
            [again, old, renamed](FolderActions &self) {
                again(self, old, renamed);
            }));
    });
}

void FolderActions::folderMoved(const QString &from, const QString &to, bool report)
{
    // Both sides are standardized once here, because rewritten compares by plain text.
    const QString oldPath = standardizedPath(from);
    const QString newPath = standardizedPath(to);

    QStringList favorites;
    for (const QString &favorite : m_browser.favorites()) {
        // Favourites at or under the old path move with it; all others stay as they were, in
        // order.
        const QString moved = rewritten(favorite, oldPath, newPath);
        favorites.append(moved.isEmpty() ? favorite : moved);
    }
    m_browser.setFavorites(favorites);
    m_browser.saveFavorites();

    const QString oldParent = QFileInfo(oldPath).absolutePath();
    // Only the old parent's node is reloaded, which is enough for a rename within one folder.
    m_tree.node(oldParent)->loadChildren(true);

    if (!m_browser.folder().isEmpty()) {
        // For example, with /a/b renamed to /a/x and /a/b/c open, /a/x/c is opened; with /a open,
        // it is only reloaded.
        const QString open = rewritten(m_browser.folder(), oldPath, newPath);
        if (!open.isEmpty())
            m_loader.open(open);
        else if (standardizedPath(m_browser.folder()) == oldParent)
            m_loader.reload();
    }
    // Undo and redo pass false, so this toast does not cover their own.
    if (report)
        m_browser.toasts().show(QStringLiteral("Renamed to ") + QFileInfo(newPath).fileName(), kRenamedSeconds);
}

bool FolderActions::isProtectedFolder(const QString &folder) const
{
    const QString path = standardizedPath(folder);
    // Both the root and the home folder are refused, whatever the locations say.
    if (path == QLatin1String("/") || path == standardizedPath(QDir::homePath()))
        return true;
    // Any sidebar location, including volumes from the monitor, is refused when its path matches
    // exactly; folders inside it are not.
    for (const Location &location : Location::all(m_volumes)) {
        if (standardizedPath(location.url) == path)
            return true;
    }
    return false;
}

void FolderActions::createFolder(const std::optional<QString> &in)
{
    // An empty `in` counts as none and falls back to the open folder.
    const QString parent = in && !in->isEmpty() ? standardizedPath(*in) : m_browser.folder();
    if (parent.isEmpty()) {
        m_sound.beep();
        return;
    }
    const std::optional<QString> name = askName(QStringLiteral("New Folder"),
        QStringLiteral("New Folder"),
        QStringLiteral("Create a folder in “") + nameOf(parent) + QStringLiteral("”."),
        QStringLiteral("Create"),
        true);
    if (!name)
        return;
    const QString folder = QDir(parent).filePath(*name);
    const UndoTicket place = m_browser.undoHistory().expect();
    // The name is captured by value, because the optional may be gone by the time the lane
    // returns.
    makeFolderInBackground(folder, [folder, parent, name = *name, place](FolderActions &self, int error) {
        // An existing entry gets its own toast naming it; any other errno takes the generic
        // report.
        if (error == EEXIST) {
            self.m_sound.beep();
            self.m_browser.toasts().show(QStringLiteral("“") + name + QStringLiteral("” already exists"),
                kRefusalSeconds,
                Toasts::Kind::failure);
        } else if (error != 0) {
            self.reportFolderNotMade(error);
        }
        if (error != 0) {
            place.settle(std::nullopt);
            return;
        }
        // Settled first, then the tree and the open folder are refreshed, then success is
        // reported.
        place.settle(self.newFolderStep(folder, parent));
        self.folderListChanged(parent);
        self.m_browser.toasts().show(QStringLiteral("Created ") + name, kCreatedSeconds);
    });
}

UndoStep FolderActions::newFolderStep(const QString &folder, const QString &parent)
{
    return UndoStep::owned(
        QStringLiteral("New Folder"),
        this,
        [folder, parent](FolderActions &self) {
            // Whatever was put into it since goes to the Trash with it, where the user can still find it.
            const UndoTicket place = self.m_browser.undoHistory().expect();
            // The Trash result is not checked here; the parent is refreshed and the ticket settled
            // either way.
            self.m_lanes.run(
                Lane::departures,
                &self,
                [folder] {
                    Trash::moveToTrash(folder);
                },
                [parent, place](FolderActions &self) {
                    self.folderListChanged(parent);
                    place.settle(std::nullopt);
                });
        },
        [folder, parent](FolderActions &self) {
            const UndoTicket place = self.m_browser.undoHistory().expect();
            // Redo makes the folder again in the same place and reports a failure the same way as
            // the first attempt.
            self.makeFolderInBackground(folder, [parent, place](FolderActions &self, int error) {
                if (error != 0)
                    self.reportFolderNotMade(error);
                else
                    self.folderListChanged(parent);
                place.settle(std::nullopt);
            });
        });
}

void FolderActions::makeFolderInBackground(const QString &folder, Done<int> done)
{
    // A folder on a slow or hung disk holds no window; it goes after the moves and renames asked before,
    // which may have made or taken its parent.
    m_lanes.run(
        Lane::departures,
        this,
        [folder] {
            // errno is read on the worker thread right after mkdir, and errno is per-thread, so it
            // belongs to this call; the 0777 mode is narrowed by the process umask.
            return ::mkdir(QFile::encodeName(folder).constData(), 0777) == 0 ? 0 : errno;
        },
        [done](FolderActions &self, int error) {
            done(self, error);
        });
}

void FolderActions::reportFolderNotMade(int error)
{
    m_sound.beep();
    m_browser.toasts().show(
        QStringLiteral("Couldn’t create the folder: ") + QString::fromLocal8Bit(std::strerror(error)),
        kFailureSeconds,
        Toasts::Kind::failure);
}

void FolderActions::folderListChanged(const QString &parent)
{
    FolderNode *node = m_tree.node(parent);
    // The parent node is reloaded and expanded, so the new or removed child shows in the sidebar.
    node->loadChildren(true);
    node->setExpanded(true);
    if (!m_browser.folder().isEmpty() && standardizedPath(m_browser.folder()) == standardizedPath(parent))
        m_loader.reload();
}

void FolderActions::trashFolder(const std::optional<QString> &given, const QString &undoKey)
{
    // An empty `given` counts as none; with no open folder either, there is nothing to trash.
    const QString folder = given && !given->isEmpty() ? standardizedPath(*given)
        : m_browser.folder().isEmpty()                ? QString()
                                                      : standardizedPath(m_browser.folder());
    if (folder.isEmpty())
        return;
    const QString name = nameOf(folder);
    // Refused before any count or question, with a beep and a toast.
    if (isProtectedFolder(folder)) {
        m_sound.beep();
        m_browser.toasts().show(name + QStringLiteral(" can’t be deleted from Quorl"), kRefusalSeconds);
        return;
    }
    // The question tells what goes along; counting reads the folder, which is no work for the UI thread, and
    // it counts after the moves asked before, which may have filled or emptied it.
    m_lanes.run(
        Lane::departures,
        this,
        [folder] {
            // The count runs on the file lane, after earlier moves that may have changed the
            // folder.
            return visibleItems(folder);
        },
        [folder, name, undoKey](FolderActions &self, int items) {
            self.askToTrashFolder(folder, name, items, undoKey);
        });
}

void FolderActions::askToTrashFolder(const QString &folder, const QString &name, int items, const QString &undoKey)
{
    // A count of zero gives the "empty" wording; otherwise the text names the count and the undo
    // key.
    const QString info = items > 0 ? QStringLiteral("It contains ") + plural(items, QStringLiteral("item"))
            + QStringLiteral(", which go to the Trash with it. You can undo this with ") + undoKey
            + QStringLiteral(" or restore it from the Trash.")
                                   : QStringLiteral("The folder is empty.");
    if (!m_shell.confirm({QStringLiteral("Move “") + name + QStringLiteral("” to the Trash?"),
            info,
            QStringLiteral("Move to Trash")}))
        return;

    // Favourites and the open folder are captured before the move, because folderTrashed changes
    // both and undo puts back these earlier values.
    const QStringList favorites = m_browser.favorites();
    const bool wasOpen = countsAsOpen(folder);
    const QString openFolder = m_browser.folder();
    const UndoTicket place = m_browser.undoHistory().expect();
    trashInBackground({{folder, wasOpen}},
        [place, name, favorites, wasOpen, openFolder](FolderActions &self, const QList<Trash::Item> &items) {
            // An empty list means the move failed; trashInBackground has already reported it, so
            // only the ticket is settled.
            if (items.isEmpty()) {
                place.settle(std::nullopt);
                return;
            }
            self.m_browser.toasts().show(
                QStringLiteral("Moved ") + name + QStringLiteral(" to the Trash"), kTrashedSeconds);
            place.settle(self.folderTrashStep(items.first(), favorites, wasOpen, openFolder));
        });
}

UndoStep FolderActions::folderTrashStep(
    const Trash::Item &item, const QStringList &favorites, bool wasOpen, const QString &openFolder)
{
    // The box is shared by undo and redo, so a redo can store the new Trash item that the next
    // undo must restore.
    const auto box = makeUndoBox(item);
    return UndoStep::owned(
        QStringLiteral("Move Folder to Trash"),
        this,
        [box, favorites, wasOpen, openFolder](FolderActions &self) {
            const UndoTicket place = self.m_browser.undoHistory().expect();
            self.m_lanes.run(
                Lane::departures,
                &self,
                [box] {
                    // The restore runs on the file lane; its success decides between a beep and
                    // putting the favourites, tree and open folder back.
                    return Trash::restore(box->value);
                },
                [box, favorites, wasOpen, openFolder, place](FolderActions &self, bool restored) {
                    if (!restored) {
                        self.m_sound.beep();
                    } else {
                        self.restoreFavorites(favorites);
                        self.folderListChanged(parentOf(box->value.originalPath));
                        // The old open folder is reopened only when the trashed folder was it or
                        // held it.
                        if (wasOpen && !openFolder.isEmpty())
                            self.m_loader.open(openFolder);
                    }
                    place.settle(std::nullopt);
                });
        },
        [box, wasOpen](FolderActions &self) {
            const UndoTicket place = self.m_browser.undoHistory().expect();
            self.trashInBackground(
                {{box->value.originalPath, wasOpen}}, [box, place](FolderActions &, const QList<Trash::Item> &again) {
                    if (!again.isEmpty())
                        box->value = again.first();
                    place.settle(std::nullopt);
                });
        });
}

void FolderActions::trashFolders(const QStringList &folders, const QString &undoKey)
{
    if (folders.isEmpty())
        return;
    // A single folder takes the one-folder path, which counts its items for the question.
    if (folders.size() == 1) {
        trashFolder(folders.first(), undoKey);
        return;
    }
    QStringList kept;
    for (const QString &folder : folders) {
        // Protected folders are dropped silently here and only counted in the question.
        if (!isProtectedFolder(folder))
            kept.append(standardizedPath(folder));
    }
    if (kept.isEmpty()) {
        m_sound.beep();
        m_browser.toasts().show(QStringLiteral("These folders can’t be deleted from Quorl"), kRefusalSeconds);
        return;
    }
    QStringList names;
    // For example, with 10 folders of which 1 is protected, 9 remain: 8 names are listed, then
    // "…", then "1 protected folder stays."
    for (qsizetype i = 0; i < kept.size() && i < kListedNames; ++i)
        names.append(nameOf(kept.at(i)));
    QString info = names.join(QStringLiteral(", "));
    if (kept.size() > kListedNames)
        info += QStringLiteral("…");
    info += QStringLiteral("\n\nEverything inside goes to the Trash with them. You can undo this with ") + undoKey
        + QStringLiteral(" or restore them from the Trash.");
    const qsizetype protectedCount = folders.size() - kept.size();
    if (protectedCount > 0)
        info +=
            QStringLiteral("\n\n") + Counts::of(protectedCount, u"protected folder stays.", u"protected folders stay.");
    if (!m_shell.confirm({QStringLiteral("Move ") + Counts::of(kept.size(), u"folder", u"folders")
                + QStringLiteral(" to the Trash?"),
            info,
            QStringLiteral("Move to Trash")}))
        return;

    const QStringList favorites = m_browser.favorites();
    const QString openFolder = m_browser.folder();
    QList<QPair<QString, bool>> going;
    for (const QString &folder : kept)
        going.append({folder, countsAsOpen(folder)});
    // The selection is cleared once the user confirms, before the folders move.
    m_browser.folderTiles().clearFolderSelection();
    const UndoTicket place = m_browser.undoHistory().expect();
    trashInBackground(going, [place, favorites, openFolder](FolderActions &self, const QList<Trash::Item> &items) {
        if (items.isEmpty()) {
            place.settle(std::nullopt);
            return;
        }
        self.m_browser.toasts().show(QStringLiteral("Moved ") + Counts::of(items.size(), u"folder", u"folders")
                + QStringLiteral(" to the Trash"),
            kTrashedSeconds);
        place.settle(self.foldersTrashStep(items, favorites, openFolder));
    });
}

UndoStep FolderActions::foldersTrashStep(
    const QList<Trash::Item> &items, const QStringList &favorites, const QString &openFolder)
{
    const auto box = makeUndoBox(items);
    return UndoStep::owned(
        QStringLiteral("Move Folders to Trash"),
        this,
        [box, favorites, openFolder](FolderActions &self) {
            const UndoTicket place = self.m_browser.undoHistory().expect();
            self.m_lanes.run(
                Lane::departures,
                &self,
                [box] {
                    bool failed = false;
                    for (const Trash::Item &item : std::as_const(box->value))
                        failed = !Trash::restore(item) || failed;
                    return failed;
                },
                [box, favorites, openFolder, place](FolderActions &self, bool failed) {
                    for (const Trash::Item &item : std::as_const(box->value))
                        self.folderListChanged(parentOf(item.originalPath));
                    if (failed)
                        self.m_sound.beep();
                    self.restoreFavorites(favorites);
                    // The old open folder is reopened only when it differs from the one open now.
                    if (!openFolder.isEmpty()
                        && standardizedPath(openFolder) != standardizedPath(self.m_browser.folder()))
                        self.m_loader.open(openFolder);
                    place.settle(std::nullopt);
                });
        },
        [box](FolderActions &self) {
            QList<QPair<QString, bool>> going;
            for (const Trash::Item &item : std::as_const(box->value))
                going.append({item.originalPath, false});
            const UndoTicket place = self.m_browser.undoHistory().expect();
            self.trashInBackground(going, [box, place](FolderActions &, const QList<Trash::Item> &again) {
                // The box now holds only what this redo moved, which the next undo restores.
                box->value = again;
                place.settle(std::nullopt);
            });
        });
}

void FolderActions::trashInBackground(const QList<QPair<QString, bool>> &folders, Done<const QList<Trash::Item> &> done)
{
    // A folder of thousands of photos, or one that must be copied to its disk's Trash, is no work for the
    // UI thread; it goes after the writes asked for its photos before.
    struct Went {
        QList<Trash::Item> items;
        QList<QPair<QString, bool>> went;
        QString error;
    };

    m_lanes.run(
        Lane::departures,
        this,
        [folders] {
            Went result;
            // The folders go one by one; a failure skips that folder, and the rest still go.
            for (const auto &[folder, wasOpen] : folders) {
                QString why;
                if (const std::optional<Trash::Item> item = Trash::moveToTrash(folder, &why)) {
                    result.items.append(*item);
                    result.went.append({folder, wasOpen});
                } else {
                    // Only the last failure's reason is kept, so one toast reports one reason.
                    result.error = why;
                }
            }
            return result;
        },
        [done](FolderActions &self, const Went &result) {
            if (!result.error.isEmpty()) {
                self.m_sound.beep();
                self.m_browser.toasts().show(QStringLiteral("Couldn’t move to the Trash: ") + result.error,
                    kFailureSeconds,
                    Toasts::Kind::failure);
            }
            for (const auto &[folder, wasOpen] : result.went)
                self.folderTrashed(folder, wasOpen);
            done(self, result.items);
        });
}

void FolderActions::folderTrashed(const QString &folder, bool wasOpen)
{
    QStringList favorites;
    for (const QString &favorite : m_browser.favorites()) {
        // Favourites at or under the trashed folder are dropped.
        if (!isSameOrInside(favorite, folder))
            favorites.append(favorite);
    }
    restoreFavorites(favorites);

    const QString parent = parentOf(folder);
    m_tree.node(parent)->loadChildren(true);
    if (wasOpen) {
        // When the trashed folder was open or held the open folder, the view moves to the parent
        // and switches to the grid once the parent has opened.
        m_loader.open(parent, {}, [&browser = m_browser] {
            browser.setMode(ViewMode::grid);
        });
    } else if (!m_browser.folder().isEmpty() && standardizedPath(m_browser.folder()) == parent) {
        m_loader.reload();
    }
}

} // namespace quorl
