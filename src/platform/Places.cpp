/*
 * Gives the user's standard folders and Quorl's own folders as cleaned paths, and shows paths
 * under the home folder with a tilde. Most come from QStandardPaths' writable locations; the state
 * folder is worked out from XDG_STATE_HOME by hand.
 */
#include "platform/Places.h"

#include <QDir>
#include <QStandardPaths>

namespace quorl::Places
{

namespace
{

QString location(QStandardPaths::StandardLocation which)
{
    // cleanPath() drops any trailing slash, so these paths compare as text with the standardized
    // paths.
    return QDir::cleanPath(QStandardPaths::writableLocation(which));
}

} // namespace

QString home()
{
    return QDir::cleanPath(QDir::homePath());
}

QString pictures()
{
    return location(QStandardPaths::PicturesLocation);
}

QString movies()
{
    return location(QStandardPaths::MoviesLocation);
}

QString desktop()
{
    return location(QStandardPaths::DesktopLocation);
}

QString documents()
{
    return location(QStandardPaths::DocumentsLocation);
}

QString downloads()
{
    return location(QStandardPaths::DownloadLocation);
}

QString applicationData()
{
    return location(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorl");
}

QString cache()
{
    // The cache folder uses the application id, while data and config use "Quorl".
    return location(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + QLatin1String(kAppId);
}

QString config()
{
    return location(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quorl");
}

QString state()
{
    // Qt's paths know no state folder yet: the base directory spec's default when the variable is unset or relative.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is ignored as if unset.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Quorl");
}

QString tildePath(const QString &path)
{
    const QString h = home();
    // With "/" as home, every path is left as is, so "/" never shows as "~".
    if (h == QLatin1String("/"))
        return path;
    if (path == h)
        return QStringLiteral("~");
    // The trailing slash in the prefix keeps "/home/u2" from matching home "/home/u";
    // "/home/u/Pictures" becomes "~/Pictures".
    if (path.startsWith(h + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(h.size());
    return path;
}

} // namespace quorl::Places
