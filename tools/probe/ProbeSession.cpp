// quorl-probe session: drives the browser with commands read from standard input.
#include "Probe.h"
#include "ProbeBrowser.h"
#include "ProbeCulling.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "context/AppContext.h"
#include "platform/Sound.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace quorl::probe
{

namespace
{

// Implements the session command. After an optional folder load, it reads standard input line by
// line, and runCommand splits each line into a command word and an argument. The command is
// applied to the context's browser, opener, loader or favorites, and anything not matched there is
// handed to runCullingCommand. Commands that start background work wait for it before returning,
// so each next line sees its result; dump also waits, then adds the culling state to browserState.
// A failed command is counted but does not end the session, and the exit status tells whether any
// command failed.
QString absolute(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QFileInfo(path).absoluteFilePath();
}

// Runs one command line; false with a message on stderr when it is not understood.
bool runCommand(AppContext &context, const QString &line)
{
    Browser &browser = context.browser();
    // Splits at the first space only, so "select IMG 01.jpg" gives command "select" and argument
    // "IMG 01.jpg", and names containing spaces work.
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString command = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1).trimmed();
    if (command == QLatin1String("dump")) {
        // Waiting first makes the dump include finished sidecar writes, moves and other queued
        // work.
        ProbeBrowser::waitForBackgroundWork();
        QJsonObject state = browserState(browser);
        addCullingState(state, browser, context.sound());
        printJson(state);
    } else if (command == QLatin1String("select")) {
        // Compares only file names among the shown photos, in display order; the first match's
        // index is what setSelection receives.
        for (int i = 0; i < browser.photos().size(); ++i) {
            if (QFileInfo(browser.photos().at(i)).fileName() == argument) {
                browser.setSelection(i);
                return true;
            }
        }
        err(QStringLiteral("quorl-probe: no shown photo named %1").arg(argument));
        return false;
    } else if (command == QLatin1String("sort")) {
        // The argument must name a sort as photoSortFromString reads it; anything else fails the
        // line.
        const std::optional<PhotoSort> sort = photoSortFromString(argument);
        if (!sort) {
            err(QStringLiteral("quorl-probe: sort takes name, dateTaken, dateModified or rating"));
            return false;
        }
        browser.setSortOrder(*sort);
    } else if (command == QLatin1String("reverse")) {
        browser.setSortReversed(!browser.sortReversed());
    } else if (command == QLatin1String("filter")) {
        const std::optional<FlagFilter> filter = flagFilterFromString(argument);
        if (!filter) {
            err(QStringLiteral("quorl-probe: filter takes all, unreviewed, picks, unflagged or rejects"));
            return false;
        }
        browser.setFilter(*filter);
    } else if (command == QLatin1String("min")) {
        bool ok = false;
        const int n = argument.toInt(&ok);
        // Accepts 0 to 5 only; "6", "-1" or "x" fail the line and leave the minimum rating
        // unchanged.
        if (!ok || n < 0 || n > 5) {
            err(QStringLiteral("quorl-probe: min takes 0 to 5"));
            return false;
        }
        browser.setMinRating(n);
    } else if (command == QLatin1String("open") && !argument.isEmpty()) {
        // The folder is read on a worker: the next command acts on it once it is published.
        context.opener().open(absolute(argument));
        // Waits so the next line acts on the published folder.
        ProbeBrowser::waitForBackgroundWork();
    } else if (command == QLatin1String("parent")) {
        // The enclosing-folder command: the parent in the grid, nothing at the root.
        if (const QString parent = browser.parentFolder(); !parent.isEmpty()) {
            context.opener().goTo(parent);
            ProbeBrowser::waitForBackgroundWork();
        }
    } else if (command == QLatin1String("reload")) {
        // No wait here; the next dump, or the end of the input, waits for the reload.
        context.loader().reload();
    } else if (command == QLatin1String("fav")) {
        // For "fav add Pictures/Trip", action is "add" and the path is made absolute; with no
        // space, split is -1, the path stays empty and the line fails.
        const qsizetype split = argument.indexOf(QLatin1Char(' '));
        const QString action = argument.left(split);
        const QString path = split < 0 ? QString() : absolute(argument.mid(split + 1).trimmed());
        if (path.isEmpty() || (action != QLatin1String("add") && action != QLatin1String("remove"))) {
            err(QStringLiteral("quorl-probe: fav add|remove PATH"));
            return false;
        }
        if (action == QLatin1String("add"))
            context.favorites().addFavorite(path);
        else
            context.favorites().removeFavorite(path);
    } else if (const std::optional<bool> done = runCullingCommand(context, command, argument)) {
        return *done;
    } else {
        err(QStringLiteral("quorl-probe: unknown session command: %1").arg(line));
        return false;
    }
    return true;
}

int runSession(QStringList args)
{
    ProbeBrowser probe;
    if (!probe.setUp(args))
        return 2;
    // At most one folder may remain after setUp has run.
    if (args.size() > 1) {
        err(QStringLiteral("usage: quorl-probe session [DIR] [--set key=value …] [--settings FILE]"));
        return 2;
    }
    if (!args.isEmpty())
        probe.context().loader().load(absolute(args.first()));
    QTextStream in(stdin);
    int failures = 0;
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        // Blank lines and lines starting with # are skipped without counting as failures.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // "quit" stops reading, and any lines after it are ignored.
        if (line == QLatin1String("quit"))
            break;
        if (!runCommand(probe.context(), line))
            ++failures;
    }
    // The end of the input, as a quit, carries out what the commands asked for before the process ends.
    ProbeBrowser::waitForBackgroundWork();
    // 1 when any line failed, even if later lines succeeded.
    return failures == 0 ? 0 : 1;
}

// The initializer registers the command during static initialization.
const bool registered = registerCommand({
    "session",
    "session [DIR] [--set key=value …] [--settings FILE]",
    "Loads DIR (when given), then runs one command per line from standard input: select NAME (a shown "
    "photo), sort name|dateTaken|dateModified|rating, reverse, filter all|unreviewed|picks|unflagged|rejects, "
    "min N, open PATH (a folder opens in the grid, a file in the loupe), parent (the enclosing folder in the "
    "grid; nothing at /), reload, fav add|remove PATH, dump, quit. Each dump first lets background work "
    "finish (sidecar writes, moves to the Trash and turns included, with the undo and redo waiting for them), "
    "then prints the state as `list` does; so does the end of the input before the probe ends. Empty lines and lines "
    "starting with # are skipped. Exit "
    "status 1 when a command was not understood. --settings FILE keeps the settings in FILE (favourites "
    "are written to its \"sidebarFolders\") instead of a temporary file."
    " Culling: key K (P, X, U, 0 to 5, left, right, up, down, shift+left… as the main window's keyboard does), "
    "click NAME [ctrl|shift] (a shown photo or a folder tile), select-all, rate N, undo, redo, trash NAME (a "
    "shown photo with its group and sidecar, undoable); dump also shows \"undoTitle\", \"redoTitle\", "
    "\"toast\" and \"beeps\".",
    [](const QStringList &args) {
        return runSession(args);
    },
});

} // namespace

} // namespace quorl::probe
