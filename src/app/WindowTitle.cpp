/*
 * Builds the main window's title and subtitle strings. The Browser overload gathers the parent
 * folder's display name and the two counts and passes them to the plain overload.
 */
#include "app/WindowTitle.h"

#include "browser/Browser.h"
#include "library/Location.h"

#include <QStringList>

namespace quorl::WindowTitle
{

QString title(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("Quorl");
    // The same name the sidebar gives a folder.
    return Location::displayName(folder);
}

QString subtitle(const QString &parentName, int subfolders, int shownPhotos)
{
    QStringList parts;
    if (!parentName.isEmpty())
        parts.append(parentName);
    if (subfolders > 0)
        parts.append(QString::number(subfolders) + QStringLiteral(" folders"));
    if (shownPhotos > 0)
        parts.append(QString::number(shownPhotos) + QStringLiteral(" photos"));
    // For example, parent "Pictures" with 3 and 0 gives "Pictures · 3 folders"; with no parts
    // present it gives an empty string.
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString subtitle(const Browser &browser)
{
    const QString parent = browser.parentFolder();
    return subtitle(parent.isEmpty() ? QString() : Location::displayName(parent),
        int(browser.subfolders().size()),
        int(browser.photos().size()));
}

} // namespace quorl::WindowTitle
