#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

// What a reverse geocoder says about a position, field by field as place-name formatting needs them.
// Empty texts are absent parts.
struct Placemark {
    QStringList areasOfInterest; // points of interest around the position, nearest first
    QString subLocality;
    QString locality; // the town or city
    QString subAdministrativeArea; // a county or district
    QString administrativeArea; // a state, region or province
    QString country; // in the user's language where the data has it
    QString isoCountryCode; // "FR", "US"
};

namespace OfflineGeocoder
{

// The nearest town of Debian's GeoNames table (libgeonames: the towns of 15,000 people or more) to the
// position, as locality, administrative area, country and country code; nothing when no town lies
// within kMaxDistanceKm (open sea, deserts, the poles) or the table is missing. No network is used. The
// table is indexed on the first call (tens of milliseconds); call it off the UI thread. Thread-safe.
std::optional<Placemark> nearest(double latitude, double longitude);

inline constexpr double kMaxDistanceKm = 50.0;

} // namespace OfflineGeocoder
} // namespace quorl
