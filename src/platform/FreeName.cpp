/*
 * Picks one number suffix that frees every name of a group at once: withSuffix puts a suffix
 * before the last extension through PhotoName, the predicate form of freeSuffix tries "", " 2", "
 * 3"… for the whole group, and the folder form asks FileOps whether each suffixed name already
 * exists there.
 */
#include "platform/FreeName.h"

#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"

namespace quorl::FreeName
{

QString withSuffix(const QString &name, const QString &suffix)
{
    if (suffix.isEmpty())
        return name;
    const PhotoName photo(name);
    return photo.withBase(photo.base() + suffix);
}

QString freeSuffix(const QStringList &names, const std::function<bool(const QString &)> &taken)
{
    const auto anyTaken = [&](const QString &suffix) {
        for (const QString &name : names) {
            if (taken(withSuffix(name, suffix)))
                return true;
        }
        return false;
    };
    if (!anyTaken(QString()))
        return QString();
    // The search has no upper bound and ends only when no suffixed name is taken: with "IMG_1.JPG"
    // and "IMG_1 2.JPG" both present, "" and " 2" fail and " 3" is returned.
    for (qint64 n = 2;; ++n) {
        const QString suffix = QLatin1Char(' ') + QString::number(n);
        if (!anyTaken(suffix))
            return suffix;
    }
}

QString freeSuffix(const QStringList &names, const QString &folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return freeSuffix(names, [&prefix](const QString &name) {
        return FileOps::entryExists(prefix + name);
    });
}

} // namespace quorl::FreeName
