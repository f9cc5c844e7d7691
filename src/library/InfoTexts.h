#pragma once

// The texts the info panel derives from what it shows: the camera line, the footer's file line, the
// clipping percentages and the web map link.

#include "library/PhotoInfo.h"
#include "platform/SettingKey.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quorl
{

// The web map service the panel's map link opens, as scheme and host ("https://www.google.com"). Only an
// HTTPS endpoint is used: the link carries the photo's position, which must not travel in the clear or to
// anything but a web page.
inline const SettingKey<QString> kInfoMapEndpoint{"infoMapEndpoint", QStringLiteral("https://www.google.com")};

namespace InfoTexts
{

// The first "Camera" row's value; none without one.
std::optional<QString> cameraName(const PhotoInfo &info);

// "JPG · 24.0 MP · 4.2 MB" from the Type, Dimensions (only its part in parentheses) and Size rows.
QString fileLine(const QList<InfoRow> &rows);

// "<1%" below 0.01, else the rounded percentage ("13%" for 0.125).
QString percent(double fraction);

// Whether a clipped fraction lights its triangle and shows in the caption.
inline bool isClipped(double fraction)
{
    return fraction > 0.005;
}

// endpoint + "/maps/search/?api=1&query=LAT,LON" with six decimals in the C locale; none when the endpoint
// is not a plain https://host[:port] address or the position is not a number.
std::optional<QUrl> mapUrl(const QString &endpoint, const PhotoLocation &location);

// "★★★" for a rating of 1 to 5, "No rating" otherwise.
QString ratingText(int rating);

// "Captured " and the date, or empty.
QString capturedLine(const PhotoInfo &info);

// The altitude row's value: "-12 m".
QString altitudeText(double metres);

// The clipping tooltip with the clipping command's key hint: "Hide clipping on the photo (J)" / "Show
// clipping on the photo (J)".
QString clippingTip(bool shown, const QString &keyHint);

} // namespace InfoTexts
} // namespace quorl
