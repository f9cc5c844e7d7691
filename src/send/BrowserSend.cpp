/*
 * Groups each photo with its companions and rating sidecar, and copies whole groups into a backup
 * folder. Every group gets one shared free suffix, so its files keep matching names. A group whose
 * files are already there by name and size counts as copied without any write. A stop takes the
 * remaining groups' bytes off the lane's total. distinctLocations removes locations that resolve
 * to the same folder before a job makes its lanes.
 */
#include "model/Browser.h"
#include "chrome/ImportCancelFlag.h"
#include "chrome/JobLane.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "send/Backup.h"

#include <QDir>
#include <QFileInfo>

namespace quorl
{

namespace
{

QString inFolder(const QString &folder, const QString &name)
{
    // Adds "/" only when it is missing, so "root/" and "root" both give "root/name".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Every file's name is in folder with the same size; a size that cannot be read fails the test.
bool isPresent(const QStringList &group, const QString &folder)
{
    // Compares by name and byte size only; an empty group counts as present.
    for (const QString &file : group) {
        const auto there = FileOps::regularFileSize(inFolder(folder, QFileInfo(file).fileName()));
        const auto here = FileOps::regularFileSize(file);
        if (!there || !here || *there != *here)
            return false;
    }
    return true;
}

} // namespace

QString Browser::name(const QString &fileName, const QString &suffix)
{
    return FreeName::withSuffix(fileName, suffix);
}

QString Browser::freeSuffix(const QStringList &names, const QString &folder)
{
    return FreeName::freeSuffix(names, folder);
}

QList<QStringList> Browser::backupGroups(const QStringList &photos) const
{
    QList<QStringList> groups;
    groups.reserve(photos.size());
    for (const QString &photo : photos) {
        QStringList group{photo};
        // Order: the photo, its companions, then the sidecar; a sidecar already among the
        // companions is not listed twice.
        group += m_companions.value(photo);
        const QString sidecar = RatingStore::sidecarPath(photo);
        if (FileOps::entryExists(sidecar) && !group.contains(sidecar))
            group.append(sidecar);
        groups.append(group);
    }
    return groups;
}

qint64 Browser::fileSize(const QString &path)
{
    return FileOps::regularFileSize(path).value_or(0);
}

BackupCount Browser::backUp(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane,
    const ImportCancelFlag *cancel)
{
    // A null cancel never stops.
    return backUpGroups(groups, root, folderName, lane, [cancel] {
        return cancel && cancel->value();
    });
}

void takeOffTotal(JobLane *lane, qint64 bytes)
{
    if (lane)
        lane->setTotal(std::max<qint64>(0, lane->snapshot().total - bytes));
}

BackupCount backUpGroups(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane,
    const std::function<bool()> &stopped)
{
    const QString folder = inFolder(root, folderName);
    if (lane)
        lane->markStarted();
    if (!QDir().mkpath(folder)) {
        // When the folder cannot be made, every group fails and all their bytes are added as
        // failed, so the lane still reaches its total.
        if (lane) {
            qint64 all = 0;
            for (const QStringList &group : groups)
                all += groupBytes(group);
            lane->add(all, true);
        }
        return {0, int(groups.size())};
    }

    BackupCount count;
    for (const QStringList &group : groups) {
        const qint64 bytes = groupBytes(group);
        if (stopped && stopped()) {
            // A stopped group counts nowhere; its bytes leave the total so that progress still
            // ends full.
            takeOffTotal(lane, bytes);
            continue;
        }
        bool failed = false;
        if (!isPresent(group, folder)) {
            QStringList names;
            for (const QString &file : group)
                names.append(QFileInfo(file).fileName());
            // One suffix for all names of the group: "IMG.CR3" and "IMG.xmp" both get it.
            const QString suffix = Browser::freeSuffix(names, folder);
            for (qsizetype i = 0; i < group.size(); ++i) {
                const QString target = inFolder(folder, Browser::name(names.at(i), suffix));
                // A failed sidecar copy leaves the group copied; the group's remaining files are
                // still tried after any failure.
                if (!FileTransfer::copyFile(group.at(i), target) && !isSidecar(group.at(i)))
                    failed = true;
            }
        }
        ++(failed ? count.failed : count.copied);
        if (lane)
            lane->add(bytes, failed);
    }
    return count;
}

bool isSidecar(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("xmp"), Qt::CaseInsensitive) == 0;
}

qint64 groupBytes(const QStringList &group)
{
    qint64 bytes = 0;
    for (const QString &file : group)
        bytes += Browser::fileSize(file);
    return bytes;
}

QList<SendLocation> distinctLocations(const QList<SendLocation> &locations)
{
    QList<SendLocation> distinct;
    QStringList seen;
    for (const SendLocation &location : locations) {
        const QFileInfo info(location.path);
        // canonicalFilePath resolves symlinks and is empty for a missing path, which then falls
        // back to its cleaned absolute path; the first location with each key is kept, in list
        // order.
        QString key = info.canonicalFilePath();
        if (key.isEmpty())
            key = QDir::cleanPath(info.absoluteFilePath());
        if (seen.contains(key))
            continue;
        seen.append(key);
        distinct.append(location);
    }
    return distinct;
}

} // namespace quorl
