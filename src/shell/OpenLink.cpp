#include "shell/OpenLink.h"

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
    desktop.openUrl(url, receiver, [&shell, url, opened = std::move(opened)](bool done) {
        if (!done)
            shell.alert(failure(), failureDetail(url));
        else if (opened)
            opened();
    });
}

} // namespace quorl::OpenLink
