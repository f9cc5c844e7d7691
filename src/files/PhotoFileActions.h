#pragma once

// The actions on the files of photos: the Trash (one photo, a list, the folder's rejects) with their undo
// steps, the file manager and the desktop picture.

#include "model/UndoStep.h"
#include "platform/Dispatch.h"
#include "platform/Trash.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quorl
{

class Browser;
class Shell;
class FolderLoader;
class PhotoImages;

class PhotoFileActions : public QObject
{
    Q_OBJECT
public:
    PhotoFileActions(
        Browser &browser, FolderLoader &loader, PhotoImages &images, Shell &shell, QObject *parent = nullptr);

    // The photo's files and, unless another photo of the folder shares its base name, its sidecar.
    QStringList filesIncludingSidecar(const QString &photo) const;
    // Asks, then moves every rejected photo of the folder to the Trash with one undo step.
    void trashRejects();
    // One photo (none: the action targets when two or more, else the current photo) to the Trash.
    void moveToTrash(const QString &photo = QString());
    void moveToTrash(const QStringList &photos);
    // Selects the photos and their companions in the file manager (none: the action targets).
    void showInFileManager(const QString &photo = QString());
    void showInFileManager(const QStringList &photos);
    // Makes the photo (none: the current photo) the desktop picture.
    void setAsDesktopPicture(const QString &photo = QString());
    // The undo step of items moved to the Trash: undo puts them back, redo trashes the very files it put
    // back again.
    void registerTrashUndo(const QList<Trash::Item> &items, const QString &name);

    // The serial queue the moves to the Trash run on; waited for at exit.
    static WorkQueue &queue();

private:
    // Moves the photos' files to the Trash off the UI thread; the window drops them at once and the undo
    // step (named stepName) holds what really went. report: the list form's toast.
    void trashInBackground(const QStringList &photos, const QString &stepName, bool report);
    // Moves each group of files on the file queue and settles the step expected at place with what went.
    // stopAtFailure: a group ends at its first photo file that stays.
    void moveInBackground(
        const QList<QStringList> &files, quint64 place, const QString &stepName, bool report, bool stopAtFailure);
    // Takes photos out of the open folder's model; the current index stays, clamped to the shorter list.
    void dropPhotos(const QStringList &gone);
    UndoStep trashStep(const QList<Trash::Item> &items, const QString &name);

    Browser &m_browser;
    FolderLoader &m_loader;
    PhotoImages &m_images;
    Shell &m_shell;
};

} // namespace quorl
