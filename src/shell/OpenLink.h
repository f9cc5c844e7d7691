#pragma once

// Opening a link, or showing files in the file manager, for the user: through the desktop, and when no
// application there takes it, an alert that says so, instead of a click that does nothing (xdg-open fails
// quietly on a system without a web browser, and a desktop may have no file manager at all).

#include <QObject>
#include <QString>
#include <QStringList>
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

// The alert's texts when nothing showed the items: "No application could show the photo" (what: "the photo",
// "the 3 photos", "the folder"), and the items asked for with what the user can do.
QString showFailure(const QString &what);
QString showFailureDetail(const QStringList &paths);
// "the photo" for one, "the 3 photos" for three: what a count of items of one kind (noun, singular) reads as.
QString counted(qsizetype count, const QString &noun);

// Shows the items selected in the file manager; the shell's alert tells the user, naming what as above, when
// nothing showed them. Nothing runs when receiver is gone by the time the desktop answers. Main thread only.
void showItems(Desktop &desktop, Shell &shell, const QStringList &paths, const QString &what, QObject *receiver);

} // namespace OpenLink

} // namespace quorl
