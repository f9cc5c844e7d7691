// Files dropped on the main window: opened, or copied into the open folder with one undo step.
#include "model/Browser.h"
#include "metadata/RatingStore.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace quorl
{

namespace
{

// Toast durations in seconds. The 600 s running toast stays up through a long copy; finishDrop
// shows its report when the copy ends.
constexpr double kRefusalSeconds = 1.6;
constexpr double kRunningSeconds = 600;
constexpr double kReportSeconds = 1.8;
constexpr double kFailureSeconds = 2;

QString photosText(int count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" photo") : QStringLiteral(" photos"));
}

// Sidecars are told apart by their lower-cased extension alone, so that only photos are counted.
bool isSidecar(const QString &path)
{
    return lowerExtension(path) == QLatin1String("xmp");
}

struct DropCopy {
    QList<FilePair> made; // sidecars included, in copy order
    int failed = 0; // photos only
};

// Each dropped photo is a group of its own with its sidecar, under one suffix free for both: the RAW and the
// JPEG of one shot dropped together may end up with different suffixes. Runs on a worker.
DropCopy copyInto(const QStringList &photos, const QString &folder)
{
    DropCopy result;
    // A photo's sidecar, when it is a regular file, joins the photo's group.
    for (const QString &photo : photos) {
        QStringList group{photo};
        const QString sidecar = RatingStore::sidecarPath(photo);
        if (FileOps::isRegularFile(sidecar))
            group.append(sidecar);
        QStringList names;
        for (const QString &file : group)
            names.append(QFileInfo(file).fileName());
        // One suffix free for every name in the group, so the copied photo and its sidecar keep
        // matching base names.
        const QString suffix = Browser::freeSuffix(names, folder);
        for (qsizetype i = 0; i < group.size(); ++i) {
            const QString copy = QDir(folder).filePath(Browser::name(names.at(i), suffix));
            // Only a failed copy of the photo itself counts as a failure, and it skips the
            // sidecar. A sidecar that fails to copy is not counted, and the photo's copy stays.
            if (FileTransfer::copyFile(group.at(i), copy)) {
                result.made.append({group.at(i), copy});
            } else if (i == 0) {
                ++result.failed;
                break; // a sidecar without its photo would describe nothing here
            }
        }
    }
    return result;
}

// The photos are the pairs that are not sidecars. They can be none only if every dropped photo
// failed, which gives the failure toast.
void finishDrop(Browser &browser, const QList<FilePair> &made, int failed, const QString &folder)
{
    if (failed > 0)
        Sound::beep();
    QList<FilePair> photos;
    for (const FilePair &pair : made) {
        if (!isSidecar(pair.destination))
            photos.append(pair);
    }
    if (photos.isEmpty()) {
        browser.showToast(QStringLiteral("Couldn’t add ") + photosText(failed), kFailureSeconds);
        return;
    }
    const QString first = photos.first().destination;
    const QPointer<Browser> self(&browser);
    browser.registerStep({QStringLiteral("Add Photos"),
        [self, made] {
            // Only the copies go; the dropped originals are never touched.
            for (const FilePair &pair : made) {
                if (FileOps::entryExists(pair.destination))
                    Browser::trash(pair.destination);
            }
            if (self)
                self->reload();
        },
        [self, made, first] {
            // Redo copies again only the copies that are gone, from the same sources, and selects
            // the first photo.
            for (const FilePair &pair : made) {
                if (!FileOps::entryExists(pair.destination))
                    FileTransfer::copyFile(pair.source, pair.destination);
            }
            if (self)
                self->reloadSelecting(first);
        }});
    // Selects the first copy only if the folder copied into is still the one open.
    if (!browser.folder().isEmpty() && standardizedPath(browser.folder()) == standardizedPath(folder))
        browser.reloadSelecting(first);
    // For example: "Added 3 photos to Holiday · 1 failed".
    QString text = QStringLiteral("Added ") + photosText(int(photos.size())) + QStringLiteral(" to ")
        + QFileInfo(standardizedPath(folder)).fileName();
    if (failed > 0)
        text += QStringLiteral(" · ") + QString::number(failed) + QStringLiteral(" failed");
    browser.showToast(text, kReportSeconds);
}

} // namespace

// Directories are set aside. With no folder open, or with only directories dropped, the first
// dropped item is opened, whatever it is. Files already in the open folder are ignored, and photos
// are recognised by extension.
void Browser::handleDrop(const QStringList &files)
{
    if (files.isEmpty())
        return;
    QStringList candidates;
    for (const QString &file : files) {
        if (!FileOps::isDirectory(file))
            candidates.append(file);
    }
    if (m_folder.isEmpty() || candidates.isEmpty()) {
        open(files.first());
        return;
    }
    const QString open = standardizedPath(m_folder);
    QStringList outside;
    QStringList photos;
    for (const QString &file : std::as_const(candidates)) {
        if (standardizedPath(QFileInfo(file).absolutePath()) == open)
            continue;
        outside.append(file);
        if (imageExtensions().contains(QFileInfo(file).suffix().toLower()))
            photos.append(file);
    }
    // A beep and a refusal are given only when files from outside that aren't photos were dropped.
    // Files that all come from the open folder change nothing.
    if (photos.isEmpty()) {
        if (!outside.isEmpty()) {
            Sound::beep();
            showToast(QStringLiteral("Only photos can be added here"), kRefusalSeconds);
        }
        return;
    }
    // A drop made while a transfer runs is refused with a beep; it is not queued.
    if (m_isTransferring) {
        Sound::beep();
        return;
    }
    setIsTransferring(true);
    showToast(QStringLiteral("Adding ") + photosText(int(photos.size())) + QStringLiteral("…"), kRunningSeconds);
    // The folder open at drop time, so the copies land there even if another folder opens
    // meanwhile.
    const QString folder = m_folder;
    const QPointer<Browser> self(this);
    Dispatch::userInitiated().async([self, photos, folder] {
        const DropCopy copy = copyInto(photos, folder);
        Dispatch::toMain([self, copy, folder] {
            if (!self)
                return;
            self->setIsTransferring(false);
            finishDrop(*self, copy.made, copy.failed, folder);
        });
    });
}

} // namespace quorl
