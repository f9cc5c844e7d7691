// The default-viewer part of Prefs: which photo types the desktop file declares, which of them open in
// Quorl by default, and the request to make Quorl their default, asked of the desktop (xdg-utils' `xdg-mime`,
// the desktop-neutral tool that reads and writes the freedesktop mimeapps.list files).

#include "chrome/Prefs.h"
#include "shell/AppInfo.h"
#include "shell/Desktop.h"

#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>

namespace quorl::Prefs
{

namespace
{

// The MIME types of the fallback photo types, in order; camera raw formats through their common parent.
const QStringList &fallbackTypes()
{
    static const QStringList types{
        QStringLiteral("image/jpeg"),
        QStringLiteral("image/png"),
        QStringLiteral("image/heic"),
        QStringLiteral("image/heif"),
        QStringLiteral("image/webp"),
        QStringLiteral("image/tiff"),
        QStringLiteral("image/gif"),
        QStringLiteral("image/bmp"),
        QStringLiteral("image/x-dcraw"),
    };
    return types;
}

// A folder is something Quorl opens, but never as anybody's default photo viewer.
const QLatin1StringView kFolderType{"inode/directory"};

// The desktop-entry list syntax: values separated by ";", where "\;" is a literal semicolon.
QStringList splitDesktopList(const QString &value)
{
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current.append(value.at(++i));
        } else if (c == QLatin1Char(';')) {
            items.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    items.append(current);
    QStringList kept;
    for (const QString &item : std::as_const(items)) {
        if (!item.trimmed().isEmpty())
            kept.append(item.trimmed());
    }
    return kept;
}

} // namespace

QString desktopFileName()
{
    return QString::fromLatin1(AppInfo::kDesktopId) + QStringLiteral(".desktop");
}

QString installedDesktopFile()
{
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopFileName());
}

QStringList declaredMimeTypes(const QString &desktopFilePath)
{
    if (desktopFilePath.isEmpty())
        return {};
    QFile file(desktopFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inEntry && equals > 0 && line.left(equals).trimmed() == QLatin1String("MimeType"))
            return splitDesktopList(line.mid(equals + 1));
    }
    return {};
}

QStringList viewerTypes()
{
    return viewerTypes(declaredMimeTypes(installedDesktopFile()));
}

QStringList viewerTypes(const QStringList &declared)
{
    const QMimeDatabase database;
    QStringList types;
    QSet<QString> met;
    // Several declared names may be aliases of one type (image/heic of image/heif): the type is asked
    // for once, under the canonical name that the desktop's lookups use.
    const auto append = [&types, &database](const QString &name, bool onlyKnown) {
        const QMimeType type = database.mimeTypeForName(name);
        if (!type.isValid() && onlyKnown)
            return;
        const QString canonical = type.isValid() ? type.name() : name;
        if (!types.contains(canonical))
            types.append(canonical);
    };
    for (const QString &name : declared) {
        if (name == kFolderType || met.contains(name))
            continue;
        met.insert(name);
        append(name, true);
    }
    if (types.isEmpty()) {
        for (const QString &name : fallbackTypes())
            append(name, false);
    }
    return types;
}

ViewerStatus defaultViewerStatus(Desktop &desktop)
{
    return defaultViewerStatus(desktop, headlineTypes());
}

ViewerStatus defaultViewerStatus(Desktop &desktop, const QList<HeadlineType> &types)
{
    const QMimeDatabase database;
    QList<const HeadlineType *> known;
    QStringList names;
    for (const HeadlineType &headline : types) {
        const QMimeType type = database.mimeTypeForName(headline.id);
        if (!type.isValid())
            continue;
        known.append(&headline);
        names.append(type.name());
    }
    const QStringList applications = desktop.defaultApplications(names);
    const QString ours = desktopFileName();
    ViewerStatus status;
    for (qsizetype i = 0; i < known.size(); ++i) {
        if (applications.value(i) == ours)
            status.quorl.append(known.at(i)->name);
        else
            status.others.append(known.at(i)->name);
    }
    return status;
}

bool setDefaultViewer(Desktop &desktop, const QString &mimeType)
{
    // Only names the MIME database knows reach the command line, so a desktop file edited by hand
    // cannot slip an option or an odd string into xdg-mime's argument list.
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid())
        return false;
    return desktop.setDefaultApplication(desktopFileName(), type.name());
}

MakeDefaultResult makeDefaultViewer(Desktop &desktop)
{
    MakeDefaultResult result;
    for (const QString &type : viewerTypes()) {
        if (setDefaultViewer(desktop, type))
            ++result.successes;
    }
    result.total = int(viewerTypes().size());
    return result;
}

} // namespace quorl::Prefs
