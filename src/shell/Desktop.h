#pragma once

// What Quorl asks of the desktop outside its own windows: which application opens a type of file by default
// and making Quorl that application (xdg-utils' xdg-mime over the freedesktop mimeapps.list files), showing
// files in the file manager, the desktop picture, the progress bar on the taskbar entry, and the clock the
// update check reads.
// The application context owns the system's (SystemDesktop); the tests' contexts give a fake one, so that
// a window under test never waits for the desktop's programs, and the tests of those programs run them on a
// desktop of their own. Safe from any thread; the queries block while the programs run: call them off the UI
// thread.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

class Desktop
{
public:
    virtual ~Desktop() = default;

    // The desktop file that opens each MIME type by default, in the order asked; an empty string where none
    // does. The types are asked together, so that a refresh takes the time of one query.
    virtual QStringList defaultApplications(const QStringList &mimeTypes) = 0;
    // Makes the desktop file the default application of the MIME type; true when that succeeded.
    virtual bool setDefaultApplication(const QString &desktopFile, const QString &mimeType) = 0;

    // Shows the items selected in a window of the file manager. Returns at once; nothing is reported.
    virtual void showItems(const QStringList &paths) = 0;
    // Makes the image file the desktop picture of every screen; false with a reason when that failed. named
    // tells whether any setting names the file now (a failure may come after some screens were written).
    virtual bool setDesktopPicture(const QString &imagePath, QString *error, bool *named) = 0;
    // Shows the fraction (0 to 1) of the work running on Quorl's taskbar entry, or removes the bar with none.
    // Main thread only.
    virtual void showProgress(std::optional<double> fraction) = 0;

    // The current time, in UTC.
    virtual QDateTime now() = 0;
};

} // namespace quorl
