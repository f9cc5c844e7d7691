#pragma once

// The actions on the files of photos: the Trash (one photo, a list, the folder's rejects) with their undo
// steps, the file manager (for a folder too) and the desktop picture.

#include "browserstate/UndoStep.h"
#include "platform/Dispatch.h"
#include "platform/PhotoFiles.h"
#include "platform/Trash.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class Browser;
class Desktop;
class Shell;
class Lanes;
class Sound;
class UndoTicket;
class FolderLoader;
class PhotoImages;

class PhotoFileActions : public QObject
{
    Q_OBJECT
public:
    // desktop: shared with the worker that sets the desktop picture, which may outlast this object.
    PhotoFileActions(Browser &browser,
        const Lanes &lanes,
        FolderLoader &loader,
        PhotoImages &images,
        Shell &shell,
        std::shared_ptr<Desktop> desktop,
        Sound &sound,
        QObject *parent = nullptr);

    // The photo's files and, unless another photo of the folder shares its base name, its sidecar when it
    // exists now.
    QStringList filesIncludingSidecar(const QString &photo) const;
    // Asks, then moves every rejected photo of the folder to the Trash with one undo step.
    void trashRejects();
    // One photo (none: the action targets when two or more, else the current photo) to the Trash.
    void moveToTrash(const QString &photo = QString());
    void moveToTrash(const QStringList &photos);
    // Selects the photos and their companions in the file manager (none: the action targets).
    void showInFileManager(const QString &photo = QString());
    void showInFileManager(const QStringList &photos);
    // Selects the folder in the file manager.
    void showFolderInFileManager(const QString &folder);
    // Makes the photo (none: the current photo) the desktop picture.
    void setAsDesktopPicture(const QString &photo = QString());
    // The undo step of items moved to the Trash: undo puts them back, redo trashes the very files it put
    // back again. Both move the files on the departures' lane, after the work asked before them.
    void registerTrashUndo(const QList<Trash::Item> &items, const QString &name);

    // What an undo step of the Trash holds of each file it moved.
    struct TrashedItem;

private:
    // The one photo of a single move, and the photo auto-advance showed in its place.
    struct OnePhoto {
        QString photo;
        QString shownAfter;
    };

    // Moves the photos' files to the Trash off the UI thread; the window drops them at once and the undo
    // step (named stepName) holds what really went. report: the list form's toast. Like the one photo's move
    // (trashOne), it comes after an undo still waiting (UndoHistory::afterUndos): the photos leave from where
    // that undo put them.
    void trashInBackground(const QStringList &photos, const QString &stepName, bool report);
    void trashMany(const QStringList &photos, const QString &stepName, bool report);
    void trashOne(const QString &photo);
    // Moves the files of each photo (by folder and companions, the tables when asked) on the departures' lane
    // and settles the step expected at place with what went. one: a single photo's move, which ends at its
    // first photo file that stays.
    void moveInBackground(const QStringList &photos,
        const QStringList &folder,
        const QHash<QString, QStringList> &companions,
        const UndoTicket &place,
        const QString &stepName,
        std::optional<OnePhoto> one,
        bool report);
    // Takes photos out of the open folder's model; the current index stays, clamped to the shorter list.
    void dropPhotos(const QStringList &gone);
    // What an undo step of the Trash holds.
    struct Trashed;
    // left: the files of the photos whose move had not begun when an undo asked for meanwhile took the step back.
    UndoStep trashStep(const QList<TrashedItem> &trashed, const QList<QStringList> &left, const QString &name);

    Browser &m_browser;
    const Lanes &m_lanes;
    FolderLoader &m_loader;
    PhotoImages &m_images;
    Shell &m_shell;
    std::shared_ptr<Desktop> m_desktop;
    Sound &m_sound;
};

} // namespace quorl
