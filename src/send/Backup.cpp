#include "send/Backup.h"

#include "chrome/ImportCancelFlag.h"
#include "chrome/JobLane.h"
#include "platform/FileMatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"

#include <QDir>
#include <QFileInfo>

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
            for (qsizetype i = 0; i < group.size(); ++i) {
                const QString target = inFolder(folder, FreeName::withSuffix(names.at(i), suffix));
                if (!FileTransfer::copyFile(bytesOf(group.at(i)), target) && !isSidecar(group.at(i)))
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

QList<SendLocation> distinctLocations(const QList<SendLocation> &locations)
{
    QList<SendLocation> distinct;
    QStringList seen;
    for (const SendLocation &location : locations) {
        const QFileInfo info(location.path);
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

} // namespace quorl::Backup
