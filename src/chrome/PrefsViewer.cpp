// The default-viewer part of Prefs: which photo types the desktop file declares, which of them open in
// Quorl by default, and the request to make Quorl their default, asked of the desktop (xdg-utils' `xdg-mime`,
// the desktop-neutral tool that reads and writes the freedesktop mimeapps.list files). A default names a
// desktop file, so a build run from its folder, which no package installed, first writes the user's own.

#include "chrome/Prefs.h"
#include "platform/FileOps.h"
#include "shell/AppInfo.h"
#include "shell/Desktop.h"
#include "shell/DesktopExec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The key that marks an entry as the one Quorl wrote for a program of its own; Quorl rewrites only those.
constexpr const char *kUserEntryKey = "X-Quorl-UserEntry";

// A string value as a desktop entry holds it: backslashes doubled, line breaks and tabs escaped.
QString escapedString(const QString &value)
{
    QString text = value;
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    text.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    text.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    return text;
}

QString homeRelative(const QString &path)
{
    const QString home = QDir::homePath();
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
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

QString userDesktopFile()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)) + QLatin1Char('/')
        + desktopFileName();
}

QByteArray userDesktopEntry(const QString &program)
{
    // The packaged entry line by line, its Exec naming the program instead of the name on the PATH that an
    // installed package has; the arguments after the program (the file code) stay as packaged.
    const QStringList lines = QString::fromUtf8(packagedDesktopEntry()).split(QLatin1Char('\n'));
    QString text;
    bool inEntry = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line.trimmed() == QLatin1String("[Desktop Entry]");
        if (inEntry && line.startsWith(QLatin1String("Exec="))) {
            const QString value = line.mid(5).trimmed();
            const qsizetype space = value.indexOf(QLatin1Char(' '));
            const QString arguments = space < 0 ? QString() : value.mid(space);
            text += QStringLiteral("Exec=") + DesktopExec::quotedProgram(program) + arguments + QLatin1Char('\n');
            // Desktops hide the entry once the program is gone, as when its build folder is removed.
            text += QStringLiteral("TryExec=") + escapedString(program) + QLatin1Char('\n');
            text += QLatin1String(kUserEntryKey) + QStringLiteral("=true\n");
            continue;
        }
        if (inEntry && line.startsWith(QLatin1String("TryExec=")))
            continue;
        text += line + QLatin1Char('\n');
    }
    while (text.endsWith(QStringLiteral("\n\n")))
        text.chop(1);
    return text.toUtf8();
}

std::optional<QString> installUserDesktopEntry()
{
    const QString own = userDesktopFile();
    const QByteArray wanted = userDesktopEntry(QCoreApplication::applicationFilePath());
    const QString installed = installedDesktopFile();
    if (!installed.isEmpty()) {
        // An installed package's entry, or one the user made, is theirs; only an entry Quorl wrote for a
        // build elsewhere is replaced, so that the default opens the program that is running now.
        if (QDir::cleanPath(installed) != own)
            return std::nullopt;
        QFile file(installed);
        const QByteArray present = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (present == wanted || !present.contains(QByteArray("\n") + kUserEntryKey + "=true\n"))
            return std::nullopt;
    }
    const QString folder = QFileInfo(own).path();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return homeRelative(folder) + QStringLiteral(" is not a folder that can be written");
    if (!FileOps::atomicWrite(own, wanted))
        return homeRelative(own) + QStringLiteral(" could not be written");
    return std::nullopt;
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

namespace
{

// The headline types the MIME database knows, under the canonical names the desktop is asked by.
struct KnownHeadlines {
    QList<const HeadlineType *> types;
    QStringList names;
};

KnownHeadlines knownHeadlines(const QList<HeadlineType> &types)
{
    const QMimeDatabase database;
    KnownHeadlines known;
    for (const HeadlineType &headline : types) {
        const QMimeType type = database.mimeTypeForName(headline.id);
        if (!type.isValid())
            continue;
        known.types.append(&headline);
        known.names.append(type.name());
    }
    return known;
}

// The headline types sorted by the desktop's answers, answers[i] being the default application of asked[i].
ViewerStatus viewerStatus(const KnownHeadlines &known, const QStringList &asked, const QStringList &answers)
{
    const QString ours = desktopFileName();
    ViewerStatus status;
    for (qsizetype i = 0; i < known.types.size(); ++i) {
        const QString &name = known.types.at(i)->name;
        if (answers.value(asked.indexOf(known.names.at(i))) == ours)
            status.quorl.append(name);
        else
            status.others.append(name);
    }
    return status;
}

// Only names the MIME database knows reach the command line, by their canonical names, so a desktop file
// edited by hand cannot slip an option or an odd string into xdg-mime's argument list.
QStringList commandLineTypes(const QStringList &mimeTypes)
{
    const QMimeDatabase database;
    QStringList names;
    for (const QString &name : mimeTypes) {
        const QMimeType type = database.mimeTypeForName(name);
        if (type.isValid() && !names.contains(type.name()))
            names.append(type.name());
    }
    return names;
}

} // namespace

ViewerStatus defaultViewerStatus(Desktop &desktop, const QList<HeadlineType> &types)
{
    const KnownHeadlines known = knownHeadlines(types);
    return viewerStatus(known, known.names, desktop.defaultApplications(known.names));
}

bool setDefaultViewer(Desktop &desktop, const QString &mimeType)
{
    const QStringList names = commandLineTypes({mimeType});
    return !names.isEmpty() && desktop.setDefaultApplication(desktopFileName(), names);
}

MakeDefaultResult makeDefaultViewer(Desktop &desktop)
{
    MakeDefaultResult result;
    const KnownHeadlines headlines = knownHeadlines(headlineTypes());
    // The defaults name a desktop file: without one the desktop would write them and go on answering
    // the old applications.
    result.failure = installUserDesktopEntry();
    if (result.failure) {
        result.total = int(viewerTypes().size());
        result.status = viewerStatus(headlines, headlines.names, desktop.defaultApplications(headlines.names));
        return result;
    }
    const QStringList types = commandLineTypes(viewerTypes());
    // One request for every type: what the desktop took shows in its answers afterwards, type by type.
    if (!types.isEmpty())
        desktop.setDefaultApplication(desktopFileName(), types);
    // The desktop is asked once, for the types claimed and the headline types the status shows.
    QStringList asked = types;
    for (const QString &name : headlines.names) {
        if (!asked.contains(name))
            asked.append(name);
    }
    const QStringList answers = desktop.defaultApplications(asked);
    // A request counts once the desktop answers Quorl for the type.
    const QString ours = desktopFileName();
    for (qsizetype i = 0; i < types.size(); ++i)
        result.successes += answers.value(i) == ours ? 1 : 0;
    result.total = int(viewerTypes().size());
    result.status = viewerStatus(headlines, asked, answers);
    return result;
}

} // namespace quorl::Prefs
