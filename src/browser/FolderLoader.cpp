#include "browser/FolderLoader.h"

#include "chrome/Prefs.h"
#include "metadata/RatingStore.h"
#include "model/Browser.h"
#include "model/BrowserSettings.h"
#include "model/CloudState.h"
#include "platform/CloudFiles.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/FileTags.h"
#include "platform/FolderListing.h"
#include "platform/NameOrder.h"
#include "viewer/PhotoImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace quorl
{

namespace
{

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

Flag flagOfTags(const QStringList &tags)
{
    if (tags.contains(QStringLiteral("Reject")))
        return Flag::reject;
    if (tags.contains(QStringLiteral("Pick")))
        return Flag::pick;
    return Flag::none;
}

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

} // namespace

FolderLoader::FolderLoader(Browser &browser, PhotoImages &images, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_images(images)
{
}

FolderLoader::Loaded FolderLoader::scan(
    const QString &folder, const QString &select, bool pairRawJpeg, Browser::SortFacts facts)
{
    // The listing, in a fixed order of names so that groups come out the same on every run and copy.
    std::vector<FolderListing::Entry> entries = FolderListing::list(folder, true);

    // Classify the files. What the steps below need of an entry is taken from it, and the listing goes
    // before the tables grow: a folder of a hundred thousand files holds tens of megabytes in it.
    struct PhotoFile {
        QString path;
        QString key;
        bool raw, rendered;
        Flag flag;
    };

    std::vector<PhotoFile> files;
    files.reserve(entries.size());
    QHash<QString, QString> sidecars; // lower-cased base name -> sidecar
    QStringList subfolders;
    QHash<QString, QDateTime> modificationDates;
    modificationDates.reserve(qsizetype(entries.size()));
    for (FolderListing::Entry &entry : entries) {
        switch (entry.kind) {
        case FolderListing::Kind::directory:
            subfolders.append(childPath(folder, entry.name));
            break;
        case FolderListing::Kind::sidecar:
            sidecars.insert(entry.key, childPath(folder, entry.name));
            break;
        case FolderListing::Kind::photo: {
            files.push_back({childPath(folder, entry.name),
                std::move(entry.key),
                entry.raw,
                entry.rendered,
                flagOfTags(entry.tags)});
            if (entry.modified.isValid())
                modificationDates.insert(files.back().path, entry.modified);
            break;
        }
        case FolderListing::Kind::other:
            break;
        }
    }
    entries = {};

    // RAW+JPEG groups: files of one key form a group when there is a RAW and a rendered file among them.
    // Each photo is its shown file and the other files of its group, as indices into files.
    struct Photo {
        int shown;
        QList<int> others;
    };

    std::vector<Photo> photos;
    photos.reserve(files.size());
    if (pairRawJpeg) {
        QHash<QString, int> groupOf; // key -> index into groups
        groupOf.reserve(qsizetype(files.size()));
        std::vector<QList<int>> groups;
        for (int i = 0; i < int(files.size()); ++i) {
            const QString &key = files[size_t(i)].key;
            auto it = groupOf.find(key);
            if (it == groupOf.end()) {
                it = groupOf.insert(key, int(groups.size()));
                groups.emplace_back();
            }
            groups[size_t(*it)].append(i);
        }
        for (const QList<int> &members : groups) {
            int shown = -1;
            bool hasRaw = false;
            for (int i : members) {
                const PhotoFile &e = files[size_t(i)];
                if (shown < 0 && e.rendered)
                    shown = i;
                hasRaw = hasRaw || e.raw;
            }
            if (hasRaw && shown >= 0) {
                Photo photo{shown, {}};
                for (int i : members) {
                    if (i != shown)
                        photo.others.append(i);
                }
                photos.push_back(std::move(photo));
            } else {
                for (int i : members)
                    photos.push_back({i, {}});
            }
        }
    } else {
        for (int i = 0; i < int(files.size()); ++i)
            photos.push_back({i, {}});
    }
    QStringList photoList;
    photoList.reserve(qsizetype(photos.size()));
    QHash<QString, QStringList> companions;
    for (const Photo &photo : photos) {
        photoList.append(files[size_t(photo.shown)].path);
        if (!photo.others.isEmpty()) {
            QStringList others;
            for (int i : photo.others)
                others.append(files[size_t(i)].path);
            companions.insert(files[size_t(photo.shown)].path, others);
        }
    }

    // Online-only photos, only inside a cloud-storage location.
    const bool inCloud = CloudFiles::provider(folder).has_value();
    QSet<QString> cloudOnly;
    if (inCloud) {
        for (const Photo &photo : photos) {
            bool online = CloudFiles::isCloudOnly(files[size_t(photo.shown)].path);
            for (int i : photo.others) {
                if (online)
                    break;
                online = CloudFiles::isCloudOnly(files[size_t(i)].path);
            }
            if (online)
                cloudOnly.insert(files[size_t(photo.shown)].path);
        }
    }

    // Flags: "Reject" on any file of the group wins, then "Pick".
    QHash<QString, Flag> flags;
    for (const Photo &photo : photos) {
        Flag flag = files[size_t(photo.shown)].flag;
        for (int i : photo.others) {
            const Flag f = files[size_t(i)].flag;
            if (f == Flag::reject || (f == Flag::pick && flag == Flag::none))
                flag = f;
        }
        if (flag != Flag::none)
            flags.insert(files[size_t(photo.shown)].path, flag);
    }

    // Ratings from sidecars matched by base name, ignoring case. An online-only sidecar is never opened
    // here: reading it would wait for the network. It is read in the background.
    QHash<QString, int> ratings;
    QHash<QString, QString> pending;
    if (!sidecars.isEmpty()) {
        for (const Photo &photo : photos) {
            const PhotoFile &file = files[size_t(photo.shown)];
            const auto sidecar = sidecars.constFind(file.key);
            if (sidecar == sidecars.cend())
                continue;
            if (inCloud && CloudFiles::isCloudOnly(*sidecar)) {
                pending.insert(file.path, *sidecar);
                continue;
            }
            if (const int rating = loadedRating(*sidecar); rating > 0)
                ratings.insert(file.path, rating);
        }
    }

    std::stable_sort(subfolders.begin(), subfolders.end(), [](const QString &a, const QString &b) {
        return NameOrder::less(QFileInfo(a).fileName(), QFileInfo(b).fileName());
    });

    // The order the browser shows them in, sorted here with the folder's own ratings and dates.
    facts.ratings = ratings;
    facts.modificationDates = modificationDates;
    QStringList sorted = Browser::sortedPhotos(photoList, facts);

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
    publish(scan(folder, select, Prefs::pairRawJpeg(m_browser.defaults()), m_browser.sortFacts()));
}

void FolderLoader::open(const QString &folder, const QString &select, std::function<void()> then)
{
    start({.folder = folder, .select = select, .then = std::move(then)});
}

void FolderLoader::start(Request request)
{
    const quint64 generation = ++m_generation;
    m_pending = generation;
    m_request = std::move(request);
    const bool pair = Prefs::pairRawJpeg(m_browser.defaults());
    Browser::SortFacts facts = m_browser.sortFacts();
    facts.ratings.clear(); // the folder's own replace them
    facts.modificationDates.clear();
    const QPointer<FolderLoader> self(this);
    Dispatch::userInitiated().async(
        [self, generation, folder = m_request.folder, select = m_request.select, pair, facts] {
            auto state = std::make_shared<Loaded>(scan(folder, select, pair, facts));
            Dispatch::toMain([self, generation, state] {
                // Only the latest load publishes: one asked for later, or a synchronous one since, wins.
                if (self && self->m_generation == generation)
                    self->finish(std::move(*state));
            });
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
}

void FolderLoader::publish(Loaded state)
{
    // Whatever the previous folder asked the decoder for is no longer wanted.
    m_images.cancelPrefetch();

    // Publish.
    const QString &folder = state.folder;
    m_browser.setFolder(folder);
    m_browser.setSubfolders(state.subfolders);
    m_browser.setCompanions(state.companions);
    m_browser.setFlags(state.flags);
    m_browser.setRatings(state.ratings);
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
    Q_EMIT loaded();
}

void FolderLoader::loadPendingSidecarsInBackground()
{
    if (m_browser.pendingSidecars().isEmpty())
        return;
    const QHash<QString, QString> pairs = m_browser.pendingSidecars();
    const QString folder = m_browser.folder();
    const QPointer<FolderLoader> self(this);
    Dispatch::utility().async([self, pairs, folder] {
        QHash<QString, int> results;
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
            CloudFiles::download(it.value()); // blocks until fetched or failed; the read below tells
            if (const int rating = loadedRating(it.value()); rating > 0)
                results.insert(it.key(), rating);
        }
        Dispatch::toMain([self, results, folder] {
            if (!self || self->m_browser.folder() != folder)
                return;
            self->m_browser.setPendingSidecars({});
            QHash<QString, int> ratings = self->m_browser.ratings();
            bool added = false;
            for (auto it = results.cbegin(); it != results.cend(); ++it) {
                // A rating the user gave meanwhile stays.
                if (!ratings.contains(it.key())) {
                    ratings.insert(it.key(), it.value());
                    added = true;
                }
            }
            if (added) {
                self->m_browser.setRatings(ratings);
                self->ratingsArrived();
            }
        });
    });
}

void FolderLoader::reloadRatingIfNeeded(const QString &photo)
{
    if (m_browser.ratings().contains(photo))
        return;
    const std::optional<int> rating = RatingStore::read(RatingStore::sidecarPath(photo));
    if (!rating || *rating <= 0)
        return;
    QHash<QString, int> ratings = m_browser.ratings();
    ratings.insert(photo, *rating);
    m_browser.setRatings(ratings);
    ratingsArrived();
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
