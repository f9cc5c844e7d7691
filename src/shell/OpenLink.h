#pragma once

// Opening a link for the user: through the desktop, and when no application there takes it, an alert that
// says so, instead of a click that does nothing (xdg-open fails quietly on a system without a web browser).

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace quorl
{

class Desktop;
class Shell;

namespace OpenLink
{

// The alert's texts: "No application could open the link", and the link with what the user can do.
QString failure();
QString failureDetail(const QUrl &url);

// Opens url; opened runs once an application took it, the shell's alert tells the user when none did. Nothing
// runs when receiver is gone by the time the desktop answers. Main thread only.
void open(Desktop &desktop, Shell &shell, const QUrl &url, QObject *receiver, std::function<void()> opened = {});

} // namespace OpenLink

} // namespace quorl
