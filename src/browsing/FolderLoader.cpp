#include "browsing/FolderLoader.h"

#include "browserstate/Browser.h"
#include "browserstate/BrowserSettings.h"
#include "browserstate/CloudState.h"
#include "browserstate/Toasts.h"
#include "browsing/FlagTags.h"
#include "chrome/Prefs.h"
#include "metadata/RatingStore.h"
#include "platform/CloudFiles.h"
#include "platform/Defaults.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "platform/FolderListing.h"
#include "platform/Lanes.h"
#include "platform/NameOrder.h"
#include "platform/PhotoFiles.h"
#include "viewer/PhotoImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <tuple>

namespace quorl
{

namespace
{

QString standardized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The rating a sidecar gives a photo at load: 1…5, or 0 for none (unreadable, no rating, 0 or below).
int loadedRating(const QString &sidecar)
{
    return RatingStore::read(sidecar).value_or(0);
}

// Puts into what a reload read the values the user changed in the window while it read: the files it
// read may not hold them yet (a rating's sidecar is written later), and the window must not take them back.
template <typename Value>
void keepChanges(QHash<QString, Value> &read,
    const QHash<QString, Value> &before,
    const QHash<QString, Value> &now,
    const QStringList &photos)
{
    if (before == now)
        return;
    const QSet<QString> listed(photos.cbegin(), photos.cend());
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if ((was == before.cend() || *was != it.value()) && listed.contains(it.key()))
            read.insert(it.key(), it.value());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!now.contains(it.key()))
            read.remove(it.key());
    }
}

// Lets go of a folder's old tables on a worker. Freeing a hundred thousand entries (a path's reference and a
// date each) was most of the turn that shows a folder read again, an undo of a move to the Trash among them.
template <typename... Tables> void letGoOffThread(const Lanes &lanes, Tables &&...tables)
{
    auto held = std::make_shared<std::tuple<std::decay_t<Tables>...>>(std::forward<Tables>(tables)...);
    lanes.run(Lane::background, [held]() mutable {
        held.reset();
    });
}

// The bytes of the photos whose names are no text, kept for the views and loaders that open them: the path the
// browser holds has U+FFFD where those bytes were, and leads to no file.
void keepUndecodedNames(const FolderListing::Listing &listing, const QString &prefix)
{
    const QByteArray folder = QFile::encodeName(prefix);
    QHash<QString, QByteArray> names;
    for (const FolderListing::Entry &entry : listing.entries) {
        if (entry.ascii || entry.kind != FolderListing::Kind::photo)
            continue;
        const QByteArrayView name = listing.name(entry);
        if (QUtf8StringView(name.data(), name.size()).isValidUtf8())
            continue;
        const QString path = listing.path(prefix, entry);
        const auto same = names.constFind(path);
        // Two names that decode alike: the path stands for neither.
        names.insert(path, same == names.cend() ? folder + name.toByteArray() : QByteArray());
    }
    if (!names.isEmpty())
        FileOps::keepNativeNames(names);
}

} // namespace

FolderLoader::FolderLoader(Browser &browser,
    const Lanes &lanes,
    std::shared_ptr<const CloudClient> cloud,
    PhotoImages &images,
    QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_cloud(std::move(cloud))
    , m_images(images)
{
}

FolderLoader::Shown FolderLoader::shownNow(const QString &folder) const
{
    if (m_browser.folder() != folder)
        return {};
    return {m_browser.allPhotos(), m_browser.companions()};
}

FolderLoader::Loaded FolderLoader::scan(
    const QString &folder, const QString &select, bool pairRawJpeg, Browser::SortFacts facts, const Shown &now)
{
    // The listing, in a fixed order of names so that groups come out the same on every run and copy.
    FolderListing::Listing listing = FolderListing::list(folder, true);
    const std::vector<FolderListing::Entry> &entries = listing.entries;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');

    // Files by key (the lower-cased name without its extension): each key's photo files in listing order,
    // chained through next, and its sidecar (the later name in byte order when there are two).
    struct Key {
        int first = -1, last = -1;
        int sidecar = -1;
    };

    std::vector<Key> keys;
    QHash<QByteArrayView, int> keyIndex; // views into the listing, which outlives it
    keyIndex.reserve(qsizetype(entries.size()));
    std::vector<int> next(entries.size(), -1);
    std::vector<int> keyOrder; // keys in the order of their first photo file
    std::vector<int> files; // photo files in listing order
    QStringList subfolders;
    for (int i = 0; i < int(entries.size()); ++i) {
        const FolderListing::Entry &entry = entries[size_t(i)];
        if (entry.kind == FolderListing::Kind::directory) {
            subfolders.append(listing.path(prefix, entry));
            continue;
        }
        if (entry.kind != FolderListing::Kind::sidecar && entry.kind != FolderListing::Kind::photo)
            continue;
        auto it = keyIndex.find(listing.key(entry));
        if (it == keyIndex.end()) {
            it = keyIndex.insert(listing.key(entry), int(keys.size()));
            keys.emplace_back();
        }
        Key &key = keys[size_t(*it)];
        if (entry.kind == FolderListing::Kind::sidecar) {
            key.sidecar = i;
            continue;
        }
        files.push_back(i);
        if (key.first < 0) {
            key.first = i;
            keyOrder.push_back(*it);
        } else {
            next[size_t(key.last)] = i;
        }
        key.last = i;
    }

    // Photos: RAW+JPEG groups are the files of one key when there is a RAW and a rendered file among them,
    // shown as the first rendered file; every other file is a photo of its own. Photos come in the order
    // of their keys' first files when pairing, else in the listing's order.
    struct Photo {
        int shown;
        int key;
        bool grouped;
    };

    std::vector<Photo> photos;
    photos.reserve(files.size());
    auto keyOf = [&](int file) {
        return keyIndex.value(listing.key(entries[size_t(file)]));
    };
    if (pairRawJpeg) {
        for (int k : keyOrder) {
            int shown = -1;
            bool hasRaw = false;
            for (int i = keys[size_t(k)].first; i >= 0; i = next[size_t(i)]) {
                if (shown < 0 && entries[size_t(i)].rendered)
                    shown = i;
                hasRaw = hasRaw || entries[size_t(i)].raw;
            }
            if (hasRaw && shown >= 0) {
                photos.push_back({shown, k, true});
            } else {
                for (int i = keys[size_t(k)].first; i >= 0; i = next[size_t(i)])
                    photos.push_back({i, k, false});
            }
        }
    } else {
        for (int i : files)
            photos.push_back({i, keyOf(i), false});
    }
    files = {};
    keyOrder = {};
    keyIndex = {};

    // Each path is made once and shared by every table that names it, or is the string the browser holds
    // for it already.
    QHash<QStringView, const QString *> known; // by file name
    auto learn = [&known, &prefix](const QString &path) {
        if (path.size() > prefix.size() && path.startsWith(prefix))
            known.insert(QStringView(path).sliced(prefix.size()), &path);
    };
    known.reserve(now.photos.size() + now.companions.size());
    for (const QString &photo : now.photos)
        learn(photo);
    for (auto it = now.companions.cbegin(); it != now.companions.cend(); ++it) {
        for (const QString &other : it.value())
            learn(other);
    }
    auto pathOf = [&](const FolderListing::Entry &entry) {
        if (!known.isEmpty() && entry.ascii) {
            const QByteArrayView name = listing.name(entry);
            QChar text[256]; // a name is at most 255 bytes
            std::transform(name.cbegin(), name.cend(), text, [](char c) {
                return QLatin1Char(c);
            });
            if (const QString *path = known.value(QStringView(text, name.size())))
                return *path;
        } else if (!known.isEmpty()) {
            QString path = listing.path(prefix, entry);
            const QString *same = known.value(QStringView(path).sliced(prefix.size()));
            return same ? *same : path;
        }
        return listing.path(prefix, entry);
    };

    // The tables. Online-only photos are looked for only inside a cloud-storage location.
    const bool inCloud = CloudFiles::provider(folder).has_value();
    QStringList photoList;
    photoList.reserve(qsizetype(photos.size()));
    QHash<QString, QStringList> companions;
    // The flags and ratings have room for every photo here, on the worker: a change of the whole folder then
    // never grows them in a turn of the window.
    QHash<QString, Flag> flags;
    flags.reserve(qsizetype(photos.size()));
    QHash<QString, QDateTime> modificationDates;
    modificationDates.reserve(qsizetype(photos.size()));
    QSet<QString> cloudOnly;
    QHash<QString, int> ratings;
    ratings.reserve(qsizetype(photos.size()));
    QHash<QString, QString> pending;
    for (const Photo &photo : photos) {
        const FolderListing::Entry &shown = entries[size_t(photo.shown)];
        QString path = pathOf(shown);
        Flag flag = FlagTags::ofTags(listing.tags(shown));
        bool online = inCloud && CloudFiles::isCloudOnly(path);
        if (photo.grouped) {
            QStringList others;
            for (int i = keys[size_t(photo.key)].first; i >= 0; i = next[size_t(i)]) {
                if (i == photo.shown)
                    continue;
                const FolderListing::Entry &other = entries[size_t(i)];
                others.append(pathOf(other));
                flag = FlagTags::combined(flag, FlagTags::ofTags(listing.tags(other)));
                online = online || (inCloud && CloudFiles::isCloudOnly(others.last()));
            }
            companions.insert(path, others);
        }
        if (flag != Flag::none)
            flags.insert(path, flag);
        if (shown.modified != FolderListing::kUnknownTime)
            modificationDates.insert(path, QDateTime::fromMSecsSinceEpoch(shown.modified, Qt::UTC));
        if (online)
            cloudOnly.insert(path);

        // The rating from the sidecar matched by base name, ignoring case. An online-only sidecar is never
        // opened here: reading it would wait for the network. It is read in the background.
        if (const int s = keys[size_t(photo.key)].sidecar; s >= 0) {
            const FolderListing::Entry &sidecar = entries[size_t(s)];
            int rating = 0;
            if (inCloud || !sidecar.regular) {
                const QString sidecarPath = listing.path(prefix, sidecar);
                if (inCloud && CloudFiles::isCloudOnly(sidecarPath))
                    pending.insert(path, sidecarPath);
                else
                    rating = loadedRating(sidecarPath);
            } else {
                rating = RatingStore::readAt(listing.folder(), listing.name(sidecar).data()).value_or(0);
            }
            if (rating > 0)
                ratings.insert(path, rating);
        }
        photoList.append(std::move(path));
    }
    keepUndecodedNames(listing, prefix);
    photos = {};
    known = {};
    listing.clear();

    std::stable_sort(subfolders.begin(), subfolders.end(), [](const QString &a, const QString &b) {
        return NameOrder::less(QFileInfo(a).fileName(), QFileInfo(b).fileName());
    });

    // The order the browser shows them in, sorted here with the folder's own ratings and dates.
    facts.ratings = ratings;
    facts.modificationDates = modificationDates;
    QStringList sorted = Browser::sortedPhotos(photoList, facts);
    photoList = QStringList();

    // The photo to keep: the first in that order whose shown file or companion is the selected file.
    QString keep;
    if (!select.isEmpty()) {
        const QString wanted = standardized(select);
        for (const QString &photo : std::as_const(sorted)) {
            bool found = standardized(photo) == wanted;
            for (const QString &other : companions.value(photo)) {
                if (found)
                    break;
                found = standardized(other) == wanted;
            }
            if (found) {
                keep = photo;
                break;
            }
        }
    }
    return {folder,
        std::move(subfolders),
        std::move(companions),
        std::move(flags),
        std::move(ratings),
        std::move(modificationDates),
        std::move(cloudOnly),
        std::move(pending),
        std::move(sorted),
        facts.order,
        facts.reversed,
        std::move(keep)};
}

void FolderLoader::load(const QString &folder, const QString &select)
{
    ++m_generation; // a load still under way on a worker is superseded
    m_pending = 0;
    m_request = {};
    publish(scan(folder, select, Prefs::pairRawJpeg(m_browser.defaults()), m_browser.sortFacts(), shownNow(folder)));
}

void FolderLoader::open(
    const QString &folder, const QString &select, std::function<void()> then, std::function<void(PathLook)> notThere)
{
    start({.folder = folder, .select = select, .then = std::move(then), .notThere = std::move(notThere)});
}

void FolderLoader::openItem(const QString &path, std::function<void()> thenFolder, std::function<void()> thenFile)
{
    start({.folder = path, .then = std::move(thenFolder), .item = true, .thenFile = std::move(thenFile)});
}

QString FolderLoader::notAnsweringText(const QString &path)
{
    return QStringLiteral("\u201c%1\u201d didn\u2019t answer in time \u2014 it isn\u2019t available")
        .arg(FileOps::lastComponent(path));
}

void FolderLoader::start(Request request)
{
    const quint64 generation = ++m_generation;
    m_pending = generation;
    m_request = std::move(request);
    m_lanes.looks().at(this, m_request.folder, [generation](FolderLoader &self, PathLook found) {
        if (self.m_generation == generation)
            self.looked(found);
    });
}

void FolderLoader::looked(PathLook found)
{
    if (m_request.item && found != PathLook::folder && found != PathLook::noAnswer) {
        // A file, or a name no longer there: its folder, with it current.
        m_request.select = m_request.folder;
        m_request.folder = withoutLastComponent(m_request.folder);
        m_request.then = std::move(m_request.thenFile);
        m_request.item = false;
        start(std::move(m_request));
        return;
    }
    if (found == PathLook::noAnswer || (found != PathLook::folder && m_request.notThere)) {
        Request request = std::move(m_request);
        m_request = {};
        m_pending = 0;
        if (found == PathLook::noAnswer)
            m_browser.toasts().show(notAnsweringText(request.folder), Toasts::kReportSeconds);
        if (request.notThere)
            request.notThere(found);
        return;
    }
    read();
}

void FolderLoader::read()
{
    const quint64 generation = m_generation;
    const bool pair = Prefs::pairRawJpeg(m_browser.defaults());
    Browser::SortFacts facts = m_browser.sortFacts();
    facts.ratings.clear(); // the folder's own replace them
    facts.modificationDates.clear();
    // A folder read starts once the moves out of folders asked before it are done, so that a photo on its way
    // out is never listed again and left in the window without its file.
    m_lanes.run(
        Lane::folderReads,
        this,
        [folder = m_request.folder, select = m_request.select, pair, facts, now = shownNow(m_request.folder)] {
            return std::make_shared<Loaded>(scan(folder, select, pair, facts, now));
        },
        [generation](FolderLoader &self, const std::shared_ptr<Loaded> &state) {
            // Only the latest load publishes: one asked for later, or a synchronous one since, wins.
            if (self.m_generation == generation)
                self.finish(std::move(*state));
        });
}

void FolderLoader::finish(Loaded state)
{
    Request request = std::move(m_request);
    m_request = {};
    m_pending = 0;
    if (request.reload) {
        // Photos came or went in the window since the folder was listed (a trash, a drop): the listing
        // may predate that, so the folder is read once more.
        if (m_browser.allPhotos() != request.photos) {
            request.photos = m_browser.allPhotos();
            start(std::move(request));
            return;
        }
        keepChanges(state.flags, request.flags, m_browser.flags(), state.photos);
        keepChanges(state.ratings, request.ratings, m_browser.ratings(), state.photos);
        // The user went on to another photo while the folder was read: that one stays current.
        const QString current = m_browser.current();
        if (current != request.shown && !current.isEmpty() && state.photos.contains(current))
            state.keep = current;
    }
    publish(std::move(state));
    if (request.then)
        request.then();
    // What the window showed when the reload was asked: by now often the last hold on the old tables.
    letGoOffThread(m_lanes, std::move(request.photos), std::move(request.flags), std::move(request.ratings));
}

void FolderLoader::publish(Loaded state)
{
    // Whatever the previous folder asked the decoder for is no longer wanted.
    m_images.cancelPrefetch();
    // The tables this load replaces, held until they are let go off the UI thread below.
    auto replaced = std::make_tuple(m_browser.allPhotos(),
        m_browser.photos(),
        m_browser.companions(),
        m_browser.modificationDates(),
        m_browser.pendingSidecars());

    // Publish.
    const QString &folder = state.folder;
    m_browser.setFolder(folder);
    m_browser.setSubfolders(state.subfolders);
    m_browser.setCompanions(state.companions);
    m_browser.tables().replace(state.flags);
    m_browser.tables().replace(state.ratings);
    m_browser.setModificationDates(state.modificationDates);
    m_browser.cloud().setCloudOnly(state.cloudOnly);
    m_browser.cloud().setCloudDownloading({});
    m_browser.setPendingSidecars(state.pending);

    // Lists and selection. The sort settings may have changed while a worker listed the folder.
    const bool sameOrder = state.sortedBy == m_browser.sortOrder() && state.sortedReversed == m_browser.sortReversed();
    m_browser.setAllPhotos(sameOrder ? state.photos : m_browser.sortedPhotos(state.photos));
    m_browser.setPicked({});
    m_browser.setSelection(0);
    const QString &keep = state.keep; // a file belongs to one photo: the order does not change which

    // Every load shows all photos again.
    if (m_browser.filter() != FlagFilter::all)
        m_browser.setFilter(FlagFilter::all);
    if (m_browser.minRating() != 0)
        m_browser.setMinRating(0);
    m_browser.applyFilter(keep);

    // The new folder's view: anchor at the current photo, the grid when nothing is shown, capture dates
    // when sorted by them, the cloud watch, the sidecars left to read, and the folder remembered.
    m_browser.setSelectionAnchor(m_browser.selection());
    if (m_browser.photos().isEmpty())
        m_browser.setMode(ViewMode::grid);
    // A folder opened without a photo to show starts at the first photo of the order the dates give.
    if (m_browser.sortOrder() == PhotoSort::dateTaken)
        m_browser.loadCaptureDates(keep.isEmpty() ? m_browser.current() : QString());
    loadPendingSidecarsInBackground();
    BrowserSettings::kLastFolder.write(m_browser.defaults(), folder);
    letGoOffThread(m_lanes, std::move(replaced));
    Q_EMIT loaded();
}

void FolderLoader::loadPendingSidecarsInBackground()
{
    if (m_browser.pendingSidecars().isEmpty())
        return;
    const QHash<QString, QString> pairs = m_browser.pendingSidecars();
    const QString folder = m_browser.folder();
    m_lanes.run(
        Lane::background,
        this,
        [pairs, cloud = m_cloud] {
            QHash<QString, int> results;
            for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
                cloud->download(it.value()); // blocks until fetched or failed; the read below tells
                if (const int rating = loadedRating(it.value()); rating > 0)
                    results.insert(it.key(), rating);
            }
            return results;
        },
        [folder](FolderLoader &self, const QHash<QString, int> &results) {
            if (self.m_browser.folder() != folder)
                return;
            self.m_browser.setPendingSidecars({});
            bool added = false;
            self.m_browser.tables().edit([&results, &added](QHash<QString, int> &ratings) {
                for (auto it = results.cbegin(); it != results.cend(); ++it) {
                    // A rating the user gave meanwhile stays.
                    if (!ratings.contains(it.key())) {
                        ratings.insert(it.key(), it.value());
                        added = true;
                    }
                }
                return added;
            });
            if (added)
                self.ratingsArrived();
        });
}

void FolderLoader::reloadRatingIfNeeded(const QString &photo)
{
    if (m_browser.ratings().contains(photo))
        return;
    // The sidecar lies beside a photo just downloaded from a cloud folder, and may be slow to read: off the UI
    // thread, like the folder's other late sidecars.
    m_lanes.run(
        Lane::background,
        this,
        [photo] {
            return RatingStore::read(RatingStore::sidecarPath(photo));
        },
        [photo, folder = m_browser.folder()](FolderLoader &self, const std::optional<int> &rating) {
            if (self.m_browser.folder() != folder || !rating || *rating <= 0)
                return;
            bool added = false;
            self.m_browser.tables().edit([&photo, &rating, &added](QHash<QString, int> &ratings) {
                // A rating the user gave meanwhile stays.
                if (ratings.contains(photo))
                    return false;
                ratings.insert(photo, *rating);
                added = true;
                return true;
            });
            if (added)
                self.ratingsArrived();
        });
}

void FolderLoader::ratingsArrived()
{
    // The shown list is derived from the ratings: a rating read late must not leave a photo under a
    // filter or in a rating order it no longer belongs to.
    if (m_browser.sortOrder() == PhotoSort::rating)
        m_browser.resort();
    else if (m_browser.filter() != FlagFilter::all || m_browser.minRating() > 0)
        m_browser.applyFilter(m_browser.current());
}

void FolderLoader::didFinishDownloading(const QString &photo)
{
    m_images.forget(photo);
    m_browser.bumpRevision(photo);
    reloadRatingIfNeeded(photo);
}

void FolderLoader::reload()
{
    reloadKeeping(isLoading() ? m_request.select : m_browser.current());
}

void FolderLoader::reloadSelecting(const QString &photo)
{
    const QString &folder = isLoading() ? m_request.folder : m_browser.folder();
    const bool inFolder =
        !photo.isEmpty() && !folder.isEmpty() && standardized(QFileInfo(photo).absolutePath()) == standardized(folder);
    reloadKeeping(inFolder ? photo : isLoading() ? m_request.select : m_browser.current());
}

void FolderLoader::reloadKeeping(const QString &select)
{
    if (isLoading()) {
        // The folder under way is read again: its listing may have been taken before the change.
        Request again = m_request;
        again.select = select;
        start(std::move(again));
        return;
    }
    if (m_browser.folder().isEmpty())
        return;
    start({.folder = m_browser.folder(),
        .select = select,
        .reload = true,
        .shown = m_browser.current(),
        .photos = m_browser.allPhotos(),
        .flags = m_browser.flags(),
        .ratings = m_browser.ratings()});
}

} // namespace quorl
