/*
 * Builds the alert texts for a link or items the desktop could not open or show, and wraps the
 * desktop's calls so that a failed answer raises the shell's alert.
 */
#include "shell/OpenLink.h"

#include "platform/Counts.h"
#include "shell/Desktop.h"
#include "shell/Shell.h"

namespace quorl::OpenLink
{

QString failure()
{
    return QStringLiteral("No application could open the link");
}

QString failureDetail(const QUrl &url)
{
    return url.toDisplayString(QUrl::PreferLocalFile)
        + QStringLiteral("\n\nInstall an application that opens it (a web browser for a web page), or choose one as "
                         "the default in your desktop’s settings, then try again.");
}

void open(Desktop &desktop, Shell &shell, const QUrl &url, QObject *receiver, std::function<void()> opened)
{
    // The callback holds the shell by reference and url and opened by copy; it runs after open has
    // returned, so the shell must still exist when the desktop answers.
    desktop.openUrl(url, receiver, [&shell, url, opened = std::move(opened)](bool done) {
        if (!done)
            shell.alert(failure(), failureDetail(url));
        else if (opened)
            opened();
    });
}

namespace
{

// The items an alert lists; the rest are counted.
constexpr qsizetype kListed = 5;

} // namespace

QString showFailure(const QString &what)
{
    return QStringLiteral("No application could show ") + what;
}

QString showFailureDetail(const QStringList &paths)
{
    QStringList lines = paths.mid(0, kListed);
    // Seven paths list the first five, then a line "and 2 more".
    if (paths.size() > kListed)
        lines.append(QStringLiteral("and %1 more").arg(Counts::number(paths.size() - kListed)));
    return lines.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nInstall a file manager, or choose one as the default for folders in your desktop’s "
                         "settings, then try again.");
}

QString counted(qsizetype count, const QString &noun)
{
    // Only a count of exactly one takes the singular; zero and larger counts add "s" to noun.
    return count == 1 ? QStringLiteral("the ") + noun
                      : QStringLiteral("the ") + Counts::number(count) + QLatin1Char(' ') + noun + QLatin1Char('s');
}

void showItems(Desktop &desktop, Shell &shell, const QStringList &paths, const QString &what, QObject *receiver)
{
    // An empty list asks nothing of the desktop, so no alert follows.
    if (paths.isEmpty())
        return;
    desktop.showItems(paths, receiver, [&shell, paths, what](bool shown) {
        if (!shown)
            shell.alert(showFailure(what), showFailureDetail(paths));
    });
}

} // namespace quorl::OpenLink
