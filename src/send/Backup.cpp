#include "send/Backup.h"

#include "chrome/ImportCancelFlag.h"
#include "chrome/JobLane.h"
#include "platform/FileMatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>

namespace quorl::Backup
{

namespace
{

QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Every file of the group lies in folder under its own name as the same file (FileMatch::sameFile: same
// size and time, or same bytes when the times differ); a file that cannot be read fails the test.
bool isPresent(const QStringList &group, const QString &folder)
{
    for (const QString &file : group) {
        if (!FileMatch::sameFile(bytesOf(file), inFolder(folder, QFileInfo(file).fileName())))
            return false;
    }
    return true;
}

// A folder as the disk knows it, symlinks followed: two paths name one folder when these agree, also through
// a bind mount. None when nothing, or no folder, is there.
struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId &) const = default;
};

std::optional<FolderId> folderId(const QString &path)
{
    struct stat info {
    };

    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderId{info.st_dev, info.st_ino};
}

} // namespace

BackupCount run(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane,
    const ImportCancelFlag *cancel)
{
    return copyGroups(groups, root, folderName, lane, [cancel] {
        return cancel && cancel->value();
    });
}

void takeOffTotal(JobLane *lane, qint64 bytes)
{
    if (lane)
        lane->setTotal(std::max<qint64>(0, lane->snapshot().total - bytes));
}

BackupCount copyGroups(const QList<QStringList> &groups,
    const QString &root,
    const QString &folderName,
    JobLane *lane,
    const std::function<bool()> &stopped)
{
    const QString folder = inFolder(root, folderName);
    if (lane)
        lane->markStarted();
    if (!QDir().mkpath(folder)) {
        if (lane) {
            qint64 all = 0;
            for (const QStringList &group : groups)
                all += groupBytes(group);
            lane->add(all, true);
        }
        return {0, int(groups.size())};
    }
    FileOps::removeLeftovers(folder);

    BackupCount count;
    for (const QStringList &group : groups) {
        const qint64 bytes = groupBytes(group);
        if (stopped && stopped()) {
            takeOffTotal(lane, bytes);
            continue;
        }
        bool failed = false;
        if (!isPresent(group, folder)) {
            QStringList names;
            for (const QString &file : group)
                names.append(QFileInfo(file).fileName());
            const QString suffix = FreeName::freeSuffix(names, folder);
            // The photo and its companions first, every one tried; the sidecar only once they all arrived.
            for (const bool sidecars : {false, true}) {
                for (qsizetype i = 0; i < group.size(); ++i) {
                    if (isSidecar(group.at(i)) != sidecars || (sidecars && failed))
                        continue;
                    const QString target = inFolder(folder, FreeName::withSuffix(names.at(i), suffix));
                    if (!FileTransfer::copyFile(bytesOf(group.at(i)), target) && !sidecars)
                        failed = true;
                }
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
        bytes += FileOps::regularFileSize(bytesOf(file)).value_or(0);
    return bytes;
}

QString bytesOf(const QString &file)
{
    if (!isSidecar(file))
        return file;
    const QFileInfo info(file);
    if (!info.isSymLink())
        return file;
    const QString target = info.canonicalFilePath();
    return !target.isEmpty() && FileOps::isRegularFile(target) ? target : file;
}

QList<SendLocation> ticked(bool switchedOn, const QList<SendLocation> &locations)
{
    QList<SendLocation> active;
    if (!switchedOn)
        return active;
    QStringList paths;
    for (const SendLocation &location : locations) {
        // The same path spelled again gets no lane of its own; other ways to one folder (a symlink, a bind
        // mount) need the disk, and plan() finds them.
        const QString path = QDir::cleanPath(location.path);
        if (location.enabled && !paths.contains(path)) {
            paths.append(path);
            active.append(location);
        }
    }
    return active;
}

QList<PlannedBackup> plan(const QList<SendLocation> &locations, const BackupPlaces &places)
{
    if (locations.isEmpty())
        return {};
    QList<FolderId> sources;
    for (const QString &source : places.sources) {
        if (const auto id = folderId(source))
            sources.append(*id);
    }
    QList<FolderId> destinations;
    for (const QString &destination : places.destinations) {
        if (const auto id = folderId(destination))
            destinations.append(*id);
    }
    // Inside a source: the location's folder or one above it, symlinks resolved, is a source.
    const auto insideSource = [&](const QString &path) {
        QString folder = QFileInfo(path).canonicalFilePath();
        while (!folder.isEmpty()) {
            if (const auto id = folderId(folder); id && sources.contains(*id))
                return true;
            if (folder == QLatin1String("/"))
                break;
            folder = QFileInfo(folder).absolutePath();
        }
        return false;
    };

    QList<PlannedBackup> planned;
    planned.reserve(locations.size());
    QList<FolderId> seen;
    QStringList seenMissing;
    for (const SendLocation &location : locations) {
        PlannedBackup entry{location};
        const std::optional<FolderId> id = folderId(location.path);
        if (!id) {
            const QString clean = QDir::cleanPath(location.path);
            entry.skip = seenMissing.contains(clean) ? BackupSkip::listedTwice : BackupSkip::notConnected;
            seenMissing.append(clean);
            planned.append(entry);
            continue;
        }
        if (seen.contains(*id)) {
            entry.skip = BackupSkip::listedTwice;
            planned.append(entry);
            continue;
        }
        seen.append(*id);
        const std::optional<FolderId> folder =
            places.folderName.isEmpty() ? id : folderId(inFolder(location.path, places.folderName));
        if (destinations.contains(*id) || (folder && destinations.contains(*folder)))
            entry.skip = BackupSkip::destination;
        else if (places.insideSources ? insideSource(location.path) : folder && sources.contains(*folder))
            entry.skip = BackupSkip::source;
        planned.append(entry);
    }
    return planned;
}

QString skipText(BackupSkip skip)
{
    switch (skip) {
    case BackupSkip::none:
    case BackupSkip::listedTwice:
        return {};
    case BackupSkip::notConnected:
        return QStringLiteral(": not connected — skipped");
    case BackupSkip::destination:
        return QStringLiteral(": the destination itself — skipped");
    case BackupSkip::source:
        return QStringLiteral(": the source itself — skipped");
    }
    return {};
}

} // namespace quorl::Backup
