/*
 * Turns photo positions into one- or two-line place names. lookup answers at once from a
 * per-instance cache keyed by cacheKey, or else schedules ask through the injected delay. ask
 * cancels any running geocoder request before it starts its own, and format turns the returned
 * placemark into the text that gets cached. OfflinePlaceGeocoder runs the nearest-place search on
 * a lane and hands the answer back to the main thread, where a shared Request with a finished flag
 * lets its completion run once, whether the answer or a cancel comes first.
 */
#include "library/PlaceNames.h"

#include "platform/Dispatch.h"
#include "platform/Lanes.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cmath>

namespace quorl
{

namespace
{

// One coordinate in degrees, minutes and seconds with its hemisphere letter. The seconds are rounded on
// their own, so 59.5 or more shows as 60, as the arithmetic gives it.
QString coordinateText(double value, QChar positive, QChar negative)
{
    // Worked example: 48.8566 gives 48 degrees; 0.8566 × 60 = 51.396 gives 51 minutes; (0.8566 −
    // 51/60) × 3600 ≈ 23.8 gives 24 seconds, so the text is "48° 51′ 24″ N". For −33.5 the text is
    // "33° 30′ 0″ S", since only the letter carries the sign.
    const double a = std::abs(value);
    const double degrees = std::floor(a);
    const double minutes = std::floor((a - degrees) * 60);
    const double seconds = ((a - degrees) - minutes / 60) * 3600;
    return QStringLiteral("%1° %2′ %3″ %4")
        .arg(qint64(degrees))
        .arg(qint64(minutes))
        .arg(QString::asprintf("%.0f", seconds))
        .arg(value >= 0 ? positive : negative);
}

// The adding rule of the name lines: trimmed of spaces and tabs; empty values and repeats stay out.
void add(QStringList &line, const QString &value)
{
    // Only spaces and tabs are trimmed, so "  Soho\t" is added as "Soho". A value that equals an
    // entry already in the line after trimming is dropped.
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && (value[start] == QLatin1Char(' ') || value[start] == QLatin1Char('\t')))
        ++start;
    while (end > start && (value[end - 1] == QLatin1Char(' ') || value[end - 1] == QLatin1Char('\t')))
        --end;
    const QString t = value.mid(start, end - start);
    if (!t.isEmpty() && !line.contains(t))
        line.append(t);
}

} // namespace

QString PhotoLocation::text() const
{
    return coordinateText(latitude, QLatin1Char('N'), QLatin1Char('S')) + QLatin1Char('\n')
        + coordinateText(longitude, QLatin1Char('E'), QLatin1Char('W'));
}

PlaceNames::PlaceNames(std::unique_ptr<Geocoder> geocoder, Delay delay, QObject *parent)
    : QObject(parent)
    , m_geocoder(std::move(geocoder))
    , m_delay(std::move(delay))
{
}

PlaceNames::~PlaceNames() = default;

void PlaceNames::timerDelay(int milliseconds, std::function<void()> work)
{
    QTimer::singleShot(milliseconds, std::move(work));
}

QString PlaceNames::cacheKey(const PhotoLocation &location)
{
    // Worked example: 48.85661,2.35222 and 48.85702,2.35198 both give "48.857,2.352" and so share
    // one cache entry.
    return QString::asprintf("%.3f,%.3f", location.latitude, location.longitude);
}

std::optional<QString> PlaceNames::cached(const PhotoLocation &location) const
{
    const auto it = m_cache.constFind(cacheKey(location));
    if (it == m_cache.constEnd())
        return std::nullopt;
    return *it;
}

std::shared_ptr<PlaceNames::Task> PlaceNames::lookup(const PhotoLocation &location, Callback done)
{
    auto task = std::make_shared<Task>();
    const QString key = cacheKey(location);
    // On a cache hit done runs before lookup returns, and the task it returns has nothing left to
    // stop.
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd()) {
        done(*it);
        return task;
    }
    QPointer<PlaceNames> self(this);
    m_delay(kWaitMilliseconds, [self, task, location, key, done = std::move(done)]() mutable {
        // If the service is destroyed during the wait, done is never called.
        if (!self) // the service went first
            return;
        // A task cancelled during the wait still hears none, but the geocoder is never asked.
        if (task->isCancelled()) {
            done(std::nullopt);
            return;
        }
        self->ask(location, key, std::move(done));
    });
    return task;
}

void PlaceNames::ask(const PhotoLocation &location, const QString &key, Callback done)
{
    // One request at a time: the photo the user stays on wins over the one passed before.
    if (m_geocoder->isGeocoding())
        m_geocoder->cancelGeocode();
    // cancelGeocode gives the older request's completion none, so its caller hears none and
    // nothing is cached for it.
    QPointer<PlaceNames> self(this);
    m_geocoder->reverseGeocode(
        location.latitude, location.longitude, [self, key, done = std::move(done)](std::optional<Placemark> placemark) {
            std::optional<QString> name = placemark ? format(*placemark) : std::nullopt;
            // done runs even when the service is gone; only the caching needs it alive.
            if (name && self)
                self->m_cache.insert(key, *name);
            done(name);
        });
}

std::optional<QString> PlaceNames::format(const Placemark &placemark)
{
    QStringList first;
    if (!placemark.areasOfInterest.isEmpty())
        add(first, placemark.areasOfInterest.first());
    else
        add(first, placemark.subLocality);

    QStringList second;
    add(second, placemark.locality);
    // The sub-administrative area stands in only when the locality is null. An empty but non-null
    // locality adds nothing to the line and still keeps the sub-administrative area out.
    if (placemark.locality.isNull())
        add(second, placemark.subAdministrativeArea);
    add(second, placemark.administrativeArea);
    add(second, placemark.country);

    // States and provinces are part of a place's name in these countries; elsewhere the region is noise.
    static const QStringList namesState{QStringLiteral("US"),
        QStringLiteral("CA"),
        QStringLiteral("AU"),
        QStringLiteral("BR"),
        QStringLiteral("IN"),
        QStringLiteral("MX"),
        QStringLiteral("CN"),
        QStringLiteral("RU")};
    const QString &area = placemark.administrativeArea;
    // Worked example: "Soho", "London", "England", "United Kingdom" with code "GB" gives second =
    // London, England, United Kingdom. That is three entries, the area differs from the locality
    // and GB is not listed, so England goes and the result is "Soho\nLondon, United Kingdom". With
    // code "US", or with fewer than three entries, the region stays.
    if (second.size() >= 3 && !area.isNull() && (placemark.locality.isNull() || area != placemark.locality)
        && !namesState.contains(placemark.isoCountryCode))
        second.removeAll(area);

    // A first-line entry that also appears in the second line is dropped, so a sub-locality equal
    // to the locality shows once, and the first line may end up empty.
    for (const QString &entry : std::as_const(second))
        first.removeAll(entry);

    QStringList lines;
    for (const QStringList *line : {&first, &second})
        if (!line->isEmpty())
            lines.append(line->join(QStringLiteral(", ")));
    if (lines.isEmpty())
        return std::nullopt;
    return lines.join(QLatin1Char('\n'));
}

// One geocode, shared by m_running and the queued answer. finished records that the completion has
// run, whichever of the answer and cancelGeocode came first.
struct OfflinePlaceGeocoder::Request {
    Completion completion;
    bool finished = false;
};

OfflinePlaceGeocoder::OfflinePlaceGeocoder(const Lanes &lanes)
    : m_lanes(lanes)
{
}

OfflinePlaceGeocoder::~OfflinePlaceGeocoder() = default;

void OfflinePlaceGeocoder::reverseGeocode(double latitude, double longitude, Completion completion)
{
    auto request = std::make_shared<Request>();
    request->completion = std::move(completion);
    // m_running is the request's only owner; the queued work holds just a weak pointer to it.
    m_running = request;
    // The geocoder is never released (PlaceNames::shared); a request outlives it only in tests, where
    // the weak pointer keeps a late answer from reaching a gone object.
    std::weak_ptr<Request> weak = request;
    auto *self = this;
    m_lanes.queue(Lane::placeNames).async([weak, self, latitude, longitude] {
        std::optional<Placemark> placemark = OfflineGeocoder::nearest(latitude, longitude);
        Dispatch::toMain([weak, self, placemark = std::move(placemark)] {
            const std::shared_ptr<Request> request = weak.lock();
            if (!request || request->finished)
                return;
            request->finished = true;
            // m_running is cleared only while it still points at this request, so a newer request
            // stays running.
            if (self->m_running == request)
                self->m_running.reset();
            request->completion(placemark);
        });
    });
}

void OfflinePlaceGeocoder::cancelGeocode()
{
    // Moving out of m_running makes isGeocoding false before the completion runs. Once this local
    // copy goes, the request has no owner, and the queued answer finds nothing to lock.
    const std::shared_ptr<Request> request = std::move(m_running);
    if (!request || request->finished)
        return;
    request->finished = true;
    request->completion(std::nullopt);
}

} // namespace quorl
