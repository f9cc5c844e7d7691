#pragma once

// Folder loading: turns a folder on disk into the browser's photo lists, groups, flags and ratings, and
// keeps ratings that arrive later (online-only sidecars, fetched photos) in step.

#include <QObject>
#include <QString>

namespace quorl
{

class Browser;
class PhotoImages;

class FolderLoader : public QObject
{
    Q_OBJECT
public:
    FolderLoader(Browser &browser, PhotoImages &images, QObject *parent = nullptr);

    // Replaces the whole folder state with the folder's contents; select names a file to make current
    // (the RAW of a group selects the group's shown file). An unreadable folder loads as an empty one.
    void load(const QString &folder, const QString &select = QString());
    // Re-reads the open folder keeping the current photo.
    void reload();
    // Reloads the open folder with photo current when it lies in that folder, else the current photo.
    void reloadSelecting(const QString &photo);
    // Reads the photo's sidecar when the folder's load could not (it was online-only then).
    void reloadRatingIfNeeded(const QString &photo);
    // A photo's file arrived from the cloud: every view reloads it and its rating is read.
    void didFinishDownloading(const QString &photo);

Q_SIGNALS:
    // A folder was loaded and published.
    void loaded();

private:
    void loadPendingSidecarsInBackground();
    void ratingsArrived();

    Browser &m_browser;
    PhotoImages &m_images;
};

} // namespace quorl
