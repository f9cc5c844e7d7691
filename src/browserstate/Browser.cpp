#include "browserstate/Browser.h"

#include "browserstate/BrowserSettings.h"
#include "browserstate/CloudState.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/GridGeometry.h"
#include "browserstate/Panels.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browserstate/ZoomState.h"
#include "platform/Assign.h"
#include "platform/Defaults.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "platform/NameOrder.h"
#include "platform/PhotoFiles.h"
#include "platform/SharedNames.h"
#include "shell/AppWindows.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorl
{

namespace
{

// A photo without any known date sorts as the distant past.
qint64 msecs(const QDateTime &date)
{
    static const qint64 distantPast = Browser::distantPast().toMSecsSinceEpoch();
    return date.isValid() ? date.toMSecsSinceEpoch() : distantPast;
}

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QStringView fileNameView(const QString &path)
{
    return QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

Browser::Browser(Defaults &defaults,
    Sound &sound,
    const AppWindows &windows,
    CaptureDateReader captureDates,
    const Lanes *lanes,
    QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_windows(windows)
    , m_captureDateReader(std::move(captureDates))
    , m_toasts(new Toasts(this))
    , m_zoom(new ZoomState(*this, windows))
    , m_compare(new CompareState(*this))
    , m_cloud(new CloudState(*this))
    , m_folderTiles(new FolderTiles(*this))
    , m_panels(new Panels(defaults, this))
    , m_tables(new CullingTables(*this))
    , m_undo(new UndoHistory(*this, sound))
    , m_gridGeometry(new GridGeometry(this))
    , m_lanes(lanes)
{
    using namespace BrowserSettings;
    m_sortOrder = photoSortFromString(kSortOrder.read(m_defaults)).value_or(PhotoSort::name);
    m_sortReversed = m_defaults.boolReading(kSortReversed.key());
    m_autoAdvance = kAutoAdvance.read(m_defaults);
    m_favorites = kFavorites.read(m_defaults);
}

Browser::~Browser() = default;

void Browser::saveFavorites()
{
    BrowserSettings::kFavorites.write(m_defaults, m_favorites);
}

bool Browser::isFavorite(const QString &folder) const
{
    const QString wanted = standardizedPath(folder);
    return std::any_of(m_favorites.cbegin(), m_favorites.cend(), [&](const QString &favorite) {
        return standardizedPath(favorite) == wanted;
    });
}

// ---- Setters: store, announce a real change, then run the field's observer on every assignment ----

void Browser::setFavorites(const QStringList &value)
{
    if (assign(m_favorites, value))
        Q_EMIT favoritesChanged();
}

void Browser::setFolder(const QString &value)
{
    if (assign(m_folder, value))
        Q_EMIT folderChanged();
}

void Browser::setAllPhotos(const QStringList &value)
{
    if (assign(m_allPhotos, value))
        Q_EMIT allPhotosChanged();
}

void Browser::setPhotos(const QStringList &value)
{
    if (assign(m_photos, value)) {
        m_shownPicks.reset();
        Q_EMIT photosChanged();
    }
}

// Taken as it comes, never compared: no one observes it, and a folder's load names each photo with the string
// the photo list holds for it already, so the table holds no second copy of a path. Comparing a hundred
// thousand dates on every reload would only stall the window.
void Browser::setModificationDates(const QHash<QString, QDateTime> &value)
{
    m_modificationDates = value;
}

void Browser::setPendingSidecars(const QHash<QString, QString> &value)
{
    assign(m_pendingSidecars, value);
}

void Browser::setCompanions(const QHash<QString, QStringList> &value)
{
    if (assign(m_companions, value))
        Q_EMIT companionsChanged();
}

void Browser::setRevisions(const QHash<QString, int> &value)
{
    if (assign(m_revisions, value))
        Q_EMIT revisionsChanged();
}

void Browser::setPicked(const QSet<QString> &value)
{
    if (value.size() == m_picked.size() && picked() == value)
        return;
    m_picked = QStringList(value.cbegin(), value.cend());
    m_pickedSet = value;
    m_shownPicks.reset();
    Q_EMIT pickedChanged();
}

void Browser::setPickedPhotos(const QStringList &value)
{
    if (value.size() == m_picked.size() && SharedNames::placesInOrder(value, m_picked))
        return;
    m_picked = value;
    m_pickedSet.reset();
    m_shownPicks.reset();
    Q_EMIT pickedChanged();
}

void Browser::pickAll()
{
    setPickedPhotos(m_photos);
}

void Browser::setFilmstripAnchor(int value)
{
    if (assign(m_filmstripAnchor, value))
        Q_EMIT filmstripAnchorChanged();
}

void Browser::setThumbSize(ThumbSize value)
{
    if (assign(m_thumbSize, value))
        Q_EMIT thumbSizeChanged();
}

void Browser::setIsTransferring(bool value)
{
    if (assign(m_isTransferring, value))
        Q_EMIT isTransferringChanged();
}

void Browser::setSubfolders(const QStringList &value)
{
    if (assign(m_subfolders, value))
        Q_EMIT subfoldersChanged();
    folderTiles().narrow();
}

void Browser::setFilter(FlagFilter value)
{
    if (assign(m_filter, value))
        Q_EMIT filterChanged();
    applyFilter(current());
}

void Browser::setMinRating(int value)
{
    if (assign(m_minRating, value))
        Q_EMIT minRatingChanged();
    applyFilter(current());
}

void Browser::setSortOrder(PhotoSort value)
{
    if (assign(m_sortOrder, value))
        Q_EMIT sortOrderChanged();
    BrowserSettings::kSortOrder.write(m_defaults, toString(value));
    resort();
}

void Browser::setSortReversed(bool value)
{
    if (assign(m_sortReversed, value))
        Q_EMIT sortReversedChanged();
    BrowserSettings::kSortReversed.write(m_defaults, value);
    resort();
}

void Browser::setAutoAdvance(bool value)
{
    if (assign(m_autoAdvance, value))
        Q_EMIT autoAdvanceChanged();
    BrowserSettings::kAutoAdvance.write(m_defaults, value);
}

void Browser::setSelection(int value)
{
    if (assign(m_selection, value))
        Q_EMIT selectionChanged();
    zoomState().reset();
    Q_EMIT selectionAssigned();
}

void Browser::setMode(ViewMode value)
{
    const ViewMode old = m_mode;
    if (assign(m_mode, value))
        Q_EMIT modeChanged();
    zoomState().reset();
    // Compare keeps photos that stopped matching the filter until it is left.
    if (old == ViewMode::compare && value != ViewMode::compare)
        applyFilter(current());
    Q_EMIT modeAssigned();
}

void Browser::bumpRevision(const QString &photo)
{
    QHash<QString, int> revisions = m_revisions;
    revisions[photo] = revisions.value(photo, 0) + 1;
    setRevisions(revisions);
}

bool Browser::isFullScreenOpen() const
{
    return m_windows.fullScreenWindow() != nullptr;
}

QString Browser::parentFolder() const
{
    if (m_folder.isEmpty() || m_folder == QLatin1String("/"))
        return {};
    return withoutLastComponent(m_folder);
}

// ---- Culling ----

QStringList Browser::files(const QString &photo) const
{
    return QStringList{photo} + m_companions.value(photo);
}

QString Browser::editingFile(const QString &photo) const
{
    const QStringList others = m_companions.value(photo);
    const auto raw = std::find_if(others.cbegin(), others.cend(), [](const QString &file) {
        return PhotoKind::isRaw(file);
    });
    return raw != others.cend() ? *raw : photo;
}

bool Browser::shownByFilter(const QString &photo) const
{
    const int r = rating(photo);
    return matches(m_filter, flag(photo), r) && r >= m_minRating;
}

bool Browser::isInFolder(const QString &photo) const
{
    const QString &folder = m_folder;
    if (folder.isEmpty() || photo.size() <= folder.size() || !photo.startsWith(folder))
        return false;
    const qsizetype name = folder.endsWith(QLatin1Char('/')) ? folder.size() : folder.size() + 1;
    if (name == folder.size() + 1 && photo.at(folder.size()) != QLatin1Char('/'))
        return false;
    return name < photo.size() && photo.indexOf(QLatin1Char('/'), name) < 0;
}

int Browser::count(Flag value) const
{
    switch (value) {
    case Flag::none:
        return int(m_allPhotos.size() - flags().size());
    case Flag::pick:
        return m_tables->counts().picks;
    case Flag::reject:
        return m_tables->counts().rejects;
    }
    return 0;
}

int Browser::reviewedCount() const
{
    return m_tables->counts().reviewed;
}

int Browser::count(FlagFilter value) const
{
    switch (value) {
    case FlagFilter::all:
        return int(m_allPhotos.size());
    case FlagFilter::unreviewed:
        return int(m_allPhotos.size()) - reviewedCount();
    case FlagFilter::picks:
        return count(Flag::pick);
    case FlagFilter::unflagged:
        return count(Flag::none);
    case FlagFilter::rejects:
        return count(Flag::reject);
    }
    return 0;
}

int Browser::countWithMinimumRating(int minimum) const
{
    if (minimum < 1)
        return int(m_allPhotos.size());
    return minimum > 5 ? 0 : m_tables->counts().ratedAtLeast[minimum];
}

// ---- Filter and order ----

QDateTime Browser::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QString Browser::current() const
{
    if (m_selection >= 0 && m_selection < m_photos.size())
        return m_photos.at(m_selection);
    return {};
}

void Browser::applyFilter(const QString &keep)
{
    const int oldSelection = m_selection;
    QStringList shown;
    if (m_filter == FlagFilter::all && m_minRating <= 0) {
        shown = m_allPhotos; // every photo passes: no look at a flag or rating of a large folder
    } else {
        shown.reserve(m_allPhotos.size());
        for (const QString &photo : std::as_const(m_allPhotos)) {
            const int r = rating(photo);
            if (matches(m_filter, flag(photo), r) && r >= m_minRating)
                shown.append(photo);
        }
    }
    // Nothing filtered out: the shown list is the whole list, not a copy of it.
    setPhotos(shown.size() == m_allPhotos.size() ? m_allPhotos : shown);

    if (!m_picked.isEmpty()) {
        // Unchanged when every picked photo is still shown: a refilter after a change of the whole folder
        // builds no second set of its photos.
        const QStringList kept = pickedShown();
        // A multi-selection of one is just the current photo.
        if (kept.size() < 2)
            setPicked({});
        else if (kept.size() != m_picked.size())
            setPickedPhotos(kept);
    }

    const int keptIndex = keep.isEmpty() ? -1 : int(m_photos.indexOf(keep));
    // setSelection's observer resets the zoom and prefetches the new neighbours.
    setSelection(keptIndex >= 0 ? keptIndex : std::max(0, std::min(oldSelection, int(m_photos.size()) - 1)));
}

void Browser::resort()
{
    const QString keep = current();
    setAllPhotos(sortedPhotos(m_allPhotos));
    applyFilter(keep);
    if (m_sortOrder == PhotoSort::dateTaken)
        loadCaptureDates();
}

QStringList Browser::sortedPhotos(const QStringList &list) const
{
    return sortedPhotos(list, sortFacts());
}

Browser::SortFacts Browser::sortFacts() const
{
    return {m_sortOrder, m_sortReversed, ratings(), m_modificationDates, m_captureDates};
}

QStringList Browser::sortedPhotos(const QStringList &list, const SortFacts &facts)
{
    // Each photo's date or rating is looked up once; the comparisons then only compare them.
    struct Facts {
        qint64 date = 0;
        int rating = 0;
    };

    std::vector<Facts> known(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &photo = list.at(i);
        Facts &f = known[size_t(i)];
        switch (facts.order) {
        case PhotoSort::name:
            break;
        case PhotoSort::dateModified:
            f.date = msecs(facts.modificationDates.value(photo));
            break;
        case PhotoSort::dateTaken: {
            const auto taken = facts.captureDates.constFind(photo);
            f.date = msecs(taken != facts.captureDates.cend() ? *taken : facts.modificationDates.value(photo));
            break;
        }
        case PhotoSort::rating:
            f.rating = facts.ratings.value(photo, 0);
            break;
        }
    }
    // The order of the facts alone: <0, 0 (then the names decide) or >0.
    const PhotoSort sort = facts.order;
    auto byFacts = [sort](const Facts &a, const Facts &b) {
        switch (sort) {
        case PhotoSort::name:
            break;
        case PhotoSort::dateModified:
        case PhotoSort::dateTaken:
            if (a.date != b.date)
                return a.date < b.date ? -1 : 1;
            break;
        case PhotoSort::rating:
            if (a.rating != b.rating)
                return a.rating > b.rating ? -1 : 1;
            break;
        }
        return 0;
    };
    auto reversed = [&facts](QStringList sorted) {
        // Reversed as a whole, tie-breaks included.
        if (facts.reversed)
            std::reverse(sorted.begin(), sorted.end());
        return sorted;
    };

    // A folder lists in the byte order of its names, which for a camera's names is already the order shown:
    // one comparison per neighbour tells, without a sort key per name.
    bool inOrder = true;
    for (qsizetype i = 1; i < list.size() && inOrder; ++i) {
        const int c = byFacts(known[size_t(i - 1)], known[size_t(i)]);
        inOrder = c < 0 || (c == 0 && NameOrder::compare(fileNameView(list.at(i - 1)), fileNameView(list.at(i))) <= 0);
    }
    if (inOrder)
        return reversed(list);

    // Each photo's name key is computed once; the comparisons then only compare bytes.
    std::vector<QCollatorSortKey> names;
    names.reserve(size_t(list.size()));
    for (const QString &photo : list)
        names.push_back(NameOrder::sortKey(fileName(photo)));
    std::vector<int> order(size_t(list.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = byFacts(known[size_t(a)], known[size_t(b)]);
        return c != 0 ? c < 0 : names[size_t(a)].compare(names[size_t(b)]) < 0;
    });

    QStringList sorted;
    sorted.reserve(list.size());
    for (int i : order)
        sorted.append(list.at(i));
    return reversed(std::move(sorted));
}

void Browser::loadCaptureDates(const QString &firstUntilMoved)
{
    QStringList wanted;
    for (const QString &photo : std::as_const(m_allPhotos)) {
        // Online-only photos are never opened: that would download them.
        if (!m_captureDates.contains(photo) && !cloud().cloudOnly().contains(photo))
            wanted.append(photo);
    }
    if (wanted.isEmpty())
        return;
    const QString folder = m_folder;
    const CaptureDateReader reader = m_captureDateReader;
    if (!reader || !m_lanes)
        return;
    m_lanes->run(
        Lane::interactive,
        this,
        [wanted, reader] {
            QHash<QString, QDateTime> dates;
            for (const QString &photo : wanted) {
                if (const std::optional<QDateTime> date = reader(photo))
                    dates.insert(photo, *date);
            }
            return dates;
        },
        [wanted, folder, firstUntilMoved](Browser &self, const QHash<QString, QDateTime> &dates) {
            self.takeCaptureDates(folder, wanted, dates, firstUntilMoved);
        });
}

void Browser::takeCaptureDates(const QString &folder,
    const QStringList &wanted,
    const QHash<QString, QDateTime> &dates,
    const QString &firstUntilMoved)
{
    // A result for another folder, or for a sort that no longer uses it, is dropped.
    if (m_folder != folder || m_sortOrder != PhotoSort::dateTaken)
        return;
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        m_captureDates.insert(it.key(), it.value());
    // A photo whose date cannot be read is not opened again: it keeps its modification date.
    for (const QString &photo : wanted) {
        if (!dates.contains(photo))
            m_captureDates.insert(photo, m_modificationDates.value(photo, distantPast()));
    }
    // Still on the photo the folder opened at: the user has not moved, so the selection goes to the first photo
    // of the order the dates give instead of following the one first by modification date into the middle of
    // the folder.
    const bool unmoved = !firstUntilMoved.isEmpty() && current() == firstUntilMoved;
    const QString keep = current();
    setAllPhotos(sortedPhotos(m_allPhotos));
    if (unmoved) {
        applyFilter(m_photos.isEmpty() ? QString() : sortedPhotos(m_photos).first());
        return;
    }
    applyFilter(keep);
}

// ---- Selection ----

const QSet<QString> &Browser::picked() const
{
    if (!m_pickedSet)
        m_pickedSet = QSet<QString>(m_picked.cbegin(), m_picked.cend());
    return *m_pickedSet;
}

bool Browser::isPicked(const QString &photo) const
{
    // One walk over the list answers a single question for less than a set of a whole folder costs.
    return m_pickedSet ? m_pickedSet->contains(photo) : m_picked.contains(photo);
}

bool Browser::isPickedAt(int index) const
{
    if (m_picked.isEmpty() || index < 0 || index >= m_photos.size())
        return false;
    const ShownPicks &shown = shownPicks();
    return shown.all || shown.at[size_t(index)];
}

bool Browser::hasMultipleSelected() const
{
    return m_picked.size() > 1;
}

QStringList Browser::selectedPhotos() const
{
    if (m_picked.size() < 2) {
        const QString photo = current();
        return photo.isEmpty() ? QStringList() : QStringList{photo};
    }
    return pickedShown();
}

// The picks and the shown list are mostly one another's parts in one order: all shown photos picked (select all,
// then a narrower filter or a photo that left), or a range or the old shown list under a wider filter. One walk
// over both tells, comparing where the names' texts lie; only picks in another order are looked up.
const Browser::ShownPicks &Browser::shownPicks() const
{
    if (m_shownPicks)
        return *m_shownPicks;
    ShownPicks shown;
    if (!m_picked.isEmpty() && m_picked.size() >= m_photos.size() && SharedNames::placesInOrder(m_photos, m_picked)) {
        shown.photos = m_photos;
        shown.all = true;
    } else if (const std::optional<std::vector<qsizetype>> places = SharedNames::placesInOrder(m_picked, m_photos)) {
        shown.photos = m_picked;
        shown.at.assign(size_t(m_photos.size()), false);
        for (const qsizetype place : *places)
            shown.at[size_t(place)] = true;
    } else {
        shown.at = SharedNames::marks(m_photos, m_picked);
        for (qsizetype i = 0; i < m_photos.size(); ++i) {
            if (shown.at[size_t(i)])
                shown.photos.append(m_photos.at(i));
        }
    }
    m_shownPicks = std::move(shown);
    return *m_shownPicks;
}

QStringList Browser::actionTargets() const
{
    if (m_mode == ViewMode::grid && !isFullScreenOpen() && m_picked.size() > 1)
        return selectedPhotos();
    const QString photo = culledPhoto();
    return photo.isEmpty() ? QStringList() : QStringList{photo};
}

QString Browser::culledPhoto() const
{
    if (m_mode == ViewMode::compare && !isFullScreenOpen() && compare().activeComparePane() == ComparePane::right)
        return compare().candidate();
    return current();
}

bool Browser::isSelected(const QString &photo) const
{
    return photo == current() || isPicked(photo);
}

bool Browser::isSelected(int index) const
{
    return index >= 0 && index < m_photos.size() && (index == m_selection || isPickedAt(index));
}

QStringList Browser::targets(const QString &clicked) const
{
    if (m_picked.size() > 1 && isPicked(clicked))
        return selectedPhotos();
    return {clicked};
}

} // namespace quorl
