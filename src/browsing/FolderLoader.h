#pragma once

// Folder loading: turns a folder on disk into the browser's photo lists, groups, flags and ratings, and
// keeps ratings that arrive later (online-only sidecars, fetched photos) in step.

#include "browserstate/Browser.h"
#include "platform/DiskLook.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorl
{

class CloudClient;
class Lanes;

class PhotoImages;

class FolderLoader : public QObject
{
    Q_OBJECT
public:
    // cloud fetches the online-only sidecars of a folder in cloud storage.
    FolderLoader(Browser &browser,
        const Lanes &lanes,
        std::shared_ptr<const CloudClient> cloud,
        PhotoImages &images,
        QObject *parent = nullptr);

    // Replaces the whole folder state with the folder's contents; select names a file to make current
    // (the RAW of a group selects the group's shown file). An unreadable folder loads as an empty one.
    void load(const QString &folder, const QString &select = QString());
    // The same, with the folder listed and its tables built on a worker, so that the window goes on
    // while a folder of a hundred thousand files is read; the tables are then published here in one
    // step, and then runs after that. A later load of either kind supersedes one still under way: its
    // tables and its then are dropped. The folder is first looked at off the UI thread, with the disk looks'
    // time limit (DiskLook): one whose disk does not answer is not read (a worker would wait on it for as long
    // as it sleeps), the window keeps what it shows and says why, and notThere runs. A folder that is not
    // there loads as an empty one, or, with notThere given, notThere runs instead.
    void open(const QString &folder,
        const QString &select = QString(),
        std::function<void()> then = {},
        std::function<void(PathLook)> notThere = {});
    // The same for what a user opened, a folder or a file: a folder opens and thenFolder runs; a file, or a name
    // that is no longer there, opens its folder with it current, and thenFile runs.
    void openItem(const QString &path, std::function<void()> thenFolder, std::function<void()> thenFile);

    // A folder is being looked at or read on a worker (an open() or a reload).
    bool isLoading() const { return m_pending != 0; }

    // Raised by every load asked for: a caller that looked elsewhere first knows whether one came meanwhile.
    quint64 asked() const { return m_generation; }

    // The toast's words for a folder whose disk did not answer a look in time.
    static QString notAnsweringText(const QString &path);

    // Re-reads the open folder keeping the current photo, the way open() reads one: the window goes on
    // showing the folder as it was until the new tables are published. A reload asked while a folder is
    // read asks for that folder again, with the photo it was to show, since the listing under way may
    // have been taken before the change that asks for the reload.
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

    // What an open() under way was asked for, and, for a reload of the open folder, the state the window
    // showed then: what the user changes meanwhile is not undone by the tables read before.
    struct Request {
        QString folder = {};
        QString select = {};
        std::function<void()> then = {};
        // folder may name a file (or nothing): then its folder opens with it current, and thenFile runs.
        bool item = false;
        std::function<void()> thenFile = {};
        std::function<void(PathLook)> notThere = {};
        bool reload = false;
        QString shown = {}; // the current photo then
        QStringList photos = {};
        QHash<QString, Flag> flags = {};
        QHash<QString, int> ratings = {};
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
    void start(Request request);
    void looked(PathLook found);
    void read();
    void reloadKeeping(const QString &select);
    void finish(Loaded state);
    void publish(Loaded state);
    void loadPendingSidecarsInBackground();
    void ratingsArrived();

    Browser &m_browser;
    const Lanes &m_lanes;
    // Shared with the sidecar reads on the lanes, which may outlast this loader.
    std::shared_ptr<const CloudClient> m_cloud;
    PhotoImages &m_images;
    quint64 m_generation = 0; // of the latest load asked for
    quint64 m_pending = 0; // the generation of the open() under way, 0 for none
    Request m_request; // of the open() under way
};

} // namespace quorl
