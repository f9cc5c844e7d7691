#pragma once

#include "library/PhotoInfo.h"
#include "platform/OfflineGeocoder.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorl
{

class Lanes;

// Place names of photo positions: a reverse geocode that waits 350 ms before asking, so that photos passed
// over quickly never reach the geocoder, keeps one request running (a newer one cancels it) and remembers
// every name it found, keyed by the position at three decimals (about a hundred metres), for the rest of
// the run. Main thread only.
class PlaceNames : public QObject
{
    Q_OBJECT
public:
    // The reverse geocoder behind the lookups.
    class Geocoder
    {
    public:
        using Completion = std::function<void(std::optional<Placemark>)>;
        virtual ~Geocoder() = default;
        // Starts a request; completion runs once on the main thread, with none when nothing was found,
        // the request failed or it was cancelled.
        virtual void reverseGeocode(double latitude, double longitude, Completion completion) = 0;
        virtual bool isGeocoding() const = 0;
        // Ends the running request: its completion gets none at once.
        virtual void cancelGeocode() = 0;
    };

    // Runs work after a number of milliseconds on the main thread; tests put a clock of their own in place.
    using Delay = std::function<void(int milliseconds, std::function<void()> work)>;
    using Callback = std::function<void(std::optional<QString> name)>;

    // The caller's side of one lookup: cancelling it during the wait keeps it from asking the geocoder.
    // A request already asked is not called back: it still delivers and caches its name.
    class Task
    {
    public:
        void cancel() { m_cancelled = true; }

        bool isCancelled() const { return m_cancelled; }

    private:
        bool m_cancelled = false;
    };

    static constexpr int kWaitMilliseconds = 350;

    explicit PlaceNames(std::unique_ptr<Geocoder> geocoder, Delay delay = timerDelay, QObject *parent = nullptr);
    ~PlaceNames() override;

    // The cached name for the position's key, without waiting or asking.
    std::optional<QString> cached(const PhotoLocation &location) const;

    // The place name, to done on the main thread: at once from the cache, else after the wait and the
    // request; none when the task was cancelled during the wait, a newer request cancelled this one, or
    // the geocoder found nothing usable (nothing is cached then, so the next lookup asks again).
    std::shared_ptr<Task> lookup(const PhotoLocation &location, Callback done);

    // "%.3f,%.3f" of latitude and longitude: positions that agree to three decimals share a name.
    static QString cacheKey(const PhotoLocation &location);

    // The name of a placemark in one or two lines: the point of interest (else the sub-locality), then
    // locality, region and country, the region dropped outside the countries that name their states;
    // none when no part is usable.
    static std::optional<QString> format(const Placemark &placemark);

    static void timerDelay(int milliseconds, std::function<void()> work);

private:
    void ask(const PhotoLocation &location, const QString &key, Callback done);

    std::unique_ptr<Geocoder> m_geocoder;
    Delay m_delay;
    QHash<QString, QString> m_cache;
};

// The geocoder on Debian's GeoNames table (OfflineGeocoder), one request at a time on a serial queue of
// its own, so that indexing the table and searching it never hold up the UI thread.
class OfflinePlaceGeocoder : public PlaceNames::Geocoder
{
public:
    // The place names are looked up on the place names' lane of lanes.
    explicit OfflinePlaceGeocoder(const Lanes &lanes);
    ~OfflinePlaceGeocoder() override;
    void reverseGeocode(double latitude, double longitude, Completion completion) override;

    bool isGeocoding() const override { return bool(m_running); }

    void cancelGeocode() override;

private:
    struct Request;
    const Lanes &m_lanes;
    std::shared_ptr<Request> m_running;
};

} // namespace quorl
