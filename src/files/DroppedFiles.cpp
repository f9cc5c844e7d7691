#include "files/DroppedFiles.h"

#include <QDir>
#include <QSysInfo>

namespace quorl::DroppedFiles
{

namespace
{

// A file URL names a file here when it has no host, "localhost" or this computer's name: the drag and drop
// convention lets a program write its machine's name, and a file on another machine is not ours to open.
bool namesThisComputer(const QUrl &url)
{
    const QString host = url.host();
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList localPaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || !namesThisComputer(url))
            continue;
        const QString path = url.path(QUrl::FullyDecoded);
        if (!QDir::isAbsolutePath(path))
            continue;
        paths.append(QDir::cleanPath(path));
    }
    return paths;
}

} // namespace quorl::DroppedFiles
