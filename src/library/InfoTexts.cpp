/*
 * Turns what a PhotoInfo holds into the single strings the info panel shows. No function here
 * keeps state: each takes its input and returns text, or nothing when the input gives no line. Row
 * lookups go through firstRow, so when a label appears twice only its first row is used.
 */
#include "library/InfoTexts.h"

#include <QUrlQuery>

#include <cmath>

namespace quorl::InfoTexts
{

namespace
{

// A linear search by label. The pointer points into rows, so it is valid only while that list
// lives unchanged.
const InfoRow *firstRow(const QList<InfoRow> &rows, QLatin1StringView label)
{
    for (const InfoRow &row : rows)
        if (row.label == label)
            return &row;
    return nullptr;
}

} // namespace

std::optional<QString> cameraName(const PhotoInfo &info)
{
    if (const InfoRow *row = firstRow(info.shooting, QLatin1StringView("Camera")))
        return row->value;
    return std::nullopt;
}

QString fileLine(const QList<InfoRow> &rows)
{
    QStringList parts;
    if (const InfoRow *type = firstRow(rows, QLatin1StringView("Type")))
        parts.append(type->value);
    if (const InfoRow *dimensions = firstRow(rows, QLatin1StringView("Dimensions"))) {
        // Keeps only the text between the first '(' and the first ')': "6000 × 4000 (24.0 MP)"
        // gives "24.0 MP". Without a well-ordered pair the whole value is used.
        const qsizetype open = dimensions->value.indexOf(QLatin1Char('('));
        const qsizetype close = dimensions->value.indexOf(QLatin1Char(')'));
        if (open >= 0 && close >= 0 && open < close)
            parts.append(dimensions->value.mid(open + 1, close - open - 1));
        else
            parts.append(dimensions->value);
    }
    if (const InfoRow *size = firstRow(rows, QLatin1StringView("Size")))
        parts.append(size->value);
    return parts.join(QStringLiteral(" · "));
}

QString percent(double fraction)
{
    // Anything under one percent, zero included, reads "<1%" rather than "0%". 0.125 gives 12.5,
    // which std::round takes away from zero to "13%".
    if (fraction < 0.01)
        return QStringLiteral("<1%");
    return QStringLiteral("%1%").arg(qint64(std::round(fraction * 100)));
}

std::optional<QUrl> mapUrl(const QString &endpoint, const PhotoLocation &location)
{
    if (!std::isfinite(location.latitude) || !std::isfinite(location.longitude))
        return std::nullopt;
    const QUrl base(endpoint.trimmed(), QUrl::StrictMode);
    // Accepts only a bare https host, with an optional port and an empty or "/" path. Any other
    // endpoint setting gives no link at all, rather than a rewritten one.
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()
        || !base.userInfo().isEmpty() || base.hasQuery() || base.hasFragment()
        || !(base.path().isEmpty() || base.path() == QLatin1String("/")))
        return std::nullopt;
    QUrl url = base;
    url.setPath(QStringLiteral("/maps/search/"));
    // asprintf formats in the C locale: a decimal point whatever the user's locale.
    url.setQuery(
        QStringLiteral("api=1&query=") + QString::asprintf("%.6f,%.6f", location.latitude, location.longitude));
    return url;
}

QString ratingText(int rating)
{
    if (rating < 1)
        return QStringLiteral("No rating");
    // A rating above five is capped, so 7 gives five of the star character.
    return QString(std::min(rating, 5), QChar(0x2605));
}

QString capturedLine(const PhotoInfo &info)
{
    return info.captured ? QStringLiteral("Captured ") + *info.captured : QString();
}

QString altitudeText(double metres)
{
    return QString::asprintf("%.0f m", metres);
}

QString clippingTip(bool shown, const QString &keyHint)
{
    return (shown ? QStringLiteral("Hide clipping on the photo ") : QStringLiteral("Show clipping on the photo "))
        + keyHint;
}

} // namespace quorl::InfoTexts
