// Filter, sort, capture dates and prefetch: keeps allPhotos in sort order and photos, the shown list,
// in step with the filter, with selection on the current photo.
#include "model/Browser.h"
#include "files/CloudWatch.h"
#include "library/MetadataReader.h"
#include "platform/Dispatch.h"
#include "platform/NameOrder.h"

#include <QCollatorSortKey>
#include <QFileInfo>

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

} // namespace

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

int Browser::rating(const QString &photo) const
{
    return m_ratings.value(photo, 0);
}

Flag Browser::flag(const QString &photo) const
{
    return m_flags.value(photo, Flag::none);
}

void Browser::applyFilter(const QString &keep)
{
    const int oldSelection = m_selection;
    QStringList shown;
    shown.reserve(m_allPhotos.size());
    for (const QString &photo : std::as_const(m_allPhotos)) {
        const int r = rating(photo);
        if (matches(m_filter, flag(photo), r) && r >= m_minRating)
            shown.append(photo);
    }
    setPhotos(shown);

    if (!m_picked.isEmpty()) {
        QSet<QString> kept;
        for (const QString &photo : std::as_const(m_photos)) {
            if (m_picked.contains(photo))
                kept.insert(photo);
        }
        // A multi-selection of one is just the current photo.
        setPicked(kept.size() < 2 ? QSet<QString>() : kept);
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
    // Each photo's keys are computed once; the comparisons then only compare them.
    struct Keys {
        QCollatorSortKey name;
        qint64 date = 0;
        int rating = 0;
    };

    std::vector<Keys> keys;
    keys.reserve(size_t(list.size()));
    for (const QString &photo : list) {
        Keys k{NameOrder::sortKey(fileName(photo))};
        switch (m_sortOrder) {
        case PhotoSort::name:
            break;
        case PhotoSort::dateModified:
            k.date = msecs(m_modificationDates.value(photo));
            break;
        case PhotoSort::dateTaken: {
            const auto taken = m_captureDates.constFind(photo);
            k.date = msecs(taken != m_captureDates.cend() ? *taken : m_modificationDates.value(photo));
            break;
        }
        case PhotoSort::rating:
            k.rating = rating(photo);
            break;
        }
        keys.push_back(std::move(k));
    }

    std::vector<int> order(size_t(list.size()));
    std::iota(order.begin(), order.end(), 0);
    const PhotoSort sort = m_sortOrder;
    std::stable_sort(order.begin(), order.end(), [&keys, sort](int ia, int ib) {
        const Keys &a = keys[size_t(ia)];
        const Keys &b = keys[size_t(ib)];
        switch (sort) {
        case PhotoSort::name:
            break;
        case PhotoSort::dateModified:
        case PhotoSort::dateTaken:
            if (a.date != b.date)
                return a.date < b.date;
            break;
        case PhotoSort::rating:
            if (a.rating != b.rating)
                return a.rating > b.rating;
            break;
        }
        return a.name.compare(b.name) < 0;
    });

    QStringList sorted;
    sorted.reserve(list.size());
    for (int i : order)
        sorted.append(list.at(i));
    // Reversed as a whole, tie-breaks included.
    if (m_sortReversed)
        std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

void Browser::loadCaptureDates(const QString &firstUntilMoved)
{
    QStringList wanted;
    for (const QString &photo : std::as_const(m_allPhotos)) {
        // Online-only photos are never opened: that would download them.
        if (!m_captureDates.contains(photo) && !cloudOnly().contains(photo))
            wanted.append(photo);
    }
    if (wanted.isEmpty())
        return;
    const QString folder = m_folder;
    const std::weak_ptr<bool> alive = m_alive;
    const CaptureDateReader reader = m_captureDateReader;
    Dispatch::userInitiated().async([this, alive, wanted, folder, reader, firstUntilMoved] {
        QHash<QString, QDateTime> dates;
        for (const QString &photo : wanted) {
            if (const std::optional<QDateTime> date = reader(photo))
                dates.insert(photo, *date);
        }
        Dispatch::toMain([this, alive, wanted, folder, dates, firstUntilMoved] {
            // A result for another folder, or for a sort that no longer uses it, is dropped.
            if (alive.expired() || m_folder != folder || m_sortOrder != PhotoSort::dateTaken)
                return;
            for (auto it = dates.cbegin(); it != dates.cend(); ++it)
                m_captureDates.insert(it.key(), it.value());
            // A photo whose date cannot be read is not opened again: it keeps its modification date.
            for (const QString &photo : wanted) {
                if (!dates.contains(photo))
                    m_captureDates.insert(photo, m_modificationDates.value(photo, distantPast()));
            }
            // Still on the photo the folder opened at: the user has not moved, so the selection goes to
            // the first photo of the order the dates give instead of following the one first by
            // modification date into the middle of the folder.
            const bool unmoved = !firstUntilMoved.isEmpty() && current() == firstUntilMoved;
            const QString keep = current();
            setAllPhotos(sortedPhotos(m_allPhotos));
            if (unmoved) {
                applyFilter(m_photos.isEmpty() ? QString() : sortedPhotos(m_photos).first());
                return;
            }
            applyFilter(keep);
        });
    });
}

void Browser::setCaptureDateReader(CaptureDateReader reader)
{
    m_captureDateReader = reader ? std::move(reader) : CaptureDateReader(&MetadataReader::captureDate);
}

QStringList Browser::prefetchNeighbours() const
{
    QStringList wanted;
    const int count = int(m_photos.size());
    if (count == 0)
        return wanted;
    for (int offset : {1, -1, 2}) {
        const QString &photo = m_photos.at(((m_selection + offset) % count + count) % count);
        // Of the online-only neighbours only the next one is fetched: it is the likeliest to be looked at.
        if (offset == 1 || !cloudOnly().contains(photo))
            wanted.append(photo);
    }
    return wanted;
}

void Browser::prefetchAround()
{
    if (m_photos.isEmpty())
        return;
    // Only a single photo on screen prefetches: neither the grid nor compare does.
    if (m_mode != ViewMode::loupe && !isFullScreenOpen())
        return;
    prefetchImages(prefetchNeighbours(), kPrefetchPixels);

    // Online-only photos about to be shown are marked as downloading; the cloud watch clears the marks.
    const int count = int(m_photos.size());
    const QString next = m_photos.at(((m_selection + 1) % count + count) % count);
    QSet<QString> downloading = cloudDownloading();
    const QString shown = current();
    if (!shown.isEmpty() && cloudOnly().contains(shown))
        downloading.insert(shown);
    if (cloudOnly().contains(next))
        downloading.insert(next);
    if (downloading != cloudDownloading())
        setCloudDownloading(downloading);
}

} // namespace quorl
