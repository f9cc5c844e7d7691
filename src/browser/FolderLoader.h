#pragma once

// Folder loading: turns a folder on disk into the browser's photo lists, groups, flags and ratings, and
// keeps ratings that arrive later (online-only sidecars, fetched photos) in step.

#include "model/Browser.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace quorl
{

class PhotoImages;

class FolderLoader : public QObject
{
    Q_OBJECT
public:
    FolderLoader(Browser &browser, PhotoImages &images, QObject *parent = nullptr);

    // Replaces the whole folder state with the folder's contents; select names a file to make current
    // (the RAW of a group selects the group's shown file). An unreadable folder loads as an empty one.
    void load(const QString &folder, const QString &select = QString());
    // The same, with the folder listed and its tables built on a worker, so that the window goes on
    // while a folder of a hundred thousand files is read; the tables are then published here in one
    // step, and then runs after that. A later load of either kind supersedes one still under way: its
    // tables and its then are dropped.
    void open(const QString &folder, const QString &select = QString(), std::function<void()> then = {});

    // An open() is under way.
    bool isLoading() const { return m_pending != 0; }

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
    // A folder's tables as a worker builds them.
    struct Loaded {
        QString folder;
        QStringList subfolders;
        QHash<QString, QStringList> companions;
        QHash<QString, Flag> flags;
        QHash<QString, int> ratings;
        QHash<QString, QDateTime> modificationDates;
        QSet<QString> cloudOnly;
        QHash<QString, QString> pending;
        QStringList photos; // in the order below
        PhotoSort sortedBy;
        bool sortedReversed;
        QString keep;
    };

    // The photos and companions the browser shows now, when it shows the folder: a reload that finds the
    // same files builds its tables with their strings, so that each path is held once, not once per load.
    struct Shown {
        QStringList photos;
        QHash<QString, QStringList> companions;
    };

    Shown shownNow(const QString &folder) const;
    // Lists the folder and builds its tables; reads the files, touches no state. Any thread.
    static Loaded scan(
        const QString &folder, const QString &select, bool pairRawJpeg, Browser::SortFacts facts, const Shown &now);
    void publish(Loaded state);
    void loadPendingSidecarsInBackground();
    void ratingsArrived();

    Browser &m_browser;
    PhotoImages &m_images;
    quint64 m_generation = 0; // of the latest load asked for
    quint64 m_pending = 0; // the generation of the open() under way, 0 for none
};

} // namespace quorl
