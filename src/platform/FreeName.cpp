#include "platform/FreeName.h"

#include "platform/FileOps.h"

namespace quorl::FreeName
{

namespace
{

QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool anyExists(const QStringList &names, const QString &folder, const QString &suffix)
{
    for (const QString &name : names) {
        if (FileOps::entryExists(inFolder(folder, withSuffix(name, suffix))))
            return true;
    }
    return false;
}

} // namespace

QString withSuffix(const QString &fileName, const QString &suffix)
{
    if (suffix.isEmpty())
        return fileName;
    // A leading dot starts a hidden name, not an extension; a trailing dot leaves none.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == fileName.size() - 1)
        return fileName + suffix;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

QString suffix(const QStringList &names, const QString &folder)
{
    if (!anyExists(names, folder, QString()))
        return QString();
    for (qint64 n = 2;; ++n) {
        const QString suffix = QLatin1Char(' ') + QString::number(n);
        if (!anyExists(names, folder, suffix))
            return suffix;
    }
}

} // namespace quorl::FreeName
