#include "files/Drops.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "files/DroppedFiles.h"
#include "files/FolderDrop.h"
#include "files/PhotoFileActions.h"
#include "files/QuorlDrag.h"
#include "library/FolderTree.h"
#include "metadata/RatingStore.h"
#include "platform/Counts.h"
#include "platform/DiskLook.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"
#include "platform/Trash.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace quorl
{

namespace
{

constexpr double kRefusalSeconds = 1.6;
constexpr double kRunningSeconds = 600;
constexpr double kReportSeconds = 1.8;
constexpr double kFailureSeconds = 2;
constexpr int kLookNoticeMs = 1000;

QString photosText(int count)
{
    return Counts::of(count, u"photo", u"photos");
}

bool isSidecar(const QString &path)
{
    return PhotoName(path).isSidecar();
}

struct DropCopy {
    QList<FilePair> made; // sidecars included, in copy order
    QStringList failed; // photos only
};

// Each dropped photo is a group of its own with its sidecar, under one suffix free for both: the RAW and the
// JPEG of one shot dropped together may end up with different suffixes. Runs on a worker.
DropCopy copyInto(const QStringList &photos, const QString &folder)
{
    DropCopy result;
    for (const QString &photo : photos) {
        QStringList group{photo};
        const QString sidecar = RatingStore::sidecarPath(photo);
        if (FileOps::isRegularFile(sidecar))
            group.append(sidecar);
        QStringList names;
        for (const QString &file : group)
            names.append(QFileInfo(file).fileName());
        const QString suffix = FreeName::freeSuffix(names, folder);
        for (qsizetype i = 0; i < group.size(); ++i) {
            const QString copy = QDir(folder).filePath(FreeName::withSuffix(names.at(i), suffix));
            if (FileTransfer::copyFile(group.at(i), copy)) {
                result.made.append({group.at(i), copy});
            } else if (i == 0) {
                result.failed.append(photo);
                break; // a sidecar without its photo would describe nothing here
            }
        }
    }
    return result;
}

} // namespace

Drops::Drops(Browser &browser,
    const Lanes &lanes,
    FolderLoader &loader,
    FolderOpener &opener,
    FolderTree &folders,
    Sound &sound,
    QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_loader(loader)
    , m_opener(opener)
    , m_folders(folders)
    , m_sound(sound)
{
}

void Drops::handleDrop(const QStringList &files)
{
    if (files.isEmpty())
        return;
    // Which of them are folders is a look at their disk, which may sleep.
    m_lanes.looks().run(
        this,
        files.first(),
        [files](const QString &) {
            return FolderDrop::filesAmong(files);
        },
        [files](Drops &self, const std::optional<QStringList> &candidates) {
            if (!candidates) {
                self.m_sound.beep();
                self.m_browser.toasts().show(
                    FolderLoader::notAnsweringText(files.first()), Toasts::kReportSeconds, Toasts::Kind::failure);
                return;
            }
            self.handleLooked(files, *candidates);
        });
}

Qt::DropAction Drops::hoverOnFolder(const QString &folder, const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers)
{
    const QStringList paths = DroppedFiles::localPaths(urls);
    for (FolderNode *node : FolderDrop::unseenFolders(m_folders, folder, paths))
        node->refreshExists();
    return FolderDrop::proposedAction(m_folders, folder, paths, modifiers);
}

Qt::DropAction Drops::dropOnFolder(const QString &folder, const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers)
{
    const QStringList paths = DroppedFiles::localPaths(urls);
    const Qt::DropAction action = FolderDrop::proposedAction(m_folders, folder, paths, modifiers);
    if (action == Qt::IgnoreAction)
        return action;
    // The photos a grid drag carried are known only while it runs: it is forgotten once the drop returns.
    QStringList dropped = FolderDrop::photosToDrop(paths, folder);
    if (dropped.isEmpty())
        dropped = paths; // nothing but folders or other files: the drop is refused for what it is
    const bool move = action == Qt::MoveAction;
    auto answered = std::make_shared<bool>(false);
    // A look that takes longer than a moment says what the drop waits for, until it answers or its time is up.
    QTimer::singleShot(kLookNoticeMs, this, [this, answered, folder] {
        if (!*answered)
            m_browser.toasts().show(
                QStringLiteral("Looking for ") + FileOps::lastComponent(folder) + QStringLiteral("\u2026"),
                double(m_lanes.looks().limit().count()) / 1000);
    });
    m_lanes.looks().run(
        this,
        folder,
        [dropped](const QString &target) {
            return FolderDrop::look(target, dropped);
        },
        [folder, move, answered](Drops &self, const std::optional<FolderDrop::Looked> &looked) {
            *answered = true;
            QuorlDrag::clear(); // a drop consumes the drag
            if (!looked || looked->target != PathLook::folder) {
                // Gone since the row was drawn (an unplugged drive), or asleep: nothing moves, and the toast says why.
                self.m_sound.beep();
                self.m_browser.toasts().show(!looked ? FolderLoader::notAnsweringText(folder)
                                                     : QStringLiteral("\u201c") + FileOps::lastComponent(folder)
                            + QStringLiteral("\u201d isn\u2019t available"),
                    Toasts::kReportSeconds,
                    Toasts::Kind::failure);
                return;
            }
            Q_EMIT self.folderDropLooked(looked->files, folder, move);
        });
    return action;
}

void Drops::handleLooked(const QStringList &files, const QStringList &candidates)
{
    if (m_browser.folder().isEmpty() || candidates.isEmpty()) {
        m_opener.open(files.first());
        return;
    }
    const QString open = standardizedPath(m_browser.folder());
    QStringList outside;
    QStringList photos;
    for (const QString &file : std::as_const(candidates)) {
        if (standardizedPath(QFileInfo(file).absolutePath()) == open)
            continue;
        outside.append(file);
        if (hasImageExtension(file))
            photos.append(file);
    }
    if (photos.isEmpty()) {
        if (!outside.isEmpty()) {
            m_sound.beep();
            m_browser.toasts().show(QStringLiteral("Only photos can be added here"), kRefusalSeconds);
        }
        return;
    }
    if (m_browser.isTransferring()) {
        m_sound.beep();
        return;
    }
    m_browser.setIsTransferring(true);
    m_browser.toasts().show(
        QStringLiteral("Adding ") + photosText(int(photos.size())) + QStringLiteral("…"), kRunningSeconds);
    const QString folder = m_browser.folder();
    m_lanes.run(
        Lane::interactive,
        this,
        [photos, folder] {
            return copyInto(photos, folder);
        },
        [folder](Drops &self, const DropCopy &copy) {
            self.m_browser.setIsTransferring(false);
            self.finish(copy.made, copy.failed, folder);
        });
}

void Drops::finish(const QList<FilePair> &made, const QStringList &failed, const QString &folder)
{
    if (!failed.isEmpty())
        m_sound.beep();
    QList<FilePair> photos;
    for (const FilePair &pair : made) {
        if (!isSidecar(pair.destination))
            photos.append(pair);
    }
    if (photos.isEmpty()) {
        m_browser.toasts().show(
            Toasts::failureText(QStringLiteral("Couldn’t add ") + photosText(int(failed.size())), failed),
            kFailureSeconds,
            Toasts::Kind::failure);
        return;
    }
    const QString first = photos.first().destination;
    // The undo and redo move and copy files: they run on the file queue, in order with the user's other file
    // work, and the history waits for each before the next.
    m_browser.undoHistory().registerStep(UndoStep::owned(
        QStringLiteral("Add Photos"),
        this,
        [made](Drops &self) {
            self.changeCopiesInBackground(made, false, QString());
        },
        [made, first](Drops &self) {
            self.changeCopiesInBackground(made, true, first);
        }));
    if (!m_browser.folder().isEmpty() && standardizedPath(m_browser.folder()) == standardizedPath(folder))
        m_loader.reloadSelecting(first);
    QString text = QStringLiteral("Added ") + photosText(int(photos.size())) + QStringLiteral(" to ")
        + QFileInfo(standardizedPath(folder)).fileName();
    if (!failed.isEmpty())
        text = Toasts::failureText(
            text + QStringLiteral(" · ") + Counts::number(failed.size()) + QStringLiteral(" failed"), failed);
    m_browser.toasts().show(text, kReportSeconds, failed.isEmpty() ? Toasts::Kind::result : Toasts::Kind::failure);
}

void Drops::changeCopiesInBackground(const QList<FilePair> &made, bool copy, const QString &selecting)
{
    const UndoTicket place = m_browser.undoHistory().expect();
    m_lanes.run(
        Lane::departures,
        this,
        [made, copy] {
            for (const FilePair &pair : made) {
                // Only the copies go; the dropped originals are never touched.
                if (!copy && FileOps::entryExists(pair.destination))
                    Trash::moveToTrash(pair.destination);
                else if (copy && !FileOps::entryExists(pair.destination))
                    FileTransfer::copyFile(pair.source, pair.destination);
            }
        },
        [selecting, place](Drops &self) {
            if (selecting.isEmpty())
                self.m_loader.reload();
            else
                self.m_loader.reloadSelecting(selecting);
            place.settle(std::nullopt);
        });
}

} // namespace quorl
