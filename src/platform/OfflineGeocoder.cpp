/*
 * Finds the nearest town to a position in libgeonames' table, with no network. The first call
 * builds a process-wide list of every town's coordinates in radians, with their latitude cosines,
 * under the table lock. Each query scans that list with the haversine half-chord and converts only
 * the winner to kilometres. It then reopens the winner's table entry under the lock and reads its
 * names into a Placemark.
 */
#include "platform/OfflineGeocoder.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include <geonames/geonames.h>

namespace quorl::OfflineGeocoder
{

namespace
{

// Mean Earth radius, used to turn the winner's central angle into kilometres.
constexpr double kEarthRadiusKm = 6371.0;

struct Town {
    double latitude; // radians
    double longitude; // radians
    // Cached so that the scan computes no cosine per town per query.
    double cosLatitude;
    // Lets nearest() fetch names again for the winner alone, instead of keeping every town's
    // texts.
    int index; // in the GeoNames table
};

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// libgeonames keeps its table in one process-wide variant and translates through gettext: every call
// into it goes through this lock.
std::mutex &tableLock()
{
    static std::mutex lock;
    return lock;
}

const std::vector<Town> &towns()
{
    // A function-local static, so the list is built once even with concurrent first calls. The
    // lock is still taken because the library's table is shared by the whole process.
    static const std::vector<Town> list = [] {
        std::vector<Town> result;
        const std::lock_guard guard(tableLock());
        const int count = geonames_get_n_cities();
        // A negative count reserves nothing, and the loop below then does not run.
        result.reserve(size_t(std::max(0, count)));
        for (int i = 0; i < count; ++i) {
            GeonamesCity *city = geonames_get_city(i);
            if (!city)
                continue;
            const double lat = radians(geonames_city_get_latitude(city));
            const double lon = radians(geonames_city_get_longitude(city));
            geonames_city_free(city);
            result.push_back(Town{lat, lon, std::cos(lat), i});
        }
        return result;
    }();
    return list;
}

QString text(const gchar *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

std::optional<Placemark> nearest(double latitude, double longitude)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return std::nullopt;
    const double lat = radians(latitude);
    const double lon = radians(longitude);
    const double cosLat = std::cos(lat);

    // Haversine: the half-chord square is monotonic in the distance, so the nearest town is found on it
    // and only the winner's distance is worked out.
    const Town *best = nullptr;
    // The half-chord square lies between 0 and 1, so a start of 2 lets the first town always win.
    double bestChord = 2.0;
    for (const Town &town : towns()) {
        const double dLat = std::sin((town.latitude - lat) / 2);
        const double dLon = std::sin((town.longitude - lon) / 2);
        const double chord = dLat * dLat + cosLat * town.cosLatitude * dLon * dLon;
        if (chord < bestChord) {
            bestChord = chord;
            best = &town;
        }
    }
    if (!best)
        return std::nullopt;
    // min() keeps rounding above 1 out of asin. Example: a half-chord of 1e-5 gives sqrt 0.003162,
    // about 40.3 km, which is inside the 50 km limit.
    const double distance = 2 * kEarthRadiusKm * std::asin(std::sqrt(std::min(1.0, bestChord)));
    if (distance > kMaxDistanceKm)
        return std::nullopt;

    const std::lock_guard guard(tableLock());
    GeonamesCity *city = geonames_get_city(best->index);
    if (!city)
        return std::nullopt;
    Placemark placemark;
    // Only four fields are filled; areas of interest, sub-locality and sub-administrative area
    // stay empty, which means absent.
    placemark.locality = text(geonames_city_get_name(city));
    placemark.administrativeArea = text(geonames_city_get_state(city));
    placemark.country = text(geonames_city_get_country(city));
    placemark.isoCountryCode = text(geonames_city_get_country_code(city));
    geonames_city_free(city);
    return placemark;
}

} // namespace quorl::OfflineGeocoder
