/*
 * Reads freedesktop desktop files and turns their Exec lines into argument lists for starting
 * programs with files. read() takes the [Desktop Entry] group and undoes the value escapes with
 * unescapeValue(), leaving other backslash pairs for the Exec quoting. installed() walks the
 * applications folders and reads each desktop id once. tokenize() splits an Exec line into tokens
 * that remember whether any part was quoted, and both splitExec() and commandsFor() build on it.
 * commandsFor() first works out from the tokens whether the line takes all files, one file or
 * none, then expands the field codes for each command.
 */
#include "send/DesktopEntry.h"

#include "platform/NameOrder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace quorl
{

namespace
{

// Undoes the escapes of a desktop entry string value.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        // Example: the value "a\sb" comes out as "a b", while a backslash before a quote is kept
        // with it for tokenize().
        switch (next.unicode()) {
        case 's':
            out.append(QLatin1Char(' '));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case '\\':
            out.append(QLatin1Char('\\'));
            break;
        default:
            // Not a value escape: it belongs to the Exec quoting, which reads it later.
            out.append(c);
            out.append(next);
            break;
        }
    }
    return out;
}

// One Exec argument; quoted is set when any part of it stood in double quotes, and that turns off
// field code reading for the whole token.
struct Token {
    QString text;
    bool quoted = false;
};

// Outside quotes a backslash takes the next character literally, and spaces, tabs and newlines end
// a token; an empty pair of quotes still makes an empty, quoted token because inToken is set.
std::optional<QList<Token>> tokenize(const QString &exec)
{
    QList<Token> tokens;
    Token current;
    bool inToken = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                current.text.append(exec.at(++i));
            } else {
                current.text.append(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inToken)
                tokens.append(current);
            current = Token();
            inToken = false;
            continue;
        }
        inToken = true;
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            current.quoted = true;
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current.text.append(exec.at(++i));
        } else {
            current.text.append(c);
        }
    }
    // An unclosed quote makes the whole line unreadable, rather than giving a guessed split.
    if (inQuotes)
        return std::nullopt;
    if (inToken)
        tokens.append(current);
    if (tokens.isEmpty())
        return std::nullopt;
    return tokens;
}

// True only for an unquoted token that is exactly a percent sign and one of codes, so %F alone
// counts but --files=%F or a quoted "%F" do not.
bool isStandaloneCode(const Token &token, QLatin1StringView codes)
{
    return !token.quoted && token.text.size() == 2 && token.text.at(0) == QLatin1Char('%')
        && codes.contains(token.text.at(1));
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    entry.path = QFileInfo(path).absoluteFilePath();
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Only lines under the [Desktop Entry] header count; any other group header switches
            // reading off until that header comes again.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines that start with it, since they have no key.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeValue(line.mid(equals + 1).trimmed());
        // Keys match exactly, so localized keys such as Name[de] are ignored; a repeated key keeps
        // its last value, and once listed is false it stays false.
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if ((key == QLatin1String("NoDisplay") || key == QLatin1String("Hidden"))
            && value == QLatin1String("true"))
            entry.listed = false;
        else if (key == QLatin1String("Type") && value != QLatin1String("Application"))
            entry.listed = false;
    }
    // Without an Exec line nothing could be started, so such a file counts as unreadable.
    if (entry.exec.isEmpty())
        return std::nullopt;
    return entry;
}

QString DesktopEntry::locate(const QString &desktopId)
{
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
}

QList<DesktopEntry> DesktopEntry::installed()
{
    QSet<QString> seen;
    QList<DesktopEntry> entries;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The desktop id: the path below the folder, its slashes as dashes.
            const QString id = QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            // The id is marked seen before the file is read, so a hidden, unlisted or unreadable
            // entry in an earlier folder still hides that id in later folders; example:
            // kde/foo.desktop below a folder has the id kde-foo.desktop.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            if (auto entry = read(path); entry && entry->listed && !entry->name.isEmpty())
                entries.append(*entry);
        }
    }
    // As people read a list of names, whatever the locale: "gThumb" among the g's, "GIMP 2" before "GIMP 10".
    std::stable_sort(entries.begin(), entries.end(), [](const DesktopEntry &a, const DesktopEntry &b) {
        // Stable, so entries whose names NameOrder finds equal keep their folder order.
        return NameOrder::less(a.name, b.name);
    });
    return entries;
}

std::optional<QStringList> DesktopEntry::splitExec(const QString &exec)
{
    // The quoted flags are dropped: callers get the arguments as the quoting rules leave them,
    // with field codes untouched.
    const auto tokens = tokenize(exec);
    if (!tokens)
        return std::nullopt;
    QStringList out;
    for (const Token &token : *tokens)
        out.append(token.text);
    return out;
}

QList<QStringList> DesktopEntry::commandsFor(const QStringList &files) const
{
    const auto tokens = tokenize(exec);
    if (!tokens)
        return {};
    // takesAll comes only from a standalone %F or %U; takesOne comes from any unquoted token
    // holding %f or %u, also inside a longer one such as --file=%f.
    bool takesAll = false;
    bool takesOne = false;
    for (const Token &token : *tokens) {
        if (isStandaloneCode(token, QLatin1StringView("FU")))
            takesAll = true;
        else if (!token.quoted
            && (token.text.contains(QLatin1String("%f")) || token.text.contains(QLatin1String("%u"))))
            takesOne = true;
    }

    // One token with its codes replaced; `one` is the file of a one-file start.
    const auto expand = [this](const Token &token, const QString &one, QStringList &args, const QStringList &all) {
        if (token.quoted) {
            // Field codes are not read inside quotes; a literal percent sign is written "%%" there too, as
            // everywhere in the line (the desktops' own launchers read it so).
            args.append(QString(token.text).replace(QStringLiteral("%%"), QStringLiteral("%")));
            return;
        }
        if (isStandaloneCode(token, QLatin1StringView("FU"))) {
            args.append(all);
            return;
        }
        // %i counts only when it stands alone; it gives two arguments, or none when the entry has
        // no icon.
        if (token.text == QLatin1String("%i")) {
            if (!icon.isEmpty())
                args << QStringLiteral("--icon") << icon;
            return;
        }
        QString text;
        // Example: --name=%c%% with the Name GIMP gives --name=GIMP%; a percent sign at the very
        // end of the token is kept.
        for (qsizetype i = 0; i < token.text.size(); ++i) {
            const QChar c = token.text.at(i);
            if (c != QLatin1Char('%') || i + 1 == token.text.size()) {
                text.append(c);
                continue;
            }
            switch (token.text.at(++i).unicode()) {
            case '%':
                text.append(QLatin1Char('%'));
                break;
            case 'f':
            case 'u':
                text.append(one);
                break;
            case 'c':
                text.append(name);
                break;
            case 'k':
                text.append(path);
                break;
            default:
                break; // deprecated and unknown codes go
            }
        }
        // A code that stood alone and gave nothing leaves no empty argument behind.
        if (!text.isEmpty() || !token.text.startsWith(QLatin1Char('%')))
            args.append(text);
    };

    QList<QStringList> commands;
    // build makes one command: one fills %f and %u, all fills %F and %U, and all is appended when
    // the line has no file code at all.
    const auto build = [&](const QString &one, const QStringList &all) {
        QStringList args;
        for (const Token &token : *tokens)
            expand(token, one, args, all);
        if (!takesAll && !takesOne)
            args.append(all);
        // A line whose tokens all gave nothing, such as a lone %f with no files, yields no
        // command.
        if (!args.isEmpty())
            commands.append(args);
    };
    // Example: Exec "gimp %f" with files a and b gives [gimp a] and [gimp b]; with %F, or %f
    // alongside %F, there is one command and %f takes the first file; with no files one is empty,
    // so %f gives nothing.
    if (takesOne && !takesAll && files.size() > 1) {
        for (const QString &file : files)
            build(file, {});
    } else {
        build(files.value(0), files);
    }
    return commands;
}

} // namespace quorl
